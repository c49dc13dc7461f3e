/*
 * Reads a JSON object into a map of simple values and hands them out by key after a check of kind
 * and range. Read() loads the file and passes its text to Parse(), which bounds the nesting and
 * converts the top-level members. The typed getters share Find() and Fail(): the first Fail()
 * turns the status bad, and from then on Find() yields nothing and they return their fallbacks.
 * Values handed out earlier are not recalled, so a caller must check Good() or Report() after its
 * last getter, before using them.
 */
#include "engine/platform/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Settings are flat; a little nesting is allowed for lists, none deeper.
constexpr int kMaxDepth = 4;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Bytes are taken as unsigned so that UTF-8 passes: the two bytes of é, 0xc3 and 0xa9, would be
// negative as signed chars and be refused. Tab and newline are refused.
bool PlainText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

SettingsFile::Value Convert(const nlohmann::json& j) {
    using Kind = SettingsFile::Value::Kind;
    SettingsFile::Value v;
    if (j.is_null()) {
        v.kind = Kind::Null;
    } else if (j.is_boolean()) {
        v.kind = Kind::Bool;
        v.boolean = j.get<bool>();
    } else if (j.is_number()) {
        v.kind = Kind::Number;
        // Tested before is_number_integer(), which is true for unsigned values too.
        // 9223372036854775807 still fits and sets whole; one more leaves integral false and only
        // the double, which Int() then refuses as out of range.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            v.integral = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (v.integral) v.whole = static_cast<std::int64_t>(u);
            v.number = static_cast<double>(u);
        } else if (j.is_number_integer()) {
            v.integral = true;
            v.whole = j.get<std::int64_t>();
            v.number = static_cast<double>(v.whole);
        } else {
            v.number = j.get<double>();
        }
    } else if (j.is_string()) {
        v.kind = Kind::Text;
        v.text = j.get<std::string>();
    } else if (j.is_array()) {
        v.kind = Kind::List;
        for (const nlohmann::json& item : j) {
            if (!item.is_string()) {
                // The list may be left half filled here, so readers must look at listOfTexts
                // before list. An empty array never gets here and counts as a list of texts.
                v.listOfTexts = false;
                break;
            }
            v.list.push_back(item.get<std::string>());
        }
    } else {
        // Only the kind is kept; the members are dropped.
        v.kind = Kind::Object;
    }
    return v;
}

}  // namespace

SettingsFile::SettingsFile(Status status, std::string name, std::string problem)
    : status_(status), name_(std::move(name)), problem_(std::move(problem)) {}

SettingsFile SettingsFile::Read(const std::filesystem::path& path) {
    const std::string name = path.string();
    // No symbolic link is followed and a FIFO or a device never blocks the frame.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied first, because building the strings below may change errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return SettingsFile(Status::Missing, name, {});
        if (error == ELOOP) return SettingsFile(Status::Bad, name, "it is a symbolic link");
        return SettingsFile(Status::Bad, name, "cannot open it: " + ErrnoText(error));
    }
    // Zeroed, so that S_ISDIR reads a defined mode even when fstat fails; the reason is then "not
    // a regular file". Testing the descriptor and not the path means that the file checked is the
    // file read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return SettingsFile(Status::Bad, name, folder ? "it is a folder" : "it is not a regular file");
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxBytes) {
        ::close(fd);
        return SettingsFile(Status::Bad, name, "it is larger than " + std::to_string(kMaxBytes) + " bytes");
    }
    std::string text;
    std::array<char, 8192> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return SettingsFile(Status::Bad, name, "cannot read it: " + ErrnoText(error));
        }
        if (got == 0) break;
        // With the check after each append, the text goes at most one buffer over the cap: 65536 +
        // 8192 = 73728 bytes.
        text.append(buffer.data(), static_cast<std::size_t>(got));
        // It may grow while it is read.
        if (text.size() > kMaxBytes) {
            ::close(fd);
            return SettingsFile(Status::Bad, name, "it is larger than " + std::to_string(kMaxBytes) + " bytes");
        }
    }
    ::close(fd);
    return Parse(text, name);
}

SettingsFile SettingsFile::Parse(std::string_view text, std::string name) {
    // Read() has checked this already, but Parse() can also be called directly.
    if (text.size() > kMaxBytes)
        return SettingsFile(Status::Bad, std::move(name), "it is larger than " + std::to_string(kMaxBytes) + " bytes");
    nlohmann::json root;
    try {
        // The parser calls this for its events with their depth, the root being 0. Throwing ends
        // the parse at the first event deeper than 4, before a deeper tree is built, and the catch
        // below turns the text into the file's problem.
        const nlohmann::json::parser_callback_t depthLimit = [](int depth, nlohmann::json::parse_event_t,
                                                                nlohmann::json&) {
            if (depth > kMaxDepth) throw std::runtime_error("it nests too deeply");
            return true;
        };
        root = nlohmann::json::parse(text.begin(), text.end(), depthLimit);
    } catch (const std::exception& e) {
        return SettingsFile(Status::Bad, std::move(name), std::string("it is not JSON (") + e.what() + ")");
    }
    if (!root.is_object()) return SettingsFile(Status::Bad, std::move(name), "its top level is not an object");
    SettingsFile file(Status::Good, std::move(name), {});
    for (const auto& [key, value] : root.items()) file.values_[key] = Convert(value);
    return file;
}

bool SettingsFile::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::string> SettingsFile::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

