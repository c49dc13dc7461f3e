// Any bytes through the JSON reader and the promotion descriptor over it. Besides crashes and
// sanitizer reports it aborts when a result is both or neither a descriptor and an error, or
// when a descriptor's count disagrees with its entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/promo/CrossPromoDescriptor.h"
#include "packages/json_reader/JsonReader.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "descriptor fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const packages::json::Parse read = packages::json::Read(text, {.maxBytes = 1 << 20, .maxDepth = 4});
    Check(read.root.has_value() == read.error.empty(), "a JSON result that is both or neither a document and an error");

    const game::DescriptorParse parsed = game::ParseDescriptor(text);
    Check(parsed.descriptor.has_value() == parsed.error.empty(), "a result that is both or neither a descriptor and an error");
    if (!parsed.descriptor) return 0;
    const game::CrossPromoDescriptor& d = *parsed.descriptor;
    Check(d.AppsCount >= 0 && static_cast<std::size_t>(d.AppsCount) == d.Items.size(), "a count that is not the entries'");
    for (const game::AppItem& item : d.Items) {
        const std::string line = item.Describe();
        // The icon's address as logged never carries what came after an '@' in its authority.
        Check(line.size() <= item.AppTitle.size() + item.IconUrl.size() + item.Id.size() + 64, "a log line longer than its parts");
        (void)game::IsPlainStoreId(item.Id);
    }
    (void)d.Describe();
    return 0;
}
