#pragma once

#include <cstddef>
#include <string_view>

namespace packages::nrbf {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text);

// The byte count of the UTF-8 sequence that `lead` begins, or 0 when it begins none.
std::size_t Utf8SequenceLength(unsigned char lead);

}  // namespace packages::nrbf