// An absent key and a JSON null both give Null; Has() tells them apart. Like Has() and Keys(),
// this reads the map without the status, so it still answers after a getter has failed.
SettingsFile::Value::Kind SettingsFile::KindOf(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? Value::Kind::Null : it->second.kind;
}

// The getters take a null pointer as "use the fallback". A key set to JSON null is found, though,
// and then fails their test of the kind.
const SettingsFile::Value* SettingsFile::Find(std::string_view key) const {
    if (status_ != Status::Good) return nullptr;
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsFile::Fail(std::string_view key, std::string_view why) {
    // Keeps the first problem; later ones do not replace it.
    if (status_ == Status::Bad) return;
    status_ = Status::Bad;
    problem_ = "\"" + std::string(key) + "\" " + std::string(why);
}

bool SettingsFile::Bool(std::string_view key, bool fallback) {
    const Value* v = Find(key);
    if (!v) return fallback;
    if (v->kind != Value::Kind::Bool) {
        Fail(key, "is not true or false");
        return fallback;
    }
    return v->boolean;
}

int SettingsFile::Int(std::string_view key, int fallback, int min, int max) {
    const Value* v = Find(key);
    if (!v) return fallback;
    const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
    if (v->kind != Value::Kind::Number) {
        Fail(key, "is not a number");
        return fallback;
    }
    // Compared in 64 bits before narrowing, so 4294967297 is refused and cannot wrap to 1.
    if (v->integral) {
        if (v->whole < min || v->whole > max) {
            Fail(key, "is out of range (" + range + ")");
            return fallback;
        }
        return static_cast<int>(v->whole);
    }
    // Compared as a double before any cast: a cast of 1e300 to int is undefined.
    if (!std::isfinite(v->number) || std::trunc(v->number) != v->number) {
        Fail(key, "is not a whole number");
        return fallback;
    }
    // 3.0 arrives here with integral false and returns 3. A double holds each 32-bit int exactly,
    // so the bounds lose nothing in the conversion.
    if (v->number < static_cast<double>(min) || v->number > static_cast<double>(max)) {
        Fail(key, "is out of range (" + range + ")");
        return fallback;
    }
    return static_cast<int>(v->number);
}

float SettingsFile::Float(std::string_view key, float fallback, float min, float max) {
    const Value* v = Find(key);
    if (!v) return fallback;
    if (v->kind != Value::Kind::Number || !std::isfinite(v->number)) {
        Fail(key, "is not a finite number");
        return fallback;
    }
    // Compared as a double before narrowing: 1e300 is a finite double but does not fit a float,
    // and must not reach the cast.
    if (v->number < static_cast<double>(min) || v->number > static_cast<double>(max)) {
        Fail(key, "is out of range (from " + std::to_string(min) + " to " + std::to_string(max) + ")");
        return fallback;
    }
    return static_cast<float>(v->number);
}

std::string SettingsFile::Text(std::string_view key, std::string fallback, std::size_t maxLength) {
    const Value* v = Find(key);
    if (!v) return fallback;
    if (v->kind != Value::Kind::Text) {
        Fail(key, "is not a text");
        return fallback;
    }
    if (v->text.size() > maxLength) {
        Fail(key, "is longer than " + std::to_string(maxLength) + " bytes");
        return fallback;
    }
    if (!PlainText(v->text)) {
        Fail(key, "holds control characters");
        return fallback;
    }
    return v->text;
}

std::string SettingsFile::Choice(std::string_view key, std::string fallback, const std::vector<std::string>& choices) {
    const Value* v = Find(key);
    if (!v) return fallback;
    // A wrong kind and a text that matches nothing end in the same failure. With the choices low
    // and high, the reason reads: is not one of "low", "high".
    if (v->kind == Value::Kind::Text)
        for (const std::string& choice : choices)
            if (v->text == choice) return choice;
    std::string list;
    for (const std::string& choice : choices) list += (list.empty() ? "\"" : ", \"") + choice + "\"";
    Fail(key, "is not one of " + list);
    return fallback;
}

std::vector<std::string> SettingsFile::TextList(std::string_view key, std::vector<std::string> fallback,
                                                std::size_t maxItems, std::size_t maxLength) {
    const Value* v = Find(key);
    if (!v) return fallback;
    if (v->kind != Value::Kind::List || !v->listOfTexts) {
        Fail(key, "is not a list of texts");
        return fallback;
    }
    if (v->list.size() > maxItems) {
        Fail(key, "has more than " + std::to_string(maxItems) + " entries");
        return fallback;
    }
    // One bad entry refuses the whole list, so the caller never gets a shortened one. An empty
    // list passes and is returned empty, not replaced by the fallback.
    for (const std::string& item : v->list) {
        if (item.size() > maxLength || !PlainText(item)) {
            Fail(key, "holds an entry that is too long or has control characters");
            return fallback;
        }
    }
    return v->list;
}

// Speaks for the status at the time of the call, so a value rejected afterwards is not in the log
// line.
bool SettingsFile::Report(std::string_view category) const {
    switch (status_) {
        case Status::Good: return true;
        case Status::Missing:
            Log::Info(category, "no settings in " + name_ + "; the defaults are used");
            return false;
        case Status::Bad:
            Log::Error(category, "settings " + name_ + " are unreadable (" + problem_ + "); the defaults are used");
            return false;
    }
    return false;
}

}  // namespace engine
