#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/persistence/PlayerData.h"

namespace engine {
class SceneObject;
}

namespace game {

class GamePlayScript;

// On the ride's vehicle: reads the saved vehicle record before the first frame and fits a
// copy of its rim to every wheel anchor; Add steps through the rim models.
class VehicleInfoGameplay : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> wheelTransforms;  // wheel anchors, holding nothing but the rim
    std::optional<PlayerData> playerData;                            // the record loaded, or none
    std::string fileName;                                            // in the data folder

    // The record in the data folder's file `fileName`, or none: when there is no file, when the
    // name is not a plain file name, or when the file is not one PlayerData record (one log line each).
    std::optional<PlayerData> LoadData();
    // The ride controller's RimNumber steps to the next rim model (after the last, back to the
    // first); the fitted rims give way to it on every wheel.
    void Add();
    // Destroys the first child of every wheel anchor at once: the fitted rim.
    void Delete();

    // True when `name` names a file inside a folder: not empty, no path separator, no "..".
    static bool IsPlainFileName(std::string_view name);

    void Start() override;

private:
    // A copy of rim template `rim` on every anchor, even anchors turned half round; when there is
    // no such template, one log line and no rims.
    void FitRims(int rim);
    GamePlayScript* Ride();
    void ReportMissing(const std::string& what);

    std::set<std::string> reported_;
};

}  // namespace game
