/*
 * Ties the run of each SDL subsystem to the life of a C++ object. Building a guard applies the
 * hints, starts the part and notes success in started_. Stop(), reached from the destructor and
 * from move assignment, gives back one start and only while started_ is set. A move hands that
 * flag over, so one start is never stopped twice.
 */
#include "engine/platform/SdlContext.h"

#include <SDL.h>

#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

Uint32 InitFlags(SdlPart part) {
    switch (part) {
        case SdlPart::Video: return SDL_INIT_VIDEO;
        case SdlPart::Audio: return SDL_INIT_AUDIO;
        case SdlPart::Controllers: return SDL_INIT_GAMECONTROLLER;
        case SdlPart::Sensors: return SDL_INIT_SENSOR;
    }
    return 0;
}

const char* PartName(SdlPart part) {
    switch (part) {
        case SdlPart::Video: return "video";
        case SdlPart::Audio: return "audio";
        case SdlPart::Controllers: return "game controllers";
        case SdlPart::Sensors: return "sensors";
    }
    return "?";
}

}  // namespace

void ApplySdlHints() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    });
}

std::string SdlError() {
    const char* error = SDL_GetError();
    // SDL gives an empty text when no error is set.
    return error && *error ? std::string(error) : std::string("unknown SDL error");
}

SdlPartGuard::SdlPartGuard(SdlPart part, std::string_view category) : part_(part) {
    // Hints come first, as SDL reads some of them only while a subsystem starts.
    ApplySdlHints();
    if (SDL_InitSubSystem(InitFlags(part)) != 0) {
        Log::Error(category, std::string("cannot start SDL ") + PartName(part) + ": " + SdlError());
        return;
    }
    started_ = true;
}

SdlPartGuard::~SdlPartGuard() { Stop(); }

SdlPartGuard::SdlPartGuard(SdlPartGuard&& other) noexcept : part_(other.part_), started_(other.started_) {
    other.started_ = false;
}

SdlPartGuard& SdlPartGuard::operator=(SdlPartGuard&& other) noexcept {
    if (this != &other) {
        // The guard's own start goes first: once part_ is overwritten, Stop() would quit the other
        // part.
        Stop();
        part_ = other.part_;
        started_ = other.started_;
        other.started_ = false;
    }
    return *this;
}

void SdlPartGuard::Stop() {
    if (!started_) return;
    started_ = false;
    SDL_QuitSubSystem(InitFlags(part_));
}

}  // namespace engine
