/*
 * Turns a recorded run into bytes and back, and saves and loads those bytes as files. The layout
 * is magic, format version, seed, scene, frame count, frames, then a CRC-32 of everything before
 * it. A frame stores just the parts that differ from the frame before, so frames can only be
 * decoded in order from the first. Reader keeps the first problem it meets, which lets the parsing
 * code run on without checks until Decode looks at the end.
 */
#include "engine/input/InputRecording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kMagic{"PCINREC\n", 8};

// What a frame holds besides its change mask; a bit set means the part differs from the frame before.
enum Part : std::uint32_t {
    // These bit values are stored in the file, so renumbering one changes the meaning of
    // recordings already written.
    kSeconds = 1u << 0,
    kAxes = 1u << 1,
    kKeys = 1u << 2,
    kButtons = 1u << 3,
    kMouseButtons = 1u << 4,
    kVirtualAxes = 1u << 5,
    kTouches = 1u << 6,
    kPendingUps = 1u << 7,
    kFlags = 1u << 8,
    kPointer = 1u << 9,
    kScroll = 1u << 10,
    kAcceleration = 1u << 11,
    // Bits 0 to 11, that is 0xFFF. A new part must raise this shift too, or ReadFrame refuses the
    // frames that carry it.
    kAllParts = (1u << 12) - 1,
};

// Table-driven, one byte at a time; the table is built on the first call and reused. Empty input
// gives 0, since the start value and the final XOR cancel out.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

class Writer {
public:
    void U8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) {
        // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    // Stores the float's exact bits, so a replay gets the recorded value without rounding.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void V2(Vec2 v) {
        F32(v.x);
        F32(v.y);
    }
    void Text(std::string_view s) {
        U32(static_cast<std::uint32_t>(s.size()));
        out.append(s);
    }
    // A key pressed and released within one frame is not held but has both down and up set: 0 | 2
    // | 4 = 6.
    void Pressed(PressedState s) { U8(static_cast<std::uint8_t>((s.held ? 1 : 0) | (s.down ? 2 : 0) | (s.up ? 4 : 0))); }
    std::string out;
};

// Reads little-endian values; the first problem sticks and every later read returns zeros.
class Reader {
public:
    // Keeps a view, not a copy, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    bool Ok() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }
    std::size_t Left() const { return in_.size() - at_; }
    // The text must not be empty, because Ok() takes an empty problem to mean success. Later
    // problems are dropped, as they usually follow from the first.
    void Fail(std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem);
    }

    std::uint8_t U8() {
        if (!Need(1)) return 0;
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint32_t U32() {
        if (!Need(4)) return 0;
        std::uint32_t v = 0;
        // The inner cast matters where char is signed: byte 0x80 would otherwise widen to
        // 0xFFFFFF80 and set all the higher bits of the result.
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[at_++])) << (8 * i);
        return v;
    }
    std::uint64_t U64() {
        // Read in its own statement because the operands of | have no fixed order, and the low
        // half comes first in the file.
        const std::uint64_t low = U32();
        return low | (static_cast<std::uint64_t>(U32()) << 32);
    }
    int I32() { return static_cast<int>(U32()); }
    float F32() {
        const float v = std::bit_cast<float>(U32());
        if (!std::isfinite(v)) {
            Fail("a value is not a finite number");
            return 0.0f;
        }
        return v;
    }
    Vec2 V2() {
        const float x = F32();
        return {x, F32()};
    }
    std::string Text() {
        const std::uint32_t size = U32();
        // Checked before the copy, so a damaged length fails here instead of asking for a huge
        // string.
        if (!Need(size)) return {};
        std::string s(in_.substr(at_, size));
        at_ += size;
        return s;
    }
    PressedState Pressed() {
        const std::uint8_t bits = U8();
        if (bits > 7) Fail("a key state is unknown");
        return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    }
    // A count of items of at least `itemBytes` each; more than the bytes left is damage.
    std::uint32_t Count(std::size_t itemBytes) {
        const std::uint32_t n = U32();
        // Dividing avoids the overflow that n * itemBytes could hit. With 10 bytes left and 4 per
        // item, 10 / 4 = 2, so a count of 3 fails. Callers get 0 on failure and skip their loops.
        if (Ok() && n > Left() / itemBytes) Fail("a count runs past the end");
        return Ok() ? n : 0;
    }

