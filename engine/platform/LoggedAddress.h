#pragma once

#include <string>
#include <string_view>

namespace engine {

// `url` as a log line may show it: without a user name, password, query or fragment (where
// credentials and tokens travel), and with control bytes replaced so it cannot break the line.
std::string AddressForLog(std::string_view url);

}  // namespace engine
