/*
 * Turns downloaded or cached JSON text into a list of promoted applications, or into one error
 * text naming the first thing found wrong. ParseDescriptor checks the document from the outside
 * in: the root, the version, the platform's list, then each entry. Identifiers are only checked
 * for being text there; whether one may go into an address is a separate question, answered by
 * IsPlainStoreId.
 */
#include "game/promo/CrossPromoDescriptor.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/LoggedAddress.h"
#include "packages/json_reader/JsonReader.h"

namespace game {
namespace {

using packages::json::Node;

DescriptorParse Fail(std::string why) { return {std::nullopt, std::move(why)}; }

// Null stands for both an absent key and a value of another kind. The pointer leads into the node
// tree, so it must not outlive the parse result.
const std::string* TextMember(const Node& node, std::string_view key) {
    const Node* value = node.Member(key);
    return value != nullptr && value->kind == Node::Kind::Text ? &value->text : nullptr;
}

}  // namespace

std::string AppItem::Describe() const {
    return "Title: " + AppTitle + ", icon url: " + engine::AddressForLog(IconUrl) + ", id: " + Id;
}

void AppItem::Print() const { engine::Log::Info("promo", Describe()); }

std::string CrossPromoDescriptor::Describe() const {
    return "Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount);
}

void CrossPromoDescriptor::Print() const { engine::Log::Info("promo", Describe()); }

DescriptorParse ParseDescriptor(std::string_view json, std::string_view platform) {
    const packages::json::Parse read =
        packages::json::Read(json, {.maxBytes = kDescriptorMaxBytes, .maxDepth = kDescriptorMaxDepth});
    if (!read.root) return Fail(read.error);
    const Node& root = *read.root;
    if (root.kind != Node::Kind::Object) return Fail("the document is not an object");
    const Node* version = root.Member("Version");
    if (version == nullptr) return Fail("no \"Version\"");
    // The range is checked before the cast below: 2147483647 is accepted, 2147483648 is an error
    // rather than a wrapped negative version.
    if (version->kind != Node::Kind::Integer || version->integer < std::numeric_limits<std::int32_t>::min() ||
        version->integer > std::numeric_limits<std::int32_t>::max())
        return Fail("\"Version\" is not a 32-bit whole number");
    // The default platform gives the key "AppsList-Android"; a list for another platform in the
    // same document is not looked at.
    const std::string listKey = "AppsList" + std::string(platform);
    const Node* list = root.Member(listKey);
    if (list == nullptr) return Fail("no \"" + listKey + "\"");
    if (list->kind != Node::Kind::Array) return Fail("\"" + listKey + "\" is not an array");
    // Keeps the cast to AppsCount from losing anything, so the count and Items.size() agree.
    if (list->items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail("\"" + listKey + "\" is too long");

    CrossPromoDescriptor descriptor;
    descriptor.Version = static_cast<std::int32_t>(version->integer);
    descriptor.AppsCount = static_cast<std::int32_t>(list->items.size());
    descriptor.Items.reserve(list->items.size());
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        const Node& node = list->items[i];
        const std::string where = "entry " + std::to_string(i);
        if (node.kind != Node::Kind::Object) return Fail(where + " is not an object");
        AppItem item;
        // The pairs point at the fields of this round's item. One absent or non-text field rejects
        // the whole document, so a caller does not get a shortened list whose indexes have moved.
        for (auto [key, field] : {std::pair{"AppTitle", &item.AppTitle}, std::pair{"IconUrl", &item.IconUrl},
                                  std::pair{"Id", &item.Id}}) {
            const std::string* text = TextMember(node, key);
            if (text == nullptr) return Fail(where + " has no text \"" + key + "\"");
            *field = *text;
        }
        descriptor.Items.push_back(std::move(item));
    }
    return {std::move(descriptor), {}};
}

// "com.example.game" passes; "game&x=1" stops at '&'. The ranges are compared directly, so the
// locale plays no part and bytes outside ASCII are refused.
bool IsPlainStoreId(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '_') return false;
    }
    return true;
}

}  // namespace game
