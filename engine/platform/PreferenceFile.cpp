/*
 * Turns a map of typed values into one checksummed block of bytes and back. Writing puts down the
 * header, the entry count and one line per entry, then closes the text with a CRC-32 line. Reading
 * checks the header and length first, then the checksum, and only then the entries, which a cursor
 * consumes from front to back. The first mismatch ends the read with a reason, and the caller's
 * map is replaced only once the last byte has been accepted.
 */
#include "engine/platform/PreferenceFile.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace engine {
namespace {

// File layout, all lengths in bytes so that keys and texts may hold anything:
//   pedicab-prefs 1\n
//   entries <n>\n
//   i <key length> <key> <decimal>\n
//   f <key length> <key> <8 hex digits of the IEEE bits>\n
//   t <key length> <key> <text length> <text>\n
//   crc32 <8 hex digits>\n      (CRC-32 of every byte before this line)
constexpr std::string_view kHeader = "pedicab-prefs 1\n";
constexpr std::string_view kHeaderName = "pedicab-prefs ";
constexpr std::string_view kTrailerName = "crc32 ";
// The fixed size, 6 + 8 + 1 = 15 bytes, lets Parse cut the trailer off the end without searching
// for it; a text value may itself contain "crc32 ".
constexpr std::size_t kTrailerSize = kTrailerName.size() + 8 + 1;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Runs the reflected CRC one bit at a time. For i = 128, seven steps only shift it down to
        // 1, and the eighth gives 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

std::uint32_t Crc32(std::string_view data) {
    static constexpr std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Works from the top four bits down and keeps leading zeros, since Parse insists on exactly eight
// digits: 255 becomes 000000ff.
void AppendHex8(std::string& out, std::uint32_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xFu];
}

}  // namespace

std::string PreferenceFile::Serialise(const Map& values) {
    std::string out(kHeader);
    out += "entries " + std::to_string(values.size()) + "\n";
    for (const auto& [key, value] : values) {
        const char* tag = value.index() == 0 ? "i " : value.index() == 1 ? "f " : "t ";
        // The length goes before the bytes, so spaces and newlines need no escaping. The int 42
        // under "speed" gives "i 5 speed 42"; the text "a b" under "name" gives "t 4 name 3 a b".
        out += tag + std::to_string(key.size()) + " " + key + " ";
        if (const int* i = std::get_if<int>(&value)) {
            out += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            // The bit pattern brings back the exact float, with no decimal rounding; 1.0 is
            // written as 3f800000.
            AppendHex8(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            const std::string& text = std::get<std::string>(value);
            out += std::to_string(text.size()) + " " + text;
        }
        out += '\n';
    }
    return Seal(std::move(out));
}

std::string PreferenceFile::Seal(std::string body) {
    const std::uint32_t crc = Crc32(body);
    body += kTrailerName;
    AppendHex8(body, crc);
    body += '\n';
    return body;
}

namespace {

// Reads the body strictly: anything unexpected makes the file count as damaged.
class Reader {
public:
    explicit Reader(std::string_view text) : rest(text) {}

    bool Literal(std::string_view literal) {
        if (!rest.starts_with(literal)) return false;
        rest.remove_prefix(literal.size());
        return true;
    }

    // from_chars skips no spaces, takes no plus sign and reports a value too large for T as an
    // error. The cursor moves only on success.
    template <typename T>
    bool Number(T& out, int base = 10, std::size_t exactDigits = 0) {
        const char* begin = rest.data();
        const auto [end, error] = std::from_chars(begin, begin + rest.size(), out, base);
        const auto used = static_cast<std::size_t>(end - begin);
        if (error != std::errc() || used == 0 || (exactDigits != 0 && used != exactDigits)) return false;
        rest.remove_prefix(used);
        return true;
    }

    bool Bytes(std::size_t count, std::string_view& out) {
        // Checked before cutting, so an oversized length in the data fails here instead of being
        // silently shortened by substr.
        if (count > rest.size()) return false;
        out = rest.substr(0, count);
        rest.remove_prefix(count);
        return true;
    }

    bool Char(char& out) {
        if (rest.empty()) return false;
        out = rest.front();
        rest.remove_prefix(1);
        return true;
    }

    bool AtEnd() const { return rest.empty(); }

private:
    std::string_view rest;
};

}  // namespace

std::optional<std::string> PreferenceFile::Parse(std::string_view data, Map& out) {
    if (data.empty()) return "the file is empty";
    if (!data.starts_with(kHeader)) {
        return data.starts_with(kHeaderName) ? "unsupported format version" : "not a preference file (bad header)";
    }
    if (data.size() < kHeader.size() + kTrailerSize) return "truncated";
    const std::string_view trailer = data.substr(data.size() - kTrailerSize);
    const std::string_view covered = data.substr(0, data.size() - kTrailerSize);
    Reader trailerReader(trailer);
    std::uint32_t storedCrc = 0;
    if (!trailerReader.Literal(kTrailerName) || !trailerReader.Number(storedCrc, 16, 8) ||
        !trailerReader.Literal("\n")) {
        return "truncated (no checksum)";
    }
    if (Crc32(covered) != storedCrc) return "checksum mismatch";

    Reader reader(covered.substr(kHeader.size()));
    std::size_t count = 0;
    if (!reader.Literal("entries ") || !reader.Number(count) || !reader.Literal("\n")) return "bad entry count";
    Map values;
    // The count reserves no memory; if it is larger than the number of entries present, the loop
    // fails at the first one that is absent.
    for (std::size_t n = 0; n < count; ++n) {
        char tag = 0;
        std::size_t keyLength = 0;
        std::string_view key;
        if (!reader.Char(tag) || !reader.Literal(" ") || !reader.Number(keyLength) || !reader.Literal(" ") ||
            !reader.Bytes(keyLength, key) || !reader.Literal(" ")) {
            return "bad entry " + std::to_string(n);
        }
        Value value;
        bool ok = false;
        if (tag == 'i') {
            int i = 0;
            ok = reader.Number(i);
            value = i;
        } else if (tag == 'f') {
            std::uint32_t bits = 0;
            ok = reader.Number(bits, 16, 8);
            value = std::bit_cast<float>(bits);
        } else if (tag == 't') {
            std::size_t textLength = 0;
            std::string_view text;
            ok = reader.Number(textLength) && reader.Literal(" ") && reader.Bytes(textLength, text);
            value = std::string(text);
        }
        // A tag other than i, f or t leaves ok false and is refused here.
        if (!ok || !reader.Literal("\n")) return "bad entry " + std::to_string(n);
        if (!values.emplace(std::string(key), std::move(value)).second) return "duplicate key in entry " + std::to_string(n);
    }
    if (!reader.AtEnd()) return "unexpected data after the entries";
    out = std::move(values);
    return std::nullopt;
}

}  // namespace engine
