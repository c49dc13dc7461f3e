#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/MathUtil.h"
#include "game/persistence/VehicleInfoGameplay.h"
#include "game/ride/GamePlayScript.h"
#include "tests/packages/nrbf/NrbfTestSupport.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using game::VehicleInfoGameplay;
using nrbftest::Bytes;
using nrbftest::RecordBytes;

constexpr const char* kFileName = "vehicle_info.dat";

// A ride controller with three rim templates, and a vehicle with four wheel anchors, each
// placed and turned differently, carrying the component under test.
class VehicleInfoGameplayTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Rt().scenes.Register({.name = "Ride", .buildIndex = 1, .build = [this](engine::Scene&) { Build(); }});
    }

    void Build() {
        auto& ride = SceneObject::Create("GamePlay").AddComponent<game::GamePlayScript>();
        ride.SetEnabled(false);  // only its rim templates and RimNumber take part
        for (int k = 0; k < 3; ++k)
            ride.rimsPrefabs.emplace_back("Rim" + std::to_string(k), [](SceneObject& root) { root.CreateChild("Spokes"); });
        SceneObject& taxi = SceneObject::Create("Taxi");
        taxi.transform.SetPosition({10.0f, 0.0f, -4.0f});
        taxi.transform.SetRotation(engine::EulerDegrees(0.0f, 30.0f, 0.0f));
        auto& info = taxi.AddComponent<VehicleInfoGameplay>();
        info.fileName = fileName;
        for (int i = 0; i < 4; ++i) {
            SceneObject& anchor = taxi.CreateChild("Wheel" + std::to_string(i));
            anchor.transform.SetLocalPosition({i < 2 ? -0.5f : 0.5f, 0.3f, i % 2 == 0 ? 1.0f : -1.0f});
            anchor.transform.SetLocalRotation(engine::EulerDegrees(15.0f * static_cast<float>(i), 0.0f, 0.0f));
            info.wheelTransforms.push_back(anchor);
        }
        vehicle = info;
    }

    // Loads the ride and runs its first frame, before which the record is read.
    VehicleInfoGameplay& Ride() {
        Rt().scenes.Load("Ride");
        Frames(2);  // the load, then the scene's first frame
        return *vehicle;
    }

    void PutRecord(const Bytes& bytes, const std::string& name = kFileName) { nrbftest::WriteFile(dataFolder / name, bytes); }

    // The name of each anchor's one child, or "" for none, or "+" when it holds more.
    std::vector<std::string> Rims() const {
        std::vector<std::string> out;
        for (const auto& anchor : vehicle->wheelTransforms) {
            const int n = anchor->transform.ChildCount();
            out.push_back(n == 0 ? "" : n > 1 ? "+" : anchor->transform.Child(0).Object().Name());
        }
        return out;
    }

    static std::vector<engine::LogLine> PersistenceLines() {
        std::vector<engine::LogLine> out;
        for (const engine::LogLine& line : engine::Log::Snapshot())
            if (line.category == "persistence") out.push_back(line);
        return out;
    }

    // LoadData gives no record and writes exactly one error line containing `fragment`.
    void ExpectRefused(const std::string& what, const std::string& fragment) {
        engine::Log::Clear();
        EXPECT_FALSE(vehicle->LoadData()) << what;
        const std::vector<engine::LogLine> lines = PersistenceLines();
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error) << what;
        EXPECT_NE(lines[0].text.find(fragment), std::string::npos) << what << ": " << lines[0].text;
    }

    std::string fileName = kFileName;
    engine::Ref<VehicleInfoGameplay> vehicle;
};

TEST_F(VehicleInfoGameplayTest, FitsTheRecordsRimOnEveryWheelEvenOnesTurned) {
    PutRecord(RecordBytes("dotnet_rim2.dat"));
    VehicleInfoGameplay& info = Ride();
    ASSERT_TRUE(info.playerData);
    EXPECT_EQ(info.playerData->file_Name, "taxi");
    EXPECT_EQ(info.playerData->currentRim, 2);
    EXPECT_EQ(info.playerData->currentTires, 5);
    EXPECT_EQ(Rims(), (std::vector<std::string>{"Rim2", "Rim2", "Rim2", "Rim2"}));
    const engine::Quat halfTurn = engine::EulerDegrees(0.0f, 180.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        const engine::Transform& rim = info.wheelTransforms[static_cast<std::size_t>(i)]->transform.Child(0);
        EXPECT_LT(glm::length(rim.LocalPosition()), 1e-5f) << "anchor " << i;
        const engine::Quat expected = i % 2 == 0 ? halfTurn : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_GT(std::abs(glm::dot(rim.LocalRotation(), expected)), 1.0f - 1e-6f) << "anchor " << i;
    }
    EXPECT_TRUE(PersistenceLines().empty());
}

TEST_F(VehicleInfoGameplayTest, NoFileFitsNoRims) {
    VehicleInfoGameplay& info = Ride();
    EXPECT_FALSE(info.playerData);
    EXPECT_EQ(Rims(), (std::vector<std::string>{"", "", "", ""}));
    const std::vector<engine::LogLine> lines = PersistenceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_NE(lines[0].text.find("no vehicle record"), std::string::npos);
}

