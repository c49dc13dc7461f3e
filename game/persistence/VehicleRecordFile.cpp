/*
 * Reads a vehicle record file under a size cap and turns the outcome into either a parsed record
 * or an error text, with a separate flag for a file that is not there.
 */
#include "game/persistence/VehicleRecordFile.h"

#include <string>
#include <vector>

#include "engine/platform/DataFile.h"

namespace game {

VehicleRecordRead ReadVehicleRecordFile(const std::filesystem::path& path, RecordLinks links) {
    // Non-blocking, so that a FIFO put where the record should be cannot hold the ride up.
    const engine::FileRead file = engine::ReadBoundedFile(
        path, kVehicleRecordMaxBytes, links == RecordLinks::Refuse ? engine::FileLinks::Refuse : engine::FileLinks::Follow);
    VehicleRecordRead read;
    switch (file.status) {
        // Only Good goes on to the parse below; the other cases return with their error text set.
        case engine::FileRead::Status::Good: break;
        case engine::FileRead::Status::Missing:
            read.record.error = file.reason;
            read.missing = true;
            return read;
        case engine::FileRead::Status::Refused: read.record.error = file.reason; return read;
        case engine::FileRead::Status::TooLarge:
            read.record.error = "it is " + std::to_string(file.size) + " bytes, more than the " +
                                std::to_string(kVehicleRecordMaxBytes) + " a record may have";
            return read;
    }
    const std::vector<std::uint8_t> bytes(file.bytes.begin(), file.bytes.end());
    // `missing` keeps its default of false here, so a file that fails to parse is not taken for an
    // absent one.
    return {.record = ReadPlayerData(bytes)};
}

}  // namespace game
