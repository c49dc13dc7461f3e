#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One promoted application of a descriptor.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;

    // The line Print() writes: the title, the icon's address (without credentials) and the store identifier.
    std::string Describe() const;
    // Logs Describe() as an information line.
    void Print() const;
};

// A downloaded list of promoted applications with its version.
struct CrossPromoDescriptor {
    std::int32_t AppsCount = 0;  // always Items.size()
    std::int32_t Version = 0;
    std::vector<AppItem> Items;

    std::string Describe() const;
    void Print() const;
};

// Caps on a descriptor read from outside.
inline constexpr std::size_t kDescriptorMaxBytes = 256 * 1024;
inline constexpr int kDescriptorMaxDepth = 8;

// A descriptor, or why the text is not one.
struct DescriptorParse {
    std::optional<CrossPromoDescriptor> descriptor;
    std::string error;
};

// Reads `json`: an object with an integer "Version" within 32 bits and an array under
// "AppsList" + `platform` whose elements are objects with the texts "AppTitle", "IconUrl" and
// "Id". Anything else (a missing key, a wrong type, a fraction or a huge number, text past the
// size or nesting cap) is an error; never throws.
DescriptorParse ParseDescriptor(std::string_view json, std::string_view platform = "-Android");

// True for a store identifier that can go into a store page's address as it is: letters,
// digits, '.' and '_' only, and not empty.
bool IsPlainStoreId(std::string_view id);

}  // namespace game
