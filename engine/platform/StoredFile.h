#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What reading a file of the data folder gave.
struct StoredFileRead {
    std::vector<std::uint8_t> bytes;
    bool missing = false;  // nothing at the path: the usual case, not damage
    std::string error;     // why the file was refused; empty when it was read (or is missing)
    bool Ok() const { return !missing && error.empty(); }
};

// Files the game keeps in its data folder (caches, downloads), treated as outside input.
class StoredFile {
public:
    // The file's bytes when it is a regular file (not a symbolic link, FIFO, device or folder) of
    // at most `maxBytes`; opening never blocks.
    static StoredFileRead Read(const std::filesystem::path& path, std::size_t maxBytes);
    // Replaces the file with `bytes` through a fresh temporary file beside it (created new, never
    // through a symbolic link), flushed to disk and renamed over it, so a reader sees the old file
    // or the new one, never half of one. False with the reason in `error` when it could not.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string& error);
    // Removes the file (a symbolic link itself, never what it points to); true when nothing is left there.
    static bool Remove(const std::filesystem::path& path);
    // Whether anything is at the path, a symbolic link included (not followed).
    static bool Exists(const std::filesystem::path& path);
};

}  // namespace engine
