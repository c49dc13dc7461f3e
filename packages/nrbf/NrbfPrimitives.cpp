/*
 * Answers two questions for both the reader and the writer: how many bytes a primitive type
 * occupies, and whether a text is a plain decimal number.
 */
#include "packages/nrbf/NrbfPrimitives.h"

namespace packages::nrbf {

std::size_t FixedSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

bool IsDecimalText(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    // Moves i past a run of digits and returns its length. "-12.5" gives 2, then 1 after the
    // point; "5." and ".5" each have an empty run and fail.
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (digits() == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    ++i;
    return digits() > 0 && i == text.size();
}

}  // namespace packages::nrbf
