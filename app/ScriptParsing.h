#pragma once

// Inside app/ only: the small parsers and comparisons the script runner's commands share.

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace app::script {

// Seconds of game time: a day of frames is more than any script needs, and keeps the frame count in range.
inline constexpr double kLongestWait = 86400.0;

inline bool ParseDouble(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

inline bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

inline std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

inline bool Compare(double found, const std::string& op, double wanted) {
    if (op == "==") return found == wanted;
    if (op == "!=") return found != wanted;
    if (op == "<") return found < wanted;
    if (op == "<=") return found <= wanted;
    if (op == ">") return found > wanted;
    return found >= wanted;
}

inline bool CompareText(const std::string& found, const std::string& op, const std::string& wanted) {
    if (op == "==") return found == wanted;
    if (op == "!=") return found != wanted;
    if (op == "<") return found < wanted;
    if (op == "<=") return found <= wanted;
    if (op == ">") return found > wanted;
    return found >= wanted;
}

inline bool IsOperator(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}


}  // namespace app::script
