#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The parts of SDL the engine starts. SDL counts each start, so the window, the
// input device and the sound output each hold what they use and stop it again.
enum class SdlPart : std::uint32_t {
    Video = 1u << 0,
    Audio = 1u << 1,
    Controllers = 1u << 2,
    Sensors = 1u << 3,
};

// One counted start of an SDL part, stopped when the guard goes. Empty when the
// part could not start (one log line under `category` says why).
class SdlPartGuard {
public:
    SdlPartGuard() = default;
    // Starts `part`; check Started() for the outcome.
    SdlPartGuard(SdlPart part, std::string_view category);
    ~SdlPartGuard();
    SdlPartGuard(SdlPartGuard&& other) noexcept;
    SdlPartGuard& operator=(SdlPartGuard&& other) noexcept;
    SdlPartGuard(const SdlPartGuard&) = delete;
    SdlPartGuard& operator=(const SdlPartGuard&) = delete;

    bool Started() const { return started_; }

private:
    void Stop();
    SdlPart part_ = SdlPart::Video;
    bool started_ = false;
};

// Sets the hints every part relies on, once, before the first part starts: no
// touch-to-mouse or mouse-to-touch synthesis (a tap reaches the UI once), no
// accelerometer posing as a joystick.
void ApplySdlHints();

// The last SDL error text, for log lines.
std::string SdlError();

}  // namespace engine
