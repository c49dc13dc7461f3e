#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {
AssertHandler& Handler() {
    static AssertHandler handler;
    return handler;
}
}  // namespace

void SetAssertHandler(AssertHandler handler) { Handler() = std::move(handler); }

void AssertFailed(std::string_view file, int line, std::string_view expression, std::string_view message) {
    if (Handler()) Handler()(file, line, expression, message);
    // A handler that returns (or none at all) still must not let the caller go on.
    std::fprintf(stderr, "assertion failed: %.*s (%.*s) at %.*s:%d\n", static_cast<int>(message.size()),
                 message.data(), static_cast<int>(expression.size()), expression.data(),
                 static_cast<int>(file.size()), file.data(), line);
    std::abort();
}

}  // namespace engine
