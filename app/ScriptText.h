#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A script is a few hundred lines; a file past this is not one.
inline constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

// Splits a script line into words; double quotes keep spaces, with \" and \\ inside.
// Empty when the quotes do not close.
std::optional<std::vector<std::string>> SplitScriptLine(std::string_view line);

// The lines of a script's text, without their line ends; a last line without one counts.
std::vector<std::string> SplitScriptText(std::string_view text);

}  // namespace app
