#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Called on a programming error (a wrong index, an empty handle dereferenced).
// The default handler prints the failure and aborts; tests may replace it.
using AssertHandler = std::function<void(std::string_view file, int line, std::string_view expression,
                                         std::string_view message)>;

void SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(std::string_view file, int line, std::string_view expression,
                               std::string_view message);

}  // namespace engine

#define ENGINE_ASSERT(condition, message)                                  \
    do {                                                                   \
        if (!(condition)) ::engine::AssertFailed(__FILE__, __LINE__, #condition, (message)); \
    } while (false)
