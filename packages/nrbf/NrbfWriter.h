#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packages/nrbf/NrbfDocument.h"

namespace packages::nrbf {

// The stream's bytes, or none and one line saying what in the document could not be written.
struct WriteResult {
    std::vector<std::uint8_t> bytes{};
    std::string error{};  // empty when written
    bool Ok() const { return error.empty(); }
};

// Writes `document` as the platform's standard formatter would: the header, each library just
// before the first class that needs it, the root, strings where they are first used, other
// objects referenced and written after the root, a class seen before reused by id, the end.
// Objects the root does not reach are left out. Every value must fit its member's declared type.
WriteResult Write(const Document& document);

}  // namespace packages::nrbf
