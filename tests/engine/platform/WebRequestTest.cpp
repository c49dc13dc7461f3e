#include "engine/platform/WebRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/LoggedAddress.h"
#include "tests/support/Downloads.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestHttpsServer.h"

namespace {

using engine::WebRequest;
using engine::WebRequestDesc;
using testsupport::TestHttpsServer;

class WebRequestTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        WebRequest::SetExtraTrustedCertificates(server.CertificateFile());
    }
    void TearDown() override {
        WebRequest::SetExtraTrustedCertificates({});
        RuntimeFixture::TearDown();
    }
    std::shared_ptr<WebRequest> Fetch(WebRequestDesc desc) {
        auto request = WebRequest::Get(std::move(desc));
        EXPECT_TRUE(testsupport::FramesUntil(Rt(), [&] { return request->IsDone(); }));
        return request;
    }

    TestHttpsServer server;
};

// A chain of `count` redirects from /hop0 ending at /end.
void Chain(TestHttpsServer& server, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string next = i + 1 == count ? "/end" : "/hop" + std::to_string(i + 1);
        server.Route("/hop" + std::to_string(i), {.status = 302, .headers = {{"Location", server.Url(next)}}});
    }
    server.Route("/end", {.body = "arrived"});
}

TEST_F(WebRequestTest, AnswersComeBackWhole) {
    const std::string body(100000, 'x');
    server.Route("/file", {.body = body});
    const auto request = Fetch({.url = server.Url("/file")});
    ASSERT_FALSE(request->Failed()) << request->Error();
    EXPECT_EQ(request->Text(), body);
    EXPECT_EQ(request->Status(), 200);
}

TEST_F(WebRequestTest, RefusesWhatItMustNotFetch) {
    struct Case {
        const char* name;
        std::function<void()> route;
        std::function<WebRequestDesc()> desc;
        std::string error;  // part of the reason
    };
    const Case cases[] = {
        {"three redirects are followed", [&] { Chain(server, 3); }, [&] { return WebRequestDesc{.url = server.Url("/hop0")}; }, ""},
        {"a fourth is refused", [&] { Chain(server, 4); }, [&] { return WebRequestDesc{.url = server.Url("/hop0")}; },
         "too many redirects"},
        {"a redirect to http is refused",
         [&] {
             server.Route("/down", {.status = 302,
                                    .headers = {{"Location", "http://127.0.0.1:" + std::to_string(server.Port()) + "/end"}}});
         },
         [&] { return WebRequestDesc{.url = server.Url("/down")}; }, "not an https address"},
        {"an announced body over the cap",
         [&] { server.Route("/big", {.body = std::string(5000, 'b')}); },
         [&] { return WebRequestDesc{.url = server.Url("/big"), .maxBytes = 4096}; }, "larger than 4096 bytes"},
        {"an unannounced body over the cap is cut off",
         [&] { server.Route("/stream", {.body = std::string(300000, 's'), .announceLength = false}); },
         [&] { return WebRequestDesc{.url = server.Url("/stream"), .maxBytes = 4096}; }, "larger than 4096 bytes"},
        {"a body just at the cap", [&] { server.Route("/exact", {.body = std::string(4096, 'e')}); },
         [&] { return WebRequestDesc{.url = server.Url("/exact"), .maxBytes = 4096}; }, ""},
        {"a slow server times out", [&] { server.Route("/slow", {.body = "late", .delaySeconds = 5.0f}); },
         [&] { return WebRequestDesc{.url = server.Url("/slow"), .totalTimeoutSeconds = 0.5f}; }, "timed out"},
        {"an error status", [] {}, [&] { return WebRequestDesc{.url = server.Url("/nothing-here")}; }, "HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.route();
        const auto request = Fetch(c.desc());
        if (c.error.empty()) {
            EXPECT_FALSE(request->Failed()) << request->Error();
        } else {
            EXPECT_TRUE(request->Failed());
            EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
            EXPECT_TRUE(request->Bytes().empty());
        }
    }
}

TEST_F(WebRequestTest, OtherAddressesAreRefusedBeforeAnyConnection) {
    for (const std::string& url : {std::string("http://127.0.0.1:") + std::to_string(server.Port()) + "/end",
                                  std::string("ftp://127.0.0.1/x"), std::string("file:///etc/passwd"), std::string(""),
                                  std::string("https://"), std::string("https:///path"), server.Url("/a b"),
                                  std::string("-https://127.0.0.1/")}) {
        SCOPED_TRACE(url);
        const auto request = WebRequest::Get({.url = url});
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->Failed());
    }
    EXPECT_EQ(server.Hits("/end"), 0);
}

TEST_F(WebRequestTest, ServerWithoutTrustedCertificateIsRefused) {
    server.Route("/file", {.body = "secret"});
    WebRequest::SetExtraTrustedCertificates({});
    const auto request = Fetch({.url = server.Url("/file")});
    EXPECT_TRUE(request->Failed());
    EXPECT_TRUE(request->Bytes().empty());
}

TEST_F(WebRequestTest, CredentialsInAnAddressNeverReachTheErrorText) {
    const std::string url = "https://someone:hunter2@127.0.0.1:" + std::to_string(server.Port()) + "/missing?token=abc";
    const auto request = Fetch({.url = url});
    ASSERT_TRUE(request->Failed());
    EXPECT_EQ(request->Error().find("hunter2"), std::string::npos);
    EXPECT_EQ(request->Error().find("abc"), std::string::npos);
}

TEST_F(WebRequestTest, RequestsLeftRunningEndWithTheRuntime) {
    server.Route("/slow", {.body = "late", .delaySeconds = 5.0f});
    const auto request = WebRequest::Get({.url = server.Url("/slow")});
    Frames(2);
    runtime.reset();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Failed());
    Restart();
}

TEST(LoggedAddressTest, KeepsNoCredentialOrQuery) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:pass@example.com/icons/a.png?sig=123#frag", "https://example.com/icons/a.png"},
        {"https://example.com:8443/x", "https://example.com:8443/x"},
        {"https://a@b@example.com", "https://example.com"},
        {"https://example.com/p@th", "https://example.com/p@th"},
        {"not a url\n", "not a url?"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(engine::AddressForLog(url), shown) << url;
}

}  // namespace
