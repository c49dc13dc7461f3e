#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "packages/nrbf/NrbfDocument.h"

namespace packages::nrbf {

// Caps that keep a hostile stream from costing more than a small file should.
struct ReadLimits {
    std::size_t maxRecords = 4096;  // records of any kind, the header and end included
    int maxDepth = 32;              // objects written inside the members of other objects
};

// A whole document, or none and one line saying where and why the stream was refused.
struct ReadResult {
    std::optional<Document> document{};
    std::string error{};  // "byte N: what was wrong", empty when `document` is set
};

// Reads one stream as the platform's standard object formatter writes it: the header, library
// records, class records with member types (and their reuse by id), strings, primitives, null
// objects, member references and the end record. Anything else (arrays, method calls, records
// the format does not define, a truncated stream, a second root, bytes after the end) refuses
// the whole stream. Every length and count is checked against the bytes left before anything
// is allocated.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace packages::nrbf
