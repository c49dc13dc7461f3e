#include "game/persistence/VehicleRecordFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace game {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

VehicleRecordRead Refused(std::string reason) { return {.record = {.error = std::move(reason)}}; }

}  // namespace

VehicleRecordRead ReadVehicleRecordFile(const std::filesystem::path& path, RecordLinks links) {
    // Non-blocking, so that a FIFO put where the record should be cannot hold the ride up.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == RecordLinks::Refuse) flags |= O_NOFOLLOW;
    const FileDescriptor fd(::open(path.c_str(), flags));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ENOENT) {
            VehicleRecordRead none = Refused("there is no such file");
            none.missing = true;
            return none;
        }
        if (error == ELOOP && links == RecordLinks::Refuse) return Refused("it is a symbolic link");
        return Refused(std::string("it cannot be opened (") + std::strerror(error) + ")");
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Refused(std::string("it cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(info.st_mode)) return Refused("it is not a regular file");
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kVehicleRecordMaxBytes)
        return Refused("it is " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(kVehicleRecordMaxBytes) + " a record may have");

    // One byte past the cap, so that a file that grew since fstat is caught too.
    std::vector<std::uint8_t> bytes(kVehicleRecordMaxBytes + 1);
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + size, bytes.size() - size);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refused(std::string("it cannot be read (") + std::strerror(errno) + ")");
        }
        size += static_cast<std::size_t>(n);
    }
    if (size > kVehicleRecordMaxBytes)
        return Refused("it grew past the " + std::to_string(kVehicleRecordMaxBytes) + " bytes a record may have");
    bytes.resize(size);
    return {.record = ReadPlayerData(bytes)};
}

}  // namespace game
