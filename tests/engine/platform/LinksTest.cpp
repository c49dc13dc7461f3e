#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Links.h"

namespace {

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Links::SetOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    void TearDown() override { engine::Links::SetOpener({}); }
    std::vector<std::string> opened;
};

TEST_F(LinksTest, OnlyWebAddressesReachTheOpener) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=com.pedicab", true},
        {"http://example.com/privacy", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"--help", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(engine::Links::Open(c.url), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    EXPECT_TRUE(engine::Log::Contains("not an http or https address"));
}

}  // namespace
