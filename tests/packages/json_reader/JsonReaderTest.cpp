/*
 * Feeds short JSON texts to the reader and checks both outcomes: a tree of nodes under root, or no
 * root and a message in error. Objects keep their keys in written order and are searched by name.
 */
#include "packages/json_reader/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace json = packages::json;

TEST(JsonReaderTest, ReadsPlainValuesInOrder) {
    const json::Parse read = json::Read(R"({"b": [1, -2, 2.5, 18446744073709551615], "a": "x\u00e9", "c": true, "d": null})");
    ASSERT_TRUE(read.root) << read.error;
    const json::Node& root = *read.root;
    ASSERT_EQ(root.keys.size(), 4u);
    EXPECT_EQ(root.keys[0], "b");  // the document's order, not sorted
    const json::Node* list = root.Member("b");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items.size(), 4u);
    EXPECT_EQ(list->items[0].kind, json::Node::Kind::Integer);
    EXPECT_EQ(list->items[1].integer, -2);
    EXPECT_EQ(list->items[2].kind, json::Node::Kind::Number);
    // Past 64 signed bits it is no whole number any more.
    EXPECT_EQ(list->items[3].kind, json::Node::Kind::Number);
    // The escape comes out as the two UTF-8 bytes of that character.
    EXPECT_EQ(root.Member("a")->text, "x\xc3\xa9");
    EXPECT_TRUE(root.Member("c")->boolean);
    EXPECT_EQ(root.Member("d")->kind, json::Node::Kind::Null);
    EXPECT_EQ(root.Member("missing"), nullptr);
    // Asking a list for a member gives null, just as a missing key does.
    EXPECT_EQ(list->Member("b"), nullptr);
}

TEST(JsonReaderTest, RefusesWhatIsNotOneSmallShallowDocument) {
    const std::string deep = std::string(17, '[') + std::string(17, ']');
    // One level too many tests the limit itself; this depth could exhaust the stack of a reader
    // that recursed without one.
    const std::string deepest = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string text;
        // A fragment of the expected message. An empty one is found in any text, so those cases
        // rely on the separate check that a message exists.
        std::string error;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"trailing garbage", "{} x", ""},
        {"two documents", "{} {}", ""},
        {"unterminated", R"({"a": [1, 2)", ""},
        {"broken UTF-8", "\"\xff\xfe\"", ""},
        {"too deep", deep, "nested deeper than 16"},
        {"far too deep", std::string(deepest), "nested deeper than 16"},
        {"too long", "\"" + std::string(300 * 1024, 'a') + "\"", "longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json::Parse read = json::Read(c.text);
        EXPECT_FALSE(read.root);
        EXPECT_FALSE(read.error.empty());
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
    // Sixteen levels are allowed.
    EXPECT_TRUE(json::Read(std::string(16, '[') + std::string(16, ']')).root);
}

}  // namespace
