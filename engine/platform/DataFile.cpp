/*
 * Reads and writes files through raw POSIX descriptors, so that a file's type and size are checked
 * on the descriptor already open and not on a path that could change in between. ReadBoundedFile
 * keeps its descriptor in a Descriptor, which closes it on each return. OpenForAppend and
 * CreateFresh hand theirs to the caller, who must close it and can pass it to WriteAll. Failures
 * come back as a phrase, in the result's reason or the error argument; nothing is logged here.
 */
#include "engine/platform/DataFile.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Gives up ownership: with fd_ at -1 the destructor closes nothing, and the caller must close
    // the returned descriptor.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

FileRead Refused(std::string reason, FileRead::Status status = FileRead::Status::Refused) {
    FileRead read;
    read.status = status;
    read.reason = std::move(reason);
    return read;
}

}  // namespace

FileRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, FileLinks links) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == FileLinks::Refuse) flags |= O_NOFOLLOW;
    const Descriptor fd(::open(path.c_str(), flags));
    if (fd.Get() < 0) {
        const int error = errno;
        // A path through a plain file cannot exist either.
        if (error == ENOENT || error == ENOTDIR) return Refused("there is no such file", FileRead::Status::Missing);
        if (error == ELOOP && links == FileLinks::Refuse) return Refused("it is a symbolic link");
        return Refused("it cannot be opened (" + ErrnoText(error) + ")");
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return Refused("it cannot be read (" + ErrnoText(errno) + ")");
    if (!S_ISREG(info.st_mode)) return Refused("it is not a regular file");
    // The cap is inclusive: with maxBytes at 100, a file of 100 bytes passes and one of 101 is
    // refused before any of it is read.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        FileRead read = Refused("it is " + std::to_string(info.st_size) + " bytes, more than the " +
                                    std::to_string(maxBytes) + " allowed",
                                FileRead::Status::TooLarge);
        read.size = static_cast<std::uintmax_t>(info.st_size);
        return read;
    }
    FileRead read;
    // The size only guides the allocation; the loop below reads to the end of the file, so one
    // that shrank or grew a little gives what was really there.
    read.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Refused("it cannot be read (" + ErrnoText(errno) + ")");
        if (got == 0) break;
        read.bytes.append(buffer.data(), static_cast<std::size_t>(got));
        // It may grow while it is read.
        if (read.bytes.size() > maxBytes) {
            // The partial bytes are dropped with `read`; the size reported is what had been read
            // so far, at most one buffer past the cap.
            FileRead grown = Refused("it grew past the " + std::to_string(maxBytes) + " bytes allowed",
                                     FileRead::Status::TooLarge);
            grown.size = read.bytes.size();
            return grown;
        }
    }
    read.status = FileRead::Status::Good;
    return read;
}

int OpenForAppend(const std::filesystem::path& path, std::string& error) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                         0644));
    if (fd.Get() < 0) {
        const int code = errno;
        // A FIFO with no reader answers ENXIO; one with a reader opens and is caught below.
        if (code == ELOOP) error = "it is a symbolic link";
        else if (code == ENXIO || code == EISDIR) error = "it is not a regular file";
        else error = "it cannot be opened (" + ErrnoText(code) + ")";
        return -1;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        error = "it cannot be examined (" + ErrnoText(errno) + ")";
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is not a regular file";
        return -1;
    }
    // Appends to a regular file do not block; the flag only guarded the open.
    const int status = ::fcntl(fd.Get(), F_GETFL);
    // Only O_NONBLOCK is taken out of the current flags, so O_APPEND stays set; passing a bare 0
    // would clear it too.
    if (status >= 0) ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK);
    return fd.Release();
}

int CreateFresh(const std::filesystem::path& path, std::string& error) {
    // A stale temporary from a killed run, or a link planted there, goes first; O_EXCL then
    // refuses whatever appears in between rather than follow it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
        error = "cannot remove the stale " + path.string() + ": " + ErrnoText(errno);
        return -1;
    }
    // A directory at the path gets this far, since EISDIR and EPERM from unlink are let through,
    // and fails here because the name exists.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + ErrnoText(errno);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next call
        // starts at offset 4096 with 5904 left.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A result of 0 counts as a failure, since retrying it could loop for ever without
        // progress.
        if (wrote <= 0) {
            error = wrote < 0 ? ErrnoText(errno) : "nothing was written";
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace engine
