/*
 * Fits wheel rims to a vehicle from a saved record and swaps them on request. Start loads the
 * record and hands its rim number to FitRims; Add moves the ride controller's RimNumber on, clears
 * the anchors and goes through the same FitRims. The copies become children of the anchors and no
 * list of them is kept, so Delete finds a rim again as its anchor's first child.
 */
#include "game/persistence/VehicleInfoGameplay.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/DataFolder.h"
#include "game/persistence/VehicleRecordFile.h"
#include "game/ride/GamePlayScript.h"

namespace game {

bool VehicleInfoGameplay::IsPlainFileName(std::string_view name) {
    // The length 3 is given because the set of characters ends in a NUL, which a plain literal
    // would lose. Two dots are refused anywhere, so "a..b" fails as well as "..".
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<PlayerData> VehicleInfoGameplay::LoadData() {
    if (!IsPlainFileName(fileName)) {
        engine::Log::Error("persistence", "the vehicle record's file name \"" + fileName +
                                              "\" is not a plain file name; no record read");
        return std::nullopt;
    }
    const std::filesystem::path path =
        engine::DataFolder::Resolve(engine::Runtime::Current().DataFolder()) / fileName;
    // The data folder is ours: a link planted there could point anywhere.
    VehicleRecordRead read = ReadVehicleRecordFile(path, RecordLinks::Refuse);
    // Tested before the data, which is absent in this case too: having no file is logged as
    // information, a damaged one as an error.
    if (read.missing) {
        engine::Log::Info("persistence", "no vehicle record at " + path.string() + "; no rims fitted");
        return std::nullopt;
    }
    if (!read.record.data) {
        engine::Log::Error("persistence",
                           "vehicle record " + path.string() + " gives no record: " + read.record.error + "; no rims fitted");
        return std::nullopt;
    }
    // The move is spelled out because a member of a local is not moved from implicitly on return.
    return std::move(read.record.data);
}

void VehicleInfoGameplay::Start() {
    playerData = LoadData();
    if (playerData) FitRims(playerData->currentRim);
}

void VehicleInfoGameplay::Delete() {
    for (const engine::Ref<engine::SceneObject>& anchor : wheelTransforms) {
        if (anchor && anchor->transform.ChildCount() > 0)
            engine::SceneObject::DestroyImmediate(anchor->transform.Child(0).Object());
    }
}

void VehicleInfoGameplay::Add() {
    GamePlayScript* ride = Ride();
    if (ride == nullptr) return;
    const int count = static_cast<int>(ride->rimsPrefabs.size());
    if (count == 0) {
        ReportMissing("rim templates");
        return;
    }
    // Wraps after the last template; a number out of range (scene data) starts again at 0.
    ride->RimNumber = ride->RimNumber >= 0 && ride->RimNumber < count - 1 ? ride->RimNumber + 1 : 0;
    // FitRims only adds copies, so without this step every wheel would keep its old rim beside the
    // new one.
    Delete();
    FitRims(ride->RimNumber);
}

void VehicleInfoGameplay::FitRims(int rim) {
    GamePlayScript* ride = Ride();
    if (ride == nullptr) return;
    const int count = static_cast<int>(ride->rimsPrefabs.size());
    // The number can come straight from the record file, so it is checked while still signed,
    // before it becomes an index.
    if (rim < 0 || rim >= count) {
        engine::Log::Error("persistence", "the vehicle record asks for rim " + std::to_string(rim) + " but there are " +
                                              std::to_string(count) + " rim templates; no rims fitted");
        return;
    }
    const engine::Template& model = ride->rimsPrefabs[static_cast<std::size_t>(rim)];
    if (!model) {
        ReportMissing("rim template " + std::to_string(rim));
        return;
    }
    for (std::size_t i = 0; i < wheelTransforms.size(); ++i) {
        const engine::Ref<engine::SceneObject>& anchor = wheelTransforms[i];
        // An empty anchor still uses up its index, so the half turn of the later ones does not
        // shift.
        if (!anchor) {
            ReportMissing("wheel anchor " + std::to_string(i));
            continue;
        }
        engine::SceneObject& copy = model.InstantiateUnder(anchor->transform);
        copy.transform.SetLocalPosition(engine::Vec3(0.0f));
        copy.transform.SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Turns anchors 0, 2, 4 and so on. It must follow SetLocalRotation, which would wipe the
        // turn out.
        if (i % 2 == 0) copy.transform.Rotate(engine::Vec3(0.0f, 180.0f, 0.0f));
    }
}

GamePlayScript* VehicleInfoGameplay::Ride() {
    GamePlayScript* ride = GamePlayScript::_instance.Get();
    if (ride == nullptr) ReportMissing("ride controller");
    return ride;
}

void VehicleInfoGameplay::ReportMissing(const std::string& what) {
    // The set refuses a text it already holds, so repeated calls of Add log the same gap once per
    // object, while "rim template 2" and "rim template 3" get a line each.
    if (reported_.insert(what).second)
        engine::Log::Error("persistence", Object().Name() + ": no " + what + " in the scene data");
}

}  // namespace game
