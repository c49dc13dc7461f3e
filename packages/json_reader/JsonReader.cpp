/*
 * Parses JSON text with nlohmann::json and copies the result into a tree of Nodes, so callers
 * handle no library types. Read checks the size, parses with a callback that enforces the depth
 * limit, and hands the finished tree to Convert. A refused text comes back with an empty root and
 * a message.
 */
#include "packages/json_reader/JsonReader.h"

#include <nlohmann/json.hpp>

namespace packages::json {
namespace {

// Thrown by the depth callback to leave the parser midway. It does not derive from std::exception,
// so Read needs a separate catch for it.
struct TooDeep {};

Node Convert(const nlohmann::ordered_json& j) {
    Node node;
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::boolean:
            node.kind = Node::Kind::Bool;
            node.boolean = j.get<bool>();
            break;
        case nlohmann::ordered_json::value_t::number_integer:
            node.kind = Node::Kind::Integer;
            node.integer = j.get<std::int64_t>();
            // Beyond 2^53 the double may be rounded, while `integer` stays exact.
            node.number = static_cast<double>(node.integer);
            break;
        // The parser stores whole numbers without a minus sign as unsigned, so 5 arrives here and
        // -5 in the case above. Values up to INT64_MAX still become Integer; 9223372036854775808
        // is one too large and becomes a Number, with `integer` left at 0.
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const auto value = j.get<std::uint64_t>();
            node.number = static_cast<double>(value);
            if (value <= static_cast<std::uint64_t>(INT64_MAX)) {
                node.kind = Node::Kind::Integer;
                node.integer = static_cast<std::int64_t>(value);
            } else {
                node.kind = Node::Kind::Number;
            }
            break;
        }
        case nlohmann::ordered_json::value_t::number_float:
            node.kind = Node::Kind::Number;
            node.number = j.get<double>();
            break;
        case nlohmann::ordered_json::value_t::string:
            node.kind = Node::Kind::Text;
            node.text = j.get<std::string>();
            break;
        case nlohmann::ordered_json::value_t::array:
            node.kind = Node::Kind::Array;
            node.items.reserve(j.size());
            for (const nlohmann::ordered_json& item : j) node.items.push_back(Convert(item));
            break;
        case nlohmann::ordered_json::value_t::object:
            node.kind = Node::Kind::Object;
            node.keys.reserve(j.size());
            node.items.reserve(j.size());
            // Name and value are appended together, so keys[i] belongs to items[i]; Member depends
            // on that.
            for (auto it = j.begin(); it != j.end(); ++it) {
                node.keys.push_back(it.key());
                node.items.push_back(Convert(it.value()));
            }
            break;
        // A JSON null ends here and keeps the Node's default kind, Null.
        default:
            break;
    }
    return node;
}

}  // namespace

// The result points into `items`, so it lasts only as long as this node and its items stay
// unchanged.
const Node* Node::Member(std::string_view key) const {
    if (kind != Kind::Object) return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

Parse Read(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes) return {std::nullopt, "longer than " + std::to_string(limits.maxBytes) + " bytes"};
    // Members keep the document's order. The depth is checked as the parser goes, so a deep document is never built; that also
    // keeps the conversion's recursion short.
    const int maxDepth = limits.maxDepth;
    const nlohmann::ordered_json::parser_callback_t depthLimit = [maxDepth](int depth, nlohmann::ordered_json::parse_event_t event,
                                                                    nlohmann::ordered_json&) {
        // `depth` counts the containers already open, so the outermost one starts at 0. With a
        // limit of 16, depths 0 to 15 pass and a seventeenth level throws. Returning false would
        // merely drop that value and parse on, not refuse the text.
        if ((event == nlohmann::ordered_json::parse_event_t::object_start ||
             event == nlohmann::ordered_json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep();
        return true;
    };
    nlohmann::ordered_json root;
    try {
        root = nlohmann::ordered_json::parse(text.begin(), text.end(), depthLimit);
    } catch (const TooDeep&) {
        return {std::nullopt, "nested deeper than " + std::to_string(maxDepth)};
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
    return {Convert(root), {}};
}

}  // namespace packages::json
