/*
 * Turns a quit call into a request on the current runtime, whose pointer is checked for null
 * before use.
 */
#include "engine/platform/AppControl.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

void AppControl::Quit() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (!runtime) {
        Log::Error("app", "quit asked with no runtime running");
        return;
    }
    Log::Info("app", "quit requested");
    runtime->RequestQuit();
}

}  // namespace engine
