#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The preference store's file format: typed values by key, lengths in bytes so that keys
// and texts may hold anything, closed by a CRC-32 of everything before it.
class PreferenceFile {
public:
    using Value = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    // No store the game writes comes near this; a file past it is not ours.
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // The file's bytes for `values`.
    static std::string Serialise(const Map& values);
    // Empty when `data` is a complete, intact store (its values in `out`); otherwise why it
    // is not, with `out` untouched.
    static std::optional<std::string> Parse(std::string_view data, Map& out);
    // `body` closed with the checksum line, as Serialise closes a file.
    static std::string Seal(std::string body);
};

}  // namespace engine
