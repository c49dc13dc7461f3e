/*
 * Reads, replaces and removes files through POSIX calls. Read() opens first and judges the open
 * file by fstat, so the checks and the bytes concern the same file, then fills one buffer and
 * trims it to what arrived. Write() keeps a fixed order: create a temporary file, write, flush,
 * close, rename. A failure after the creation unlinks the temporary file and leaves the old one in
 * place.
 */
#include "engine/platform/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    int Get() const { return fd_; }
    int Close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        // Marks it closed, so that the destructor cannot close the number again after another open
        // has reused it.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

std::string ErrnoText(int error) { return std::strerror(error); }

StoredFileRead Refused(std::string why) {
    StoredFileRead read;
    read.error = std::move(why);
    return read;
}

std::string TooLarge(std::size_t cap) { return "it is larger than " + std::to_string(cap) + " bytes"; }

}  // namespace

StoredFileRead StoredFile::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        // A parent that is not a folder counts as missing too.
        if (error == ENOENT || error == ENOTDIR) {
            StoredFileRead none;
            none.missing = true;
            return none;
        }
        if (error == ELOOP) return Refused("it is a symbolic link");
        return Refused("it cannot be opened (" + ErrnoText(error) + ")");
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Refused("it cannot be read (" + ErrnoText(errno) + ")");
    if (S_ISDIR(info.st_mode)) return Refused("it is a folder");
    if (!S_ISREG(info.st_mode)) return Refused("it is not a regular file");
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) return Refused(TooLarge(maxBytes));
    StoredFileRead read;
    read.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t size = 0;
    // A 100-byte file fills its buffer on the first read; the buffer grows to 100 + 1 + 100 = 201,
    // the next read returns 0 and the result is cut back to 100. An empty file first gets room for
    // one byte, since a read into no room would return 0 just as the end does.
    for (;;) {
        // One byte past the size, so a file that grew since fstat is caught at the cap.
        if (size == read.bytes.size()) {
            if (size > maxBytes) return Refused(TooLarge(maxBytes));
            read.bytes.resize(size + 1 + std::min<std::size_t>(size, 64 * 1024));
        }
        const ssize_t n = ::read(fd.Get(), read.bytes.data() + size, read.bytes.size() - size);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Refused("it cannot be read (" + ErrnoText(errno) + ")");
        }
        size += static_cast<std::size_t>(n);
    }
    // Growth that ended inside the spare room shows only here: with a cap of 100, 150 bytes fit
    // into the 201 and the check above does not run again.
    if (size > maxBytes) return Refused(TooLarge(maxBytes));
    read.bytes.resize(size);
    return read;
}

bool StoredFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error) {
    // Process id and counter keep the names of two writers apart; the shared folder lets rename()
    // stay within one file system.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temporary =
        path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // A new file only: whatever stands at the temporary name (a stale file, a planted link) is not written through.
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
        error = "cannot create a temporary file (" + ErrnoText(errno) + ")";
        return false;
    }
    auto fail = [&](const std::string& what) {
        // Built before Close() and unlink(), which may overwrite errno.
        error = what + " (" + ErrnoText(errno) + ")";
        fd.Close();
        ::unlink(temporary.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the final name on a file whose bytes never
    // reached the disk.
    if (::fsync(fd.Get()) != 0) return fail("cannot flush to disk");
    if (fd.Close() != 0) return fail("cannot close");
    // rename() replaces a link at the name itself rather than the file it points to.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename into place (" + ErrnoText(errno) + ")";
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool StoredFile::Remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

bool StoredFile::Exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace engine
