/*
 * Checks a vehicle selection screen inside a scene assembled by hand. Register gives the runtime a
 * showroom scene whose build callback, Build, creates the services, the models, the panels and a
 * specification asset, and wires them to a screen that stays hidden. Open stores the current
 * vehicle, loads that scene and shows the screen; the tests then call its methods and look at
 * models, arrows, texts and preferences. A test that restarts the runtime calls Register again
 * before it opens the screen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ads/Data_Nal.h"
#include "game/frontend/CustomizationManager.h"
#include "game/frontend/VehicleSelection.h"
#include "tests/game/frontend/MenuTestScene.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

constexpr int kVehicles = 4;
constexpr float kUp = 0.25f;

class VehicleScreenTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Register();
    }
    void Register() {
        // The callback holds this fixture, so each load refills screen and models with the objects
        // of the newest scene.
        Rt().scenes.Register({.name = "Showroom", .buildIndex = 1, .build = [this](engine::Scene&) { Build(); }});
        for (const char* name : {"CityDay", "CityNight"})
            Rt().scenes.Register({.name = name, .buildIndex = -1, .build = [](engine::Scene&) {}});
    }
    void Build() {
        SceneObject::Create("DatabaseManager").AddComponent<game::DatabaseManager>();
        SceneObject::Create("Ads").AddComponent<game::Data_Nal>();
        SceneObject& root = SceneObject::Create("Vehicles");
        // Hidden while it is wired. Open shows it after the last field is set, so the screen never
        // becomes active half filled.
        root.SetActive(false);
        auto& s = root.AddComponent<game::VehicleSelection>();
        screen = s;
        models.clear();
        for (int i = 0; i < kVehicles; ++i) {
            SceneObject& model = SceneObject::Create("Model" + std::to_string(i));
            // The order of the children matters: Lift reads child 1, and this one only takes place
            // 0.
            model.CreateChild("Body");
            model.CreateChild("Lifted");
            model.SetActive(false);
            models.emplace_back(model);
        }
        s.vehicles = models;
        s.upVal = kUp;
        s.selectButton = menutest::Child(root, "Select", false);
        s.nextButton = menutest::Child(root, "Next");
        s.prevButton = menutest::Child(root, "Previous");
        s.coinsText = root.CreateChild("Coins").AddComponent<engine::Text>();
        s.modeSelectionPanel = SceneObject::Create("Modes");
        s.modeSelectionPanel->SetActive(false);
        s.storePanel = SceneObject::Create("Store");
        s.storePanel->SetActive(false);
        SceneObject& specs = root.CreateChild("Specs");
        auto& manager = specs.AddComponent<game::CustomizationManager>();
        // The figures grow with the index so that expected bars can be worked out: vehicle 1 has
        // HP 90 * 2 = 180, power 45 * 2 = 90 and weight 500 * 2 = 1000.
        auto asset = std::make_shared<game::VehicleSpecification>();
        for (int i = 0; i < kVehicles; ++i)
            asset->vehicleSpecs.push_back({.VehicleType = "Taxi " + std::to_string(i), .HP = 90 * (i + 1),
                                           .Power = 45.0f * static_cast<float>(i + 1), .TransmissionType = "Chain",
                                           .Weight = 500 * (i + 1)});
        manager.vehicleSpecification = asset;
        manager.HP_Name = specs.CreateChild("Name").AddComponent<engine::Text>();
        manager.HP_Text = specs.CreateChild("Hp").AddComponent<engine::Image>();
        manager.PowerText = specs.CreateChild("Power").AddComponent<engine::Image>();
        manager.CarWeight = specs.CreateChild("Weight").AddComponent<engine::Image>();
        s.specsBar = specs;
        s.customManager = manager;
        // Index 0 is the day picture and index 1 the night one, matching the numbers given to
        // SelectEnvironment.
        s.Envs = {"day", "night"};
        s.SelectedEnv = root.CreateChild("Chosen").AddComponent<engine::Image>();
    }
    void Open(int current = 0) {
        // Written before the scene loads, so that the screen comes up on this vehicle.
        engine::Prefs().SetInt("CurrentVehicle", current);
        Rt().scenes.LoadNow("Showroom");
        screen->Object().SetActive(true);
        Frames(1);
    }
    // The live choice, which browsing changes at once. The CurrentVehicle preference follows only
    // on Continue.
    int Current() { return game::DatabaseManager::instance->currentVehicle; }
    bool Shown(int model) { return models[static_cast<std::size_t>(model)]->ActiveSelf(); }
    // The height of the model's second child relative to the model, which starts at 0 and rises as
    // the model is shown.
    float Lift(int model) {
        return models[static_cast<std::size_t>(model)]->transform.Child(1).LocalPosition().y;
    }

    Ref<game::VehicleSelection> screen;
    std::vector<Ref<SceneObject>> models;
};

TEST_F(VehicleScreenTest, TheArrowsAtEachEndOfTheRow) {
    Open(0);
    EXPECT_FALSE(screen->prevButton->ActiveSelf());
    EXPECT_TRUE(screen->nextButton->ActiveSelf());
    Restart();
    Register();
    Open(kVehicles - 1);
    EXPECT_TRUE(screen->prevButton->ActiveSelf());
    EXPECT_FALSE(screen->nextButton->ActiveSelf());
    EXPECT_TRUE(Shown(kVehicles - 1));
}

TEST_F(VehicleScreenTest, BrowsingShowsOneModelAndLiftsItEachTime) {
    Open(0);
    EXPECT_TRUE(Shown(0));
    screen->Next();
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(screen->prevButton->ActiveSelf());
    EXPECT_FLOAT_EQ(Lift(1), kUp);
    screen->Next();
    screen->Previous();
    EXPECT_EQ(Current(), 1);
    // Model 1 has now been shown twice, first coming from 0 and then back from 2. The lifts add up
    // to 2 * 0.25 = 0.5; nothing lowers the child again when the model is hidden.
    EXPECT_FLOAT_EQ(Lift(1), 2.0f * kUp);
    EXPECT_EQ(screen->currentCarchild.Get(), &models[1]->transform.Child(1).Object());
    screen->Previous();
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(screen->prevButton->ActiveSelf());
    // Nothing past either end.
    screen->Previous();
    EXPECT_EQ(Current(), 0);
    // Three presses are enough to get from 0 to the last vehicle, so the other three of these six
    // must change nothing.
    for (int i = 0; i < kVehicles + 2; ++i) screen->Next();
    EXPECT_EQ(Current(), kVehicles - 1);
    EXPECT_FALSE(screen->nextButton->ActiveSelf());
}

TEST_F(VehicleScreenTest, OpeningOnAFreshInstallUnlocksEveryTaxi) {
    Open(0);
    for (int i = 0; i < kVehicles; ++i) {
        // The test writes no such key itself, so these values come from opening the screen.
        EXPECT_EQ(engine::Prefs().GetInt("Vehicle" + std::to_string(i)), 1) << i;
        EXPECT_TRUE(screen->vehiclesUnlocked[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(engine::Prefs().GetInt("Achievement2Available"), 1);
    EXPECT_TRUE(screen->selectButton->ActiveSelf());
}

TEST_F(VehicleScreenTest, OnlyContinueStoresTheBrowsedTaxi) {
    Open(0);
    screen->Next();
    screen->Next();
    // After two presses the live index is 2 while the stored one is still what Open wrote.
    EXPECT_EQ(engine::Prefs().GetInt("CurrentVehicle"), 0);
    EXPECT_EQ(Current(), 2);
    screen->Continue();
    EXPECT_EQ(engine::Prefs().GetInt("CurrentVehicle"), 2);
}

TEST_F(VehicleScreenTest, TheSpecificationBarsShowTheTaxiOnDisplay) {
    Open(1);
    auto* manager = screen->customManager.Get();
    EXPECT_EQ(manager->HP_Name->text, "Taxi 1");
    // Each bar shows a share of its own full value. Vehicle 1 gets 180 / 900, 90 / 450 and 1000 /
    // 5000, which all come to 0.2.
    EXPECT_FLOAT_EQ(manager->HP_Text->FillAmount(), 180.0f / 900.0f);
    EXPECT_FLOAT_EQ(manager->PowerText->FillAmount(), 90.0f / 450.0f);
    EXPECT_FLOAT_EQ(manager->CarWeight->FillAmount(), 1000.0f / 5000.0f);
    screen->Next();
    EXPECT_EQ(manager->HP_Name->text, "Taxi 2");
}

TEST_F(VehicleScreenTest, EnvironmentChoices) {
    struct Case {
        int number;
        const char* scene;
        bool night;
        const char* picture;
    };
    // Night comes first, so the day case after it has to switch the static flag and the picture
    // back. The last case has no entry in Envs and ends up as day.
    const Case cases[] = {{1, "CityNight", true, "night"}, {0, "CityDay", false, "day"}, {5, "CityDay", false, "day"}};
    Open(0);
    for (const Case& c : cases) {
        screen->SelectEnvironment(c.number);
        EXPECT_EQ(game::VehicleSelection::CurrentEnvName, c.scene) << c.number;
        EXPECT_EQ(game::VehicleSelection::nightenv, c.night) << c.number;
        EXPECT_EQ(screen->SelectedEnv->sprite, c.picture) << c.number;
    }
    screen->SelectEnvironment(1);
    screen->EnvironmentSelect();
    // Loading takes some frames after the request. The limit of twenty lets the test fail instead
    // of hanging if the scene never arrives.
    for (int i = 0; i < 20 && !Rt().scenes.IsLoaded("CityNight"); ++i) Frames(1);
    EXPECT_TRUE(Rt().scenes.IsLoaded("CityNight"));
    // The choice is static, so it can still be read once the showroom has been replaced.
    EXPECT_TRUE(game::VehicleSelection::nightenv);
}

TEST_F(VehicleScreenTest, CoinsForAVideo) {
    Open(0);
    // Set after the screen has opened, so 250 + 1000 = 1250 shows that the reward is added to the
    // stored amount, not to one remembered from the opening.
    engine::Prefs().SetInt("Coins", 250);
    screen->WatchVideoToGetCoins();
    EXPECT_EQ(game::Data_Nal::AdType, 2);
    game::Data_Nal::RewardedAdWatched();
    EXPECT_EQ(engine::Prefs().GetInt("Coins"), 1250);
    EXPECT_EQ(screen->coinsText->text, "1250");
}

TEST_F(VehicleScreenTest, BackStoreAndTheSpecificationPanel) {
    Open(0);
    screen->OpenStore();
    EXPECT_TRUE(screen->storePanel->ActiveSelf());
    screen->CloseSpecification();
    EXPECT_FALSE(screen->specsBar->ActiveSelf());
    screen->Back();
    EXPECT_FALSE(screen->Object().ActiveSelf());
    EXPECT_TRUE(screen->modeSelectionPanel->ActiveSelf());
}

TEST_F(VehicleScreenTest, UnlockingATaxiStoresItWhateverIsOnDisplay) {
    Open(0);
    // Vehicle 0 is on display while 3 is named, so the number passed in decides which key is
    // meant.
    screen->UnlockCurrentVehicle(3);
    EXPECT_EQ(engine::Prefs().GetInt("Vehicle3"), 1);
    EXPECT_TRUE(engine::Log::Contains("UnlockCurrentVehicle"));
}

}  // namespace
