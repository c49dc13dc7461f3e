#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTPS server on 127.0.0.1 for download tests, with a certificate made when it starts
// (trusted by nothing but the test that points its client at CertificateFile()). It answers
// each path with the response set for it, and 404 otherwise.
class TestHttpsServer {
public:
    struct Response {
        int status = 200;
        std::string body = {};
        std::vector<std::pair<std::string, std::string>> headers = {};  // "Location" for a redirect
        float delaySeconds = 0.0f;  // before anything is sent
        bool announceLength = true;  // without it the body ends when the connection closes
    };

    TestHttpsServer();
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    void Route(const std::string& path, Response response);
    // "https://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path) const;
    int Port() const { return port_; }
    const std::filesystem::path& CertificateFile() const { return certificateFile_; }
    // How many requests for `path` arrived.
    int Hits(const std::string& path) const;

private:
    void Serve();
    void Answer(int client);

    std::filesystem::path folder_;
    std::filesystem::path certificateFile_;
    void* context_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

}  // namespace testsupport
