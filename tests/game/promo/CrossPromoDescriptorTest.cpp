#include "game/promo/CrossPromoDescriptor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::ParseDescriptor;

TEST(CrossPromoDescriptorTest, ReadsTheVersionAndThePlatformsEntriesInOrder) {
    const auto parsed = ParseDescriptor(R"({
        "Version": 7,
        "AppsList-iOS": [{"AppTitle": "Other", "IconUrl": "https://x/o.png", "Id": "other"}],
        "AppsList-Android": [
            {"AppTitle": "Bus Rush", "IconUrl": "https://cdn.example/bus.png", "Id": "com.maker.bus", "Extra": 1},
            {"AppTitle": "", "IconUrl": "", "Id": "com.maker.tram"}
        ]})");
    ASSERT_TRUE(parsed.descriptor) << parsed.error;
    const game::CrossPromoDescriptor& d = *parsed.descriptor;
    EXPECT_EQ(d.Version, 7);
    EXPECT_EQ(d.AppsCount, 2);
    ASSERT_EQ(d.Items.size(), 2u);
    EXPECT_EQ(d.Items[0].AppTitle, "Bus Rush");
    EXPECT_EQ(d.Items[0].IconUrl, "https://cdn.example/bus.png");
    EXPECT_EQ(d.Items[1].Id, "com.maker.tram");
    EXPECT_EQ(d.Describe(), "Version: 7, AppsCount: 2");
    EXPECT_EQ(d.Items[0].Describe(), "Title: Bus Rush, icon url: https://cdn.example/bus.png, id: com.maker.bus");

    // The log line never carries what an icon address holds for its server alone.
    const game::AppItem secret{"T", "https://user:hunter2@cdn.example/i.png?token=abc", "a.b"};
    EXPECT_EQ(secret.Describe(), "Title: T, icon url: https://cdn.example/i.png, id: a.b");

    const auto empty = ParseDescriptor(R"({"Version": -1, "AppsList-Android": []})");
    ASSERT_TRUE(empty.descriptor) << empty.error;
    EXPECT_EQ(empty.descriptor->AppsCount, 0);
}

TEST(CrossPromoDescriptorTest, WrongShapesAreErrorsNotExceptions) {
    const std::string item = R"({"AppTitle": "T", "IconUrl": "https://x/i.png", "Id": "a.b"})";
    auto doc = [&](const std::string& version, const std::string& list) {
        return "{\"Version\": " + version + ", \"AppsList-Android\": " + list + "}";
    };
    struct Case {
        const char* name;
        std::string json;
        std::string error;
    };
    const Case cases[] = {
        {"not JSON", "Version: 3", ""},
        {"an array at the top", "[" + item + "]", "not an object"},
        {"no version", R"({"AppsList-Android": []})", "no \"Version\""},
        {"a version in text", doc("\"3\"", "[]"), "32-bit"},
        {"a fractional version", doc("3.5", "[]"), "32-bit"},
        {"a version past 32 bits", doc("2147483648", "[]"), "32-bit"},
        {"a huge version", doc("1e400", "[]"), ""},
        {"a version past 64 bits", doc("99999999999999999999999", "[]"), "32-bit"},
        {"no list", R"({"Version": 1})", "no \"AppsList-Android\""},
        {"a list that is an object", doc("1", item), "not an array"},
        {"an entry that is a text", doc("1", "[\"a\"]"), "entry 0 is not an object"},
        {"an entry without an id", doc("1", "[" + item + R"(, {"AppTitle": "T", "IconUrl": "u"}])"), "entry 1 has no text \"Id\""},
        {"an id that is a number", doc("1", R"([{"AppTitle": "T", "IconUrl": "u", "Id": 5}])"), "\"Id\""},
        {"a null title", doc("1", R"([{"AppTitle": null, "IconUrl": "u", "Id": "a"}])"), "\"AppTitle\""},
        {"nested too deep", doc("1", "[[[[[[[[[[]]]]]]]]]]"), "nested deeper"},
        {"past the size cap", doc("1", "[\"" + std::string(300 * 1024, 'z') + "\"]"), "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ParseDescriptor(c.json);
        EXPECT_FALSE(parsed.descriptor);
        EXPECT_FALSE(parsed.error.empty());
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
    // 2^31 - 1 and -2^31 still fit.
    EXPECT_TRUE(ParseDescriptor(doc("2147483647", "[]")).descriptor);
    EXPECT_TRUE(ParseDescriptor(doc("-2147483648", "[]")).descriptor);
}

TEST(CrossPromoDescriptorTest, OnlyPlainStoreIdentifiersGoIntoAnAddress) {
    for (const char* id : {"com.maker.bus", "a", "A_b.9"}) EXPECT_TRUE(game::IsPlainStoreId(id)) << id;
    for (const char* id : {"", "com.maker.bus&referrer=x", "../x", "a b", "a/b", "a#b", "a?b", "a%20", "-a", "a\n",
                           "\xc3\xa9"})
        EXPECT_FALSE(game::IsPlainStoreId(id)) << id;
}

}  // namespace
