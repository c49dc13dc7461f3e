/*
 * Serves canned answers over TLS on a loopback port. The constructor writes a fresh certificate
 * and key to a temporary folder, loads them, starts listening and only then starts the accepting
 * thread. Serve gives each connection a thread, on which Answer reads one request, looks up its
 * path, sends one response and closes. Routes, hit counts and the stop signal share one mutex, and
 * the destructor joins the threads before it frees what they use.
 */
#include "tests/support/TestHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "tests/support/RuntimeFixture.h"

namespace testsupport {
namespace {

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Subject and issuer are the same certificate, as it signs itself. The "hash" identifier is
    // computed from the subject's public key, so the key must be set before that extension is
    // added.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "cannot make a certificate extension");
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for 127.0.0.1 that is its own authority, and its key.
void MakeCertificate(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Require(key != nullptr, "cannot make a key");
    X509* certificate = X509_new();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), static_cast<long>(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    // Clients that connect to an IP address match it against an IP entry here; a DNS entry would
    // not do.
    AddExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(certificate, NID_subject_key_identifier, "hash");
    // The signature covers all the fields and extensions above, so it has to come after them.
    Require(X509_sign(certificate, key, EVP_sha256()) > 0, "cannot sign the certificate");
    FILE* out = std::fopen(certificateFile.c_str(), "w");
    Require(out != nullptr, "cannot write the certificate");
    PEM_write_X509(out, certificate);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    Require(out != nullptr, "cannot write the key");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

std::string Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
    }
}

}  // namespace

TestHttpsServer::TestHttpsServer() {
    // A client that hangs up mid-answer (a download over its cap) must not end the test run.
    std::signal(SIGPIPE, SIG_IGN);
    folder_ = MakeTempFolder("pedicab-https");
    certificateFile_ = folder_ / "server.pem";
    const std::filesystem::path keyFile = folder_ / "server.key";
    MakeCertificate(certificateFile_, keyFile);

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    Require(context != nullptr, "cannot make a TLS context");
    Require(SSL_CTX_use_certificate_file(context, certificateFile_.c_str(), SSL_FILETYPE_PEM) == 1, "cannot load the certificate");
    Require(SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) == 1, "cannot load the key");
    context_ = context;

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Require(listener_ >= 0, "cannot make a socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    Require(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "cannot bind to 127.0.0.1");
    Require(::listen(listener_, 16) == 0, "cannot listen");
    // Binding to port 0 let the kernel pick a free port; getsockname writes the one it chose back
    // into `address`.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses the listener at once and its workers use the TLS
    // context.
    acceptor_ = std::thread([this] { Serve(); });
}

TestHttpsServer::~TestHttpsServer() {
    {
        // Set under the mutex so that a worker can't test stop_, miss the notification and then
        // sleep out its whole delay.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    // The acceptor goes first: once it has ended, nothing adds to workers_ and the loop below sees
    // every thread.
    acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    ::close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Replaces any earlier response for the path. Answers that have already looked theirs up keep
// their own copy.
void TestHttpsServer::Route(const std::string& path, Response response) {
    const std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::string TestHttpsServer::Url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

int TestHttpsServer::Hits(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto it = hits_.find(path);
    // A path never requested gives 0 and is not added to the map.
    return it == hits_.end() ? 0 : it->second;
}

void TestHttpsServer::Serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms limit brings the loop back to stop_ even when no client comes; a blocking
        // accept could keep the destructor waiting.
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        const std::lock_guard lock(mutex_);
        // Finished threads stay in the list until the destructor joins them.
        workers_.emplace_back([this, client] { Answer(client); });
    }
}

void TestHttpsServer::Answer(int client) {
    // Limits each blocking receive or send to 5 seconds, so a silent client can't hold this
    // worker, and the destructor that joins it, for good.
    timeval timeout{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends the headers. The size is checked before each read,
        // so the request may pass 65536 by less than one buffer.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // "GET /path HTTP/1.1"
        const std::size_t start = request.find(' ');
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
        // A request without two spaces gives an empty path.
        const std::size_t end = start == std::string::npos ? std::string::npos : request.find(' ', start + 1);
        const std::string path = end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
        Response response{.status = 404, .body = "not found"};
        {
            std::unique_lock lock(mutex_);
            // Counted before the delay and the sending, so unknown paths and clients that give up
            // early count too.
            ++hits_[path];
            if (const auto it = routes_.find(path); it != routes_.end()) response = it->second;
            // The wait releases the mutex, so other requests go on meanwhile, and it ends early
            // when the server stops.
            if (response.delaySeconds > 0.0f)
                stopped_.wait_for(lock, std::chrono::duration<float>(response.delaySeconds), [this] { return stop_.load(); });
        }
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
        if (response.announceLength) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n\r\n";
        const std::string answer = head + response.body;
        std::size_t sent = 0;
        while (sent < answer.size() && !stop_) {
            // Goes out in pieces of at most 16384 bytes so that stop_ is checked between them:
            // 40000 bytes take writes of 16384, 16384 and 7232.
            const int wrote = SSL_write(ssl, answer.data() + sent, static_cast<int>(std::min<std::size_t>(answer.size() - sent, 16384)));
            if (wrote <= 0) break;
            sent += static_cast<std::size_t>(wrote);
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(client);
}

}  // namespace testsupport
