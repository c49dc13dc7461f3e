#pragma once

#include <cstddef>
#include <filesystem>

#include "game/persistence/PlayerData.h"

namespace game {

// A vehicle record is some 170 bytes; anything past this is not one.
inline constexpr std::size_t kVehicleRecordMaxBytes = 64 * 1024;

// Whether the last part of a path may be a symbolic link to the file.
enum class RecordLinks { Refuse, Follow };

// What reading a record file gave.
struct VehicleRecordRead {
    PlayerDataRead record;
    bool missing = false;  // no file at the path: the usual case, not damage
};

// The record in the file at `path`, read only when it is a regular file of at most
// kVehicleRecordMaxBytes (a FIFO or device is refused without blocking on it); with
// RecordLinks::Refuse a symbolic link is refused too. The error line names no path.
VehicleRecordRead ReadVehicleRecordFile(const std::filesystem::path& path, RecordLinks links);

}  // namespace game
