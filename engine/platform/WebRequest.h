#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

// What one download may do. Every field is checked when the request is made.
struct WebRequestDesc {
    std::string url = {};                // https only, as is every address it is redirected to
    std::size_t maxBytes = 256 * 1024;   // a longer answer fails, counted as it arrives
    float connectTimeoutSeconds = 10.0f;  // real seconds to reach the server
    float totalTimeoutSeconds = 30.0f;    // real seconds for the whole answer
    int maxRedirects = 3;
};

// A download over https, asynchronous: a routine waits for it with WaitAsync, and it is
// finished on the frame loop (at the start of a frame), never on another thread's schedule.
// The system's trusted certificates are used; no cookie is kept and no credential is sent or
// written to the log. An answer other than 2xx, a refused address, a redirect that is not
// https or one too many, a time-out or an answer over the byte cap fails with a short reason
// that never names the address.
class WebRequest : public AsyncOperation {
public:
    // Starts a GET of `desc.url` in the current runtime.
    static std::shared_ptr<WebRequest> Get(WebRequestDesc desc);

    // The answer's bytes once done (empty when it failed).
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::string Text() const { return {bytes_.begin(), bytes_.end()}; }
    // The HTTP status of the last answer; 0 when none came.
    long Status() const { return status_; }

    // True for "https://" with a host after it, and no space or control byte.
    static bool IsAllowedAddress(std::string_view url);

    // For tests only: one more certificate file to trust besides the system's; empty for none.
    static void SetExtraTrustedCertificates(std::filesystem::path file);

private:
    friend class WebRequests;
    std::vector<std::uint8_t> bytes_;
    long status_ = 0;
};

}  // namespace engine
