#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages::json {

// One value of a JSON document, as plain data.
struct Node {
    enum class Kind { Null, Bool, Integer, Number, Text, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;  // Integer: a whole number written without fraction or exponent, within 64 bits
    double number = 0.0;       // Integer and Number
    std::string text;
    std::vector<Node> items;        // Array, in order; Object: the members' values
    std::vector<std::string> keys;  // Object: the members' names, in order, one per item

    // The member called `key` of an object; null when there is none (or this is no object).
    const Node* Member(std::string_view key) const;
};

struct Limits {
    std::size_t maxBytes = 256 * 1024;
    int maxDepth = 16;  // arrays and objects inside each other
};

struct Parse {
    std::optional<Node> root;
    std::string error;  // empty when `root` holds the document
};

// Reads `text` as one JSON document: refused when it is longer than `limits.maxBytes`, nests
// deeper than `limits.maxDepth`, is not well-formed UTF-8 JSON, or has anything after it.
// Never throws.
Parse Read(std::string_view text, const Limits& limits = {});

}  // namespace packages::json