private:
    bool Need(std::size_t n) {
        if (!Ok()) return false;
        // Left() cannot wrap below zero, because at_ moves forward only after this check has
        // passed.
        if (Left() < n) {
            Fail("it ends too early");
            return false;
        }
        return true;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    std::string problem_;
};

// An int key takes 4 bytes, a text key its length and characters, and one state byte follows.
// ReadPresses must mirror this.
template <typename Key>
void WritePresses(Writer& w, const std::vector<std::pair<Key, PressedState>>& list) {
    w.U32(static_cast<std::uint32_t>(list.size()));
    for (const auto& [key, state] : list) {
        if constexpr (std::is_same_v<Key, int>) w.I32(key);
        else w.Text(key);
        w.Pressed(state);
    }
}

template <typename Key>
std::vector<std::pair<Key, PressedState>> ReadPresses(Reader& r) {
    std::vector<std::pair<Key, PressedState>> list;
    // The smallest entry is 5 bytes: an int key, or the length of an empty name, takes 4 and the
    // state takes 1.
    const std::uint32_t n = r.Count(5);
    for (std::uint32_t i = 0; i < n && r.Ok(); ++i) {
        // The key is read before the emplace_back call, since the order in which a call's
        // arguments are evaluated is not fixed.
        Key key{};
        if constexpr (std::is_same_v<Key, int>) key = r.I32();
        else key = r.Text();
        list.emplace_back(std::move(key), r.Pressed());
    }
    return list;
}

// Works on whole parts: one changed key stores the entire key list again. A field of the state
// that is not compared here would replay with a stale value, so a new field needs a line here as
// well as in WriteFrame and ReadFrame.
std::uint32_t Changes(const InputRecording::Frame& f, const InputRecording::Frame& before) {
    const InputState& a = f.input;
    const InputState& b = before.input;
    std::uint32_t mask = 0;
    if (f.seconds != before.seconds) mask |= kSeconds;
    if (a.horizontal != b.horizontal || a.vertical != b.vertical) mask |= kAxes;
    if (a.keys != b.keys) mask |= kKeys;
    if (a.buttons != b.buttons) mask |= kButtons;
    if (a.mouseButtons != b.mouseButtons) mask |= kMouseButtons;
    if (a.virtualAxes != b.virtualAxes) mask |= kVirtualAxes;
    if (a.touches != b.touches) mask |= kTouches;
    if (a.pendingUps != b.pendingUps) mask |= kPendingUps;
    if (a.touchBegan != b.touchBegan || a.mouseSeen != b.mouseSeen) mask |= kFlags;
    if (a.pointerPosition != b.pointerPosition || a.mousePosition != b.mousePosition || a.pointerDelta != b.pointerDelta)
        mask |= kPointer;
    if (a.scroll != b.scroll) mask |= kScroll;
    if (a.acceleration != b.acceleration) mask |= kAcceleration;
    return mask;
}

// The parts follow the mask without tags or lengths, so their order here must be exactly the order
// in which ReadFrame takes them.
void WriteFrame(Writer& w, const InputRecording::Frame& f, std::uint32_t mask) {
    const InputState& s = f.input;
    w.U32(mask);
    if (mask & kSeconds) w.F32(f.seconds);
    if (mask & kAxes) {
        w.F32(s.horizontal);
        w.F32(s.vertical);
    }
    if (mask & kKeys) WritePresses(w, s.keys);
    if (mask & kButtons) WritePresses(w, s.buttons);
    if (mask & kMouseButtons) WritePresses(w, s.mouseButtons);
    if (mask & kVirtualAxes) {
        w.U32(static_cast<std::uint32_t>(s.virtualAxes.size()));
        for (const auto& [name, value] : s.virtualAxes) {
            w.Text(name);
            w.F32(value);
        }
    }
    if (mask & kTouches) {
        w.U32(static_cast<std::uint32_t>(s.touches.size()));
        for (const Touch& t : s.touches) {
            w.I32(t.fingerId);
            w.V2(t.position);
            w.V2(t.deltaPosition);
            w.U8(static_cast<std::uint8_t>(t.phase));
        }
    }
    if (mask & kPendingUps) {
        w.U32(static_cast<std::uint32_t>(s.pendingUps.size()));
        for (int finger : s.pendingUps) w.I32(finger);
    }
    if (mask & kFlags) w.U8(static_cast<std::uint8_t>((s.touchBegan ? 1 : 0) | (s.mouseSeen ? 2 : 0)));
    if (mask & kPointer) {
        w.V2(s.pointerPosition);
        w.V2(s.mousePosition);
        w.V2(s.pointerDelta);
    }
    if (mask & kScroll) w.F32(s.scroll);
    if (mask & kAcceleration) {
        w.F32(s.acceleration.x);
        w.F32(s.acceleration.y);
        w.F32(s.acceleration.z);
    }
}

