#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Whether the last part of a path may be a symbolic link to the file.
enum class FileLinks { Refuse, Follow };

// What reading a file from outside gave.
struct FileRead {
    enum class Status { Good, Missing, Refused, TooLarge };
    Status status = Status::Missing;
    std::string bytes;         // the whole file when Good
    std::string reason;        // why not, as a phrase: "it is not a regular file"
    std::uintmax_t size = 0;   // the size found when TooLarge

    bool Good() const { return status == Status::Good; }
};

// Reads the whole of `path` when it is a regular file of at most `maxBytes`. A FIFO, a
// device or a folder is refused without blocking on it; with FileLinks::Refuse a symbolic
// link is refused too. A file that grows past the cap while it is read is refused.
FileRead ReadBoundedFile(const std::filesystem::path& path, std::size_t maxBytes,
                         FileLinks links = FileLinks::Refuse);

// Opens `path` for appending (created when absent) only when it is a regular file reached
// through no symbolic link; -1 with `error` filled otherwise. Never blocks on a FIFO.
int OpenForAppend(const std::filesystem::path& path, std::string& error);

// Creates `path` afresh for writing: a stale file or link of that name is removed first,
// and the new one is made exclusively, so no link there can redirect the write; -1 with
// `error` filled when it cannot.
int CreateFresh(const std::filesystem::path& path, std::string& error);

// Writes all of `bytes` to `fd`; false with `error` filled when it could not.
bool WriteAll(int fd, std::string_view bytes, std::string& error);

}  // namespace engine
