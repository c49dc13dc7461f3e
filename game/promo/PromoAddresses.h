#pragma once

#include <string>

namespace game {

// Where the promotion panels find their descriptors and send their clicks: settings of the
// build. An empty descriptor address (the default) downloads nothing; a panel then shows
// only what an earlier build with an address left in its cache.
struct PromoAddresses {
    static const std::string selfCrossPromoUrl;
    static const std::string gameLink2Url;
    static const std::string gameLink3Url;
    static const std::string iconLinkUrl;
    // The store page of a promoted game is this prefix and its identifier.
    static const std::string storePagePrefix;
};

}  // namespace game