// Reads one frame over a copy of the one before, which holds every part that did not change.
void ReadFrame(Reader& r, InputRecording::Frame& f) {
    InputState& s = f.input;
    const std::uint32_t mask = r.U32();
    // The size of an unknown part cannot be known, so nothing after it could be read correctly.
    if (mask & ~kAllParts) r.Fail("a frame holds unknown parts");
    if (mask & kSeconds) {
        f.seconds = r.F32();
        // Both ends are allowed: 0 and 10 seconds pass. NaN never gets this far, because F32
        // refuses it.
        if (f.seconds < 0.0f || f.seconds > 10.0f) r.Fail("a frame's length is out of range");
    }
    if (mask & kAxes) {
        s.horizontal = r.F32();
        s.vertical = r.F32();
    }
    if (mask & kKeys) s.keys = ReadPresses<std::string>(r);
    if (mask & kButtons) s.buttons = ReadPresses<std::string>(r);
    if (mask & kMouseButtons) s.mouseButtons = ReadPresses<int>(r);
    if (mask & kVirtualAxes) {
        // The list still holds the previous frame's entries; a stored part replaces them rather
        // than adding to them.
        s.virtualAxes.clear();
        // At least 8 bytes each: 4 for the name's length and 4 for the value.
        const std::uint32_t n = r.Count(8);
        for (std::uint32_t i = 0; i < n && r.Ok(); ++i) {
            std::string name = r.Text();
            s.virtualAxes.emplace_back(std::move(name), r.F32());
        }
    }
    if (mask & kTouches) {
        s.touches.clear();
        // A touch is always 21 bytes: 4 for the finger, 8 for the position, 8 for the delta and 1
        // for the phase.
        const std::uint32_t n = r.Count(21);
        for (std::uint32_t i = 0; i < n && r.Ok(); ++i) {
            Touch t;
            t.fingerId = r.I32();
            t.position = r.V2();
            t.deltaPosition = r.V2();
            const std::uint8_t phase = r.U8();
            // Takes Canceled as the highest phase value; a phase added after it in the enum would
            // be refused here.
            if (phase > static_cast<std::uint8_t>(TouchPhase::Canceled)) r.Fail("a touch phase is unknown");
            t.phase = static_cast<TouchPhase>(phase);
            s.touches.push_back(t);
        }
    }
    if (mask & kPendingUps) {
        s.pendingUps.clear();
        const std::uint32_t n = r.Count(4);
        for (std::uint32_t i = 0; i < n && r.Ok(); ++i) s.pendingUps.push_back(r.I32());
    }
    if (mask & kFlags) {
        const std::uint8_t bits = r.U8();
        if (bits > 3) r.Fail("a frame's flags are unknown");
        s.touchBegan = (bits & 1) != 0;
        s.mouseSeen = (bits & 2) != 0;
    }
    if (mask & kPointer) {
        s.pointerPosition = r.V2();
        s.mousePosition = r.V2();
        s.pointerDelta = r.V2();
    }
    if (mask & kScroll) s.scroll = r.F32();
    if (mask & kAcceleration) {
        const float x = r.F32();
        const float y = r.F32();
        s.acceleration = {x, y, r.F32()};
    }
}

// Copies the message at once, since strerror may reuse its buffer on the next call.
std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

std::string InputRecording::Encode() const {
    Writer w;
    w.out.append(kMagic);
    w.U32(kFormatVersion);
    w.U64(seed);
    w.Text(scene);
    w.U32(static_cast<std::uint32_t>(frames.size()));
    // The first frame is compared with a default Frame, and Decode starts from the same default.
    // The default values are therefore part of the format: changing one alters how existing
    // recordings decode.
    Frame before;
    for (const Frame& f : frames) {
        WriteFrame(w, f, Changes(f, before));
        before = f;
    }
    // The checksum is computed before U32 appends it, so it covers everything ahead of it, magic
    // and version included.
    w.U32(Crc32(w.out));
    // The move is needed because `out` is a member of a local, which a plain return would copy.
    return std::move(w.out);
}

