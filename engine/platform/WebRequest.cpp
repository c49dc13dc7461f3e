/*
 * Runs https downloads on libcurl's multi interface, stepped from the runtime's input phase.
 * WebRequest::Get() checks the address and gives the request to WebRequests::Start(), which sets
 * up a curl handle and a Transfer for it. Step() lets curl move data, during which Receive()
 * appends to the request's own bytes_, and then passes each ended transfer to Finish(). That sets
 * the status, marks the request failed or finished, and frees the handle. A caller holds the
 * shared request and sees its state change between frames.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

std::filesystem::path& ExtraCertificates() {
    static std::filesystem::path file;
    return file;
}

// Curl keeps raw pointers to this object and its error buffer, so it must not move while the
// handle lives; transfers_ therefore holds it by unique_ptr. The shared request keeps bytes valid,
// so a download runs on even when the caller lets go of its own pointer.
struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<WebRequest> request;
    std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t maxBytes = 0;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};
};

// Counts what arrives against the cap; returning less than was given ends the transfer.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    // The cap test subtracts because a sum could overflow, and the stored size never passes
    // maxBytes, so the difference cannot wrap. With a cap of 100 and 80 bytes stored, 20 more fit;
    // 21 are refused whole and 80 remain.
    const std::size_t length = size * count;
    if (length > transfer->maxBytes - transfer->bytes->size()) {
        // Curl reports the short return as a plain write error; this flag lets Finish() name the
        // real cause.
        transfer->overCap = true;
        return 0;
    }
    transfer->bytes->insert(transfer->bytes->end(), data, data + length);
    return length;
}

// Rounded, not cut: 0.7f is slightly below 0.7 and gives 699.99999, which must become 700.
long Milliseconds(float seconds) { return static_cast<long>(std::lround(static_cast<double>(seconds) * 1000.0)); }

std::string TooLarge(std::size_t cap) { return "the answer is larger than " + std::to_string(cap) + " bytes"; }

}  // namespace

// The runtime's downloads, stepped at the start of every frame.
class WebRequests : public RuntimeSystem {
public:
    WebRequests() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        ENGINE_ASSERT(multi_ != nullptr, "curl_multi_init failed");
    }
    ~WebRequests() override {
        // Each handle leaves the multi handle before it is freed, and the multi handle goes last,
        // as curl requires. Requests still open are failed, so that whoever holds one does not
        // wait for an end that cannot come.
        for (auto& transfer : transfers_) {
            curl_multi_remove_handle(multi_, transfer->easy);
            curl_easy_cleanup(transfer->easy);
            if (!transfer->request->IsDone()) transfer->request->Fail("cancelled");
        }
        curl_multi_cleanup(multi_);
    }
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    void Start(const std::shared_ptr<WebRequest>& request, const WebRequestDesc& desc);
    void OnInput() override { Step(); }

private:
    void Step();
    void Finish(Transfer& transfer, CURLcode code);

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

void WebRequests::Start(const std::shared_ptr<WebRequest>& request, const WebRequestDesc& desc) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->bytes = &request->bytes_;
    transfer->maxBytes = desc.maxBytes;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        request->Fail("cannot start a download");
        return;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, desc.url.c_str());
    // https and nothing else, on the first request and on every redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(desc.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(desc.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(desc.totalTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // An announced length over the cap fails before the body comes; the write callback catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(desc.maxBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "pedicab");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    // Step() gets only the easy handle back from curl and finds the Transfer through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // The system's store stays (its folder); the file adds one more certificate for a test's server.
    if (!ExtraCertificates().empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ExtraCertificates().c_str());
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        // The handle is not in transfers_ yet, so the destructor would not free it.
        curl_easy_cleanup(easy);
        request->Fail("cannot start a download");
        return;
    }
    transfers_.push_back(std::move(transfer));
}

void WebRequests::Step() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Copied out before Finish(), since removing the handle there ends the life of the
        // message.
        const CURLcode code = message->data.result;
        Finish(*transfer, code);
    }
}

void WebRequests::Finish(Transfer& transfer, CURLcode code) {
    WebRequest& request = *transfer.request;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    // Comes first, because a transfer stopped by Receive() also carries an error code and would
    // otherwise get curl's general text. Every failing branch drops the bytes, so a partial body
    // is not left in the request.
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        request.bytes_.clear();
        request.Fail(TooLarge(transfer.maxBytes));
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        request.bytes_.clear();
        request.Fail("too many redirects");
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
        request.bytes_.clear();
        request.Fail("refused: not an https address");
    } else if (code != CURLE_OK) {
        request.bytes_.clear();
        // curl's own words, which may name the host but never carry the address's credentials.
        std::string text = curl_easy_strerror(code);
        if (transfer.error[0] != '\0' && code != CURLE_OPERATION_TIMEDOUT) text = transfer.error;
        if (code == CURLE_OPERATION_TIMEDOUT) text = "timed out";
        request.Fail(text);
    } else if (status < 200 || status > 299) {
        // Curl counts an error page as a success, so the body of a 404, say, is dropped here and
        // the request fails with "HTTP 404".
        request.bytes_.clear();
        request.Fail("HTTP " + std::to_string(status));
    } else {
        request.Finish();
    }
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    // Destroys the Transfer, and perhaps the request with it, so neither reference may be used
    // after this.
    std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
}

std::shared_ptr<WebRequest> WebRequest::Get(WebRequestDesc desc) {
    auto request = std::make_shared<WebRequest>();
    if (!IsAllowedAddress(desc.url)) {
        request->Fail("refused: not an https address");
        return request;
    }
    // The address may come from data, so a bad one yields a failed request; limits come from the
    // calling code, so a bad one is an assertion. The caller gets a request object in both
    // outcomes of the address check.
    ENGINE_ASSERT(desc.maxBytes > 0, "a download needs room for at least one byte");
    ENGINE_ASSERT(desc.maxRedirects >= 0, "a negative redirect count");
    ENGINE_ASSERT(std::isfinite(desc.connectTimeoutSeconds) && desc.connectTimeoutSeconds > 0.0f &&
                      std::isfinite(desc.totalTimeoutSeconds) && desc.totalTimeoutSeconds > 0.0f,
                  "a download needs time-outs above zero");
    Runtime::Current().System<WebRequests>().Start(request, desc);
    return request;
}

// The prefix match is exact, so a scheme in capitals is refused. A scheme followed at once by the
// end, '/', '?' or '#' names no host. Spaces and control characters are refused anywhere, while
// bytes above 0x7f pass thanks to the unsigned cast.
bool WebRequest::IsAllowedAddress(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme) || url.size() == scheme.size()) return false;
    const char host = url[scheme.size()];
    if (host == '/' || host == '?' || host == '#') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

// Start() reads the path for each new download, so a change does not reach those already running;
// an empty path adds nothing.
void WebRequest::SetExtraTrustedCertificates(std::filesystem::path file) { ExtraCertificates() = std::move(file); }

}  // namespace engine
