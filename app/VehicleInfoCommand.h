#pragma once

#include <filesystem>
#include <iosfwd>

namespace app {

// Reads the vehicle record in `file` as the ride does (a regular file within the record's size
// cap) and prints it to `out` as one JSON line, {"file_Name": ..., "currentRim": N,
// "currentTires": N}, returning 0; or prints "no record: REASON" to `err` and returns 1.
int PrintVehicleInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace app