// Sets `problem` only when it returns nothing; on success the caller's string is left as it was.
std::optional<InputRecording> InputRecording::Decode(std::string_view bytes, std::string& problem) {
    if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) {
        problem = "it is not an input recording";
        return std::nullopt;
    }
    // The version is checked ahead of the checksum, so a recording in another format is reported
    // as such and not as damaged.
    Reader header(bytes.substr(kMagic.size(), 4));
    if (const std::uint32_t version = header.U32(); version != kFormatVersion) {
        problem = "it is of format version " + std::to_string(version) + "; this build plays version " +
                  std::to_string(kFormatVersion);
        return std::nullopt;
    }
    // Magic, version and checksum need 16 bytes. With 14, the last four would overlap the version.
    if (bytes.size() < kMagic.size() + 8) {
        problem = "it is damaged (it ends too early)";
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader trailer(bytes.substr(bytes.size() - 4));
    if (trailer.U32() != Crc32(body)) {
        problem = "it is damaged (its checksum does not match)";
        return std::nullopt;
    }
    Reader r(body.substr(kMagic.size() + 4));
    InputRecording recording;
    recording.seed = r.U64();
    recording.scene = r.Text();
    // Every frame holds at least its change mask.
    const std::uint32_t count = r.Count(4);
    // Count has capped this by the bytes left: 400 remaining bytes allow at most 100 frames.
    recording.frames.reserve(count);
    // Carries the state from frame to frame; ReadFrame overwrites the changed parts and each
    // result is copied out whole.
    Frame current;
    for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
        ReadFrame(r, current);
        recording.frames.push_back(current);
    }
    if (r.Ok() && r.Left() != 0) r.Fail("bytes follow the last frame");
    if (!r.Ok()) {
        problem = "it is damaged (" + r.Problem() + ")";
        return std::nullopt;
    }
    return recording;
}

// Every refusal is logged with its reason and returns nothing.
std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& file) {
    const auto refuse = [&file](const std::string& why) {
        Log::Error("input", "the input recording " + file.string() + " is refused: " + why);
        return std::nullopt;
    };
    // No symbolic link is followed and a FIFO or a device never blocks.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return refuse(error == ELOOP ? "it is a symbolic link" : "cannot open it: " + ErrnoText(error));
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse("it is not a regular file");
    }
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        ::close(fd);
        return refuse("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    std::string bytes;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            return refuse("cannot read it: " + ErrnoText(error));
        }
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        // It may grow while it is read.
        if (bytes.size() > kMaxFileBytes) {
            ::close(fd);
            return refuse("it is larger than " + std::to_string(kMaxFileBytes) + " bytes");
        }
    }
    ::close(fd);
    std::string problem;
    std::optional<InputRecording> recording = Decode(bytes, problem);
    if (!recording) return refuse(problem);
    return recording;
}

// Writes a temporary file beside the target and renames it over the target at the end, so a failed
// save leaves an earlier recording untouched. Being in the same directory keeps the rename within
// one file system.
bool InputRecording::Save(const std::filesystem::path& file) const {
    // Together with the process id this gives each save its own temporary name, even when threads
    // save at once.
    static std::atomic<unsigned> counter{0};
    const std::string bytes = Encode();
    const std::filesystem::path temp =
        file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const auto fail = [&](const std::string& why) {
        ::unlink(temp.c_str());
        Log::Error("input", "cannot save the input recording " + file.string() + ": " + why);
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Returns without `fail`, which would unlink the temporary path: this call did not create a
    // file there, and O_EXCL also fails when one already exists.
    if (fd < 0) {
        const int error = errno;
        Log::Error("input", "cannot save the input recording " + file.string() + ": " + ErrnoText(error));
        return false;
    }
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop continues from where the last one
    // stopped.
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            const int error = errno;
            ::close(fd);
            return fail(ErrnoText(error));
        }
        done += static_cast<std::size_t>(put);
    }
    // Flushed before the rename; otherwise a crash could leave the final name pointing at
    // incomplete data.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(ErrnoText(error));
    }
    ::close(fd);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail(ErrnoText(errno));
    return true;
}

}  // namespace engine
