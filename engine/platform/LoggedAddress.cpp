/*
 * Rebuilds an address for logging from its scheme, host part and path, cutting at the separators
 * between them.
 */
#include "engine/platform/LoggedAddress.h"

#include <algorithm>

namespace engine {

std::string AddressForLog(std::string_view url) {
    std::string_view rest = url;
    std::string out;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        out = std::string(rest.substr(0, scheme + 3));
        rest.remove_prefix(scheme + 3);
    }
    // The search for '@' is kept to the part before the first '/', '?' or '#', so an '@' in the
    // path stays.
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    // The last '@' ends the user part: "a:b@c@host:80" leaves "host:80".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    out += authority;
    std::string_view path = rest.substr(authorityEnd);
    path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
    out += path;
    // Control bytes would break the line.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace engine
