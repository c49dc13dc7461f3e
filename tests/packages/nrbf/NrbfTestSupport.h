#pragma once

// Helpers for tests of the binary object format: the record files kept beside this header,
// and a builder for streams made byte by byte.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nrbftest {

using Bytes = std::vector<std::uint8_t>;

inline std::filesystem::path RecordsFolder() { return std::filesystem::path(__FILE__).parent_path() / "records"; }

inline Bytes RecordBytes(const std::string& name) {
    std::ifstream in(RecordsFolder() / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A stream written by hand, so that a test does not rest on our own writer.
class StreamBuilder {
public:
    StreamBuilder& U8(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    StreamBuilder& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    StreamBuilder& Raw(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A length in 7-bit groups, then the bytes.
    StreamBuilder& Str(std::string_view text) {
        std::size_t n = text.size();
        do {
            const auto group = static_cast<std::uint8_t>(n & 0x7F);
            n >>= 7;
            bytes.push_back(n != 0 ? static_cast<std::uint8_t>(group | 0x80) : group);
        } while (n != 0);
        return Raw(text);
    }
    StreamBuilder& Header(std::int32_t root = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return U8(0).I32(root).I32(-1).I32(major).I32(minor);
    }
    StreamBuilder& Library(std::int32_t id, std::string_view name = "Game, Version=1.0.0.0") {
        return U8(12).I32(id).Str(name);
    }
    StreamBuilder& String(std::int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
    StreamBuilder& End() { return U8(11); }
    // A class record up to its member types' extra information: `kind` (4 a system class, 5 a
    // class of a library), id, name, member names and their type bytes.
    StreamBuilder& ClassHead(std::uint8_t kind, std::int32_t id, std::string_view name,
                             std::initializer_list<std::pair<std::string_view, std::uint8_t>> members) {
        U8(kind).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
        for (const auto& m : members) Str(m.first);
        for (const auto& m : members) U8(m.second);
        return *this;
    }

    Bytes bytes;
};

}  // namespace nrbftest
