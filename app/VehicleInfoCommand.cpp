#include "app/VehicleInfoCommand.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "game/persistence/VehicleRecordFile.h"

namespace app {

int PrintVehicleInfo(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    // The player names this file on purpose, so it may be a link to one; it is still only
    // read when it is a regular file.
    const game::VehicleRecordRead read = game::ReadVehicleRecordFile(file, game::RecordLinks::Follow);
    if (!read.record.data) {
        err << "no record: " << read.record.error << "\n";
        return 1;
    }
    const game::PlayerData& data = *read.record.data;
    const nlohmann::json name = data.file_Name ? nlohmann::json(*data.file_Name) : nlohmann::json(nullptr);
    // The record's member order, which a json object would sort away.
    out << "{\"file_Name\": " << name.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
        << ", \"currentRim\": " << data.currentRim << ", \"currentTires\": " << data.currentTires << "}\n";
    return 0;
}

}  // namespace app