// The record is read, but names a rim no template has: indexing with it would crash.
TEST_F(VehicleInfoGameplayTest, ARimOutsideTheTemplatesFitsNoneWithOneLine) {
    for (const auto& [file, rim] : {std::pair{"writer_negative_rim.dat", "rim -1"}, std::pair{"writer_rim_past_end.dat", "rim 3"}}) {
        PutRecord(RecordBytes(file));
        engine::Log::Clear();
        VehicleInfoGameplay& info = Ride();
        EXPECT_TRUE(info.playerData) << file;
        EXPECT_EQ(Rims(), (std::vector<std::string>{"", "", "", ""})) << file;
        const std::vector<engine::LogLine> lines = PersistenceLines();
        ASSERT_EQ(lines.size(), 1u) << file;
        EXPECT_NE(lines[0].text.find(std::string(rim) + " but there are 3 rim templates"), std::string::npos) << lines[0].text;
    }
}

TEST_F(VehicleInfoGameplayTest, DamagedOrForeignRecordsGiveNoRecordAndOneLine) {
    Ride();
    const char* files[] = {"truncated_header.dat", "truncated_before_end.dat", "length_past_end.dat", "huge_count.dat",
                           "unknown_kind.dat", "array_record.dat", "trailing_garbage.dat", "second_root.dat",
                           "bad_utf8.dat", "reference_to_nothing.dat", "deep_nesting.dat", "many_records.dat",
                           "string_root.dat", "missing_member.dat", "other_member_type.dat", "dotnet_other_class.dat"};
    for (const char* file : files) {
        PutRecord(RecordBytes(file));
        ExpectRefused(file, "gives no record");
    }
    const Bytes whole = RecordBytes("dotnet_rim2.dat");
    for (std::size_t size = 0; size < whole.size(); ++size) {
        PutRecord(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        ExpectRefused("cut to " + std::to_string(size) + " bytes", "the stream ends");
    }
}

// The name is scene data, but it must stay a name in the data folder: each of these would
// otherwise reach a good record somewhere else.
TEST_F(VehicleInfoGameplayTest, AFileNameThatIsAPathIsRefused) {
    Ride();
    const Bytes good = RecordBytes("dotnet_rim2.dat");
    const std::string outside = dataFolder.filename().string() + "-outside.dat";
    nrbftest::WriteFile(dataFolder.parent_path() / outside, good);
    std::filesystem::create_directories(dataFolder / "sub");
    PutRecord(good, "sub/vehicle_info.dat");
    PutRecord(good, "sub\\vehicle_info.dat");
    PutRecord(good);
    for (const std::string& name : {"../" + outside, std::string("sub/vehicle_info.dat"), std::string("sub\\vehicle_info.dat"),
                                    (dataFolder / kFileName).string(), std::string(".."), std::string("")}) {
        vehicle->fileName = name;
        ExpectRefused("\"" + name + "\"", "is not a plain file name");
    }
    std::filesystem::remove(dataFolder.parent_path() / outside);
}

TEST_F(VehicleInfoGameplayTest, OnlyARegularFileWithinTheCapIsRead) {
    Ride();
    const Bytes good = RecordBytes("dotnet_rim2.dat");
    PutRecord(good, "real.dat");
    std::filesystem::create_symlink("real.dat", dataFolder / "link.dat");
    ASSERT_EQ(::mkfifo((dataFolder / "fifo.dat").c_str(), 0600), 0);
    std::filesystem::create_directories(dataFolder / "folder.dat");
    Bytes big = good;
    big.resize(64 * 1024 + 1);
    PutRecord(big, "big.dat");
    struct Case {
        const char* name;
        const char* reason;
    };
    // A FIFO would hold the ride up for ever if it were opened to block.
    for (const Case& c : {Case{"link.dat", "it is a symbolic link"}, Case{"fifo.dat", "it is not a regular file"},
                          Case{"folder.dat", "it is not a regular file"}, Case{"big.dat", "65537 bytes, more than the 65536"}}) {
        vehicle->fileName = c.name;
        ExpectRefused(c.name, c.reason);
    }
    vehicle->fileName = "real.dat";
    EXPECT_TRUE(vehicle->LoadData());
}

TEST_F(VehicleInfoGameplayTest, AddStepsToTheNextRimAndWrapsAfterTheLast) {
    PutRecord(RecordBytes("dotnet_rim2.dat"));
    VehicleInfoGameplay& info = Ride();
    game::GamePlayScript& ride = *game::GamePlayScript::_instance;
    ASSERT_EQ(ride.RimNumber, 0);
    const std::vector<std::string> expected[] = {{"Rim1", "Rim1", "Rim1", "Rim1"},
                                                 {"Rim2", "Rim2", "Rim2", "Rim2"},
                                                 {"Rim0", "Rim0", "Rim0", "Rim0"}};
    for (int step = 0; step < 3; ++step) {
        info.Add();
        EXPECT_EQ(ride.RimNumber, (step + 1) % 3);
        EXPECT_EQ(Rims(), expected[step]) << "step " << step;
    }
    const engine::Quat halfTurn = engine::EulerDegrees(0.0f, 180.0f, 0.0f);
    EXPECT_GT(std::abs(glm::dot(info.wheelTransforms[2]->transform.Child(0).LocalRotation(), halfTurn)), 1.0f - 1e-6f);

    ride.RimNumber = 7;  // scene data past the templates
    info.Add();
    EXPECT_EQ(ride.RimNumber, 0);
    EXPECT_EQ(Rims(), expected[2]);
}

}  // namespace
