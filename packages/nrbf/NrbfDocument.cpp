/*
 * Packs numbers into primitive bits and back, and finds members by name and objects by id,
 * answering a miss with an empty result.
 */
#include "packages/nrbf/NrbfDocument.h"

#include <algorithm>

namespace packages::nrbf {

Primitive Primitive::Int32(std::int32_t value) {
    // Going through uint32 keeps the upper half zero: -1 is stored as 0xFFFFFFFF, not
    // sign-extended to 64 bits, which matters as equality compares `bits` whole.
    return {.type = PrimitiveType::Int32, .bits = static_cast<std::uint32_t>(value)};
}

Primitive Primitive::Int64(std::int64_t value) {
    return {.type = PrimitiveType::Int64, .bits = static_cast<std::uint64_t>(value)};
}

Primitive Primitive::Boolean(bool value) { return {.type = PrimitiveType::Boolean, .bits = value ? 1u : 0u}; }

std::optional<std::int32_t> Primitive::AsInt32() const {
    if (type != PrimitiveType::Int32) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

const Value* Object::Member(std::string_view name) const {
    if (!layout) return nullptr;
    const auto& names = layout->memberNames;
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return nullptr;
    const auto index = static_cast<std::size_t>(it - names.begin());
    // A value list shorter than the name list yields nullptr, not a read past its end.
    return index < values.size() ? &values[index] : nullptr;
}

const Object* Document::Find(std::int32_t id) const {
    const auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

}  // namespace packages::nrbf
