#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/Autopilot.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "game/frontend/VehicleSelection.h"
#include "game/ride/SpawnHandler.h"
#include "packages/bike_physics/BicycleCamera.h"
#include "packages/spline_mover/PathManager.h"
#include "packages/spline_mover/SplineMove.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using packages::bike_physics::BicycleCamera;

constexpr float kFrame = 1.0f / 60.0f;

// A night ride in the real city and ride scenes, seeded, with the chase camera checked on
// every frame: its centre may not be inside any solid collider, the taxi's own included.
class ChaseCameraNightRideTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        folder_ = testsupport::MakeTempFolder("pedicab-night-camera");
        runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.seed = 11, .dataFolder = folder_});
        content::RegisterAll(*runtime_);
        runtime_->Prefs().SetInt("Mode", 1);  // career: customers to fetch, so the autopilot rides
        runtime_->scenes.LoadNow("CityNight");
        Run(1.0f);
        ASSERT_TRUE(game::VehicleSelection::nightenv);
        ASSERT_TRUE(BicycleCamera::instance);
        ASSERT_TRUE(game::SpawnHandler::Selected_Taxi);
    }
    void TearDown() override {
        runtime_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Runs `seconds` of frames, checking the camera after each; `each` runs before each frame.
    void Run(float seconds, const std::function<void()>& each = {}) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (each) each();
            runtime_->Frame(kFrame);
            CheckCamera();
        }
    }

    void CheckCamera() {
        const BicycleCamera* camera = BicycleCamera::instance.Get();
        if (!camera) return;
        ++checked_;
        // The camera's centre and a hand's breadth round it.
        const Vec3 at = camera->ObjectTransform().Position();
        const auto inside = engine::PhysicsWorld::Current().OverlapSphere(at, 0.15f, engine::kAllLayers,
                                                                          engine::TriggerQuery::Ignore);
        if (inside.empty()) return;
        if (firstInside_.empty()) {
            std::ostringstream s;
            s << "at " << runtime_->clock.time << " s the camera at (" << at.x << ", " << at.y << ", " << at.z
              << ") was inside";
            for (const auto& c : inside) s << " [" << c->Object().Name() << "]";
            firstInside_ = s.str();
        }
        ++insideFrames_;
    }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> runtime_;
    int checked_ = 0;
    int insideFrames_ = 0;
    std::string firstInside_;
};

TEST_F(ChaseCameraNightRideTest, NeverEntersABusThatStopsBehindTheTaxi) {
    // A bus on a straight stretch; the taxi stands in its lane a little ahead of it.
    packages::spline_mover::SplineMove* bus = nullptr;
    Vec3 stand{0.0f}, heading{0.0f};
    for (int tries = 0; tries < 600 && !bus; ++tries) {
        for (auto* mover : runtime_->FindObjectsOfType<packages::spline_mover::SplineMove>()) {
            const auto* path = mover->pathContainer.Get();
            if (!path || !mover->IsMoving()) continue;
            const float d = mover->Distance();
            if (d + 30.0f > path->Length()) continue;
            const Vec3 a = path->PointAtDistance(d + 2.0f), b = path->PointAtDistance(d + 16.0f),
                       c = path->PointAtDistance(d + 30.0f);
            const Vec3 ab = glm::normalize(b - a), bc = glm::normalize(c - b);
            if (glm::dot(ab, bc) < 0.999f) continue;
            bus = mover;
            stand = b;
            heading = ab;
            break;
        }
        if (!bus) Run(kFrame);
    }
    ASSERT_NE(bus, nullptr) << "no bus on a straight stretch";
    SceneObject& taxi = *game::SpawnHandler::Selected_Taxi;
    auto* body = taxi.GetComponent<engine::Rigidbody>();
    body->SetPosition(stand + Vec3(0.0f, 0.3f, 0.0f));
    body->SetRotation(engine::LookRotation(Vec3(heading.x, 0.0f, heading.z)));
    body->SetVelocity(Vec3(0.0f));
    BicycleCamera::instance->SnapToTarget();
    float nearest = 1e9f;
    Run(30.0f, [&] {
        const Vec3 gap = taxi.transform.Position() - bus->ObjectTransform().Position();
        nearest = std::min(nearest, glm::length(Vec3(gap.x, 0.0f, gap.z)));
    });
    // The bus came up behind and stood there, where the camera would rest.
    EXPECT_LT(nearest, 7.0f);
    EXPECT_EQ(insideFrames_, 0) << firstInside_;
}

TEST_F(ChaseCameraNightRideTest, NeverEntersAnythingOverARideThroughTheTraffic) {
    std::ostringstream out;
    app::Autopilot pilot(*runtime_, out);
    const SceneObject& taxi = *game::SpawnHandler::Selected_Taxi;
    Vec3 last = taxi.transform.Position();
    float ridden = 0.0f;
    // A minute: the camera once went into the bus behind some 25 s into a night ride.
    Run(60.0f, [&] {
        pilot.Step(kFrame);
        ridden += glm::length(taxi.transform.Position() - last);
        last = taxi.transform.Position();
    });
    EXPECT_GT(ridden, 100.0f) << "it rode through the streets";
    EXPECT_GT(checked_, 3500);
    EXPECT_EQ(insideFrames_, 0) << firstInside_;
}

}  // namespace
