#pragma once

#include <cstddef>
#include <string_view>

#include "packages/nrbf/NrbfDocument.h"

namespace packages::nrbf {

// Bytes a fixed-size primitive takes; 0 for Char and Decimal, which carry their own length,
// and for the types no member may have.
std::size_t FixedSize(PrimitiveType type);

// The formatter writes a decimal as its invariant text: an optional minus, digits, an optional fraction.
bool IsDecimalText(std::string_view text);

}  // namespace packages::nrbf
