/*
 * Checks what the vehicle's handler does with contacts, stations, destination paths and the end of
 * a drop-off. VehicleEventsFixture starts a career ride with 1000 coins, binds the handler and
 * body, and empties the sound records so that a test hears its own voices alone. The contact cases
 * hand OnContactBegin a contact built by hand, while the volume cases put a trigger box round the
 * vehicle and let physics steps report entering and leaving. The drop-off test calls OnTriggerStay
 * itself until the gauge is full and then lets time run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/sound/SoundManagerObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/CustomerData.h"
#include "game/passengers/RagdollScript.h"
#include "game/ride/FinalPoint.h"
#include "game/ride/PlayerTriggerHandler.h"
#include "game/ride/SpawnHandler.h"
#include "game/sound/SoundManager.h"
#include "packages/bike_physics/BicycleController.h"
#include "tests/game/ride/RideConditionScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::PlayerTriggerHandler;
using game::RagdollScript;

// None means nobody: Dress then adds no RagdollScript, and the contact cases leave the vehicle
// without a passenger.
enum class Person { None, Male, Female };

// A career ride with every display bound, the sound manager, and the vehicle's handler.
class VehicleEventsFixture : public ridetest::ConditionFixture {
protected:
    void SetUp() override {
        ConditionFixture::SetUp();
        // The instance is static and outlives a test, so it is cleared before a new manager is
        // built for this scene.
        game::SoundManager::instance = {};
        content::BuildSoundManager(SceneObject::Create("SoundManager"));
        // Stored before the ride starts, so that the gains expected in the cases rest on a known
        // volume.
        Store().SetFloat("SoundVol", 1.0f);
        StartCareerRide(1000);
        // One frame lets the vehicle's components start; the handler's rb is read below and must
        // be set by then.
        Frames(1);
        handler = Taxi().GetComponent<PlayerTriggerHandler>();
        ASSERT_NE(handler, nullptr);
        // The handler has started by now: it gets the stop gauge straight.
        SceneObject& gauge = SceneObject::Create("ParkingGauge");
        gauge.SetActive(false);
        handler->parkingImg = gauge.AddComponent<engine::Image>();
        body = handler->rb.Get();
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(game::SoundManager::instance);
        // Comes last in the set-up, because sounds played while the ride started would otherwise
        // show up in Voices.
        engine::AudioSystem::Current().NullOutput()->ClearRecords();
    }

    // Gives the object the component that tells a man from a woman. None has already returned, so
    // whatever is not Female here is Male.
    static void Dress(SceneObject& o, Person person) {
        if (person == Person::None) return;
        o.AddComponent<RagdollScript>()._customerType =
            person == Person::Female ? RagdollScript::CustomerType::female : RagdollScript::CustomerType::male;
    }

    // The voices played on the effects source since the set-up, as "clip@gain".
    static std::vector<std::string> Voices() {
        std::vector<std::string> out;
        for (const engine::PlayRecord& r : engine::AudioSystem::Current().NullOutput()->Records()) {
            // Sounds from other sources, such as an engine or music, are left out of the
            // comparison.
            if (r.source != "SoundManager/Effects") continue;
            char gain[16];
            // Two decimals make the gain comparable as text, so tiny float differences do not
            // matter.
            std::snprintf(gain, sizeof gain, "%.2f", static_cast<double>(r.gain));
            out.push_back(r.clip + "@" + gain);
        }
        return out;
    }

    // Both pointers belong to the scene, not to the fixture, and are valid once SetUp has asserted
    // them.
    PlayerTriggerHandler* handler = nullptr;
    engine::Rigidbody* body = nullptr;
};

// ---- contacts ----

struct ContactCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* tag;       // the other object's
    float speed;           // the vehicle's, on the controller's scale (metres per second x 2.7)
    Person aboard;         // the customer carried, if any
    Person other;          // who the other object is, if anyone
    bool crash;
    // Compared as a whole list in the order played: an extra voice, a missing one or a swapped
    // pair fails, and an empty list demands silence.
    std::vector<std::string> voices;
};

class ContactTest : public VehicleEventsFixture, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, TagSpeedAndPassengerDecideTheCrashAndTheVoices) {
    const ContactCase& c = GetParam();
    if (c.aboard != Person::None) {
        SceneObject& customer = SceneObject::Create("Carried");
        Dress(customer, c.aboard);
        // The passenger is put aboard by setting the handler's customer and the static flag, which
        // spares the test a full pick-up.
        handler->customer = customer;
        PlayerTriggerHandler::pickCustomer = true;
    }
    SceneObject& other = SceneObject::Create("Other");
    other.SetTag(c.tag);
    Dress(other, c.other);

    // The case gives the speed on the controller's scale, so it is divided by 2.7 to get metres
    // per second: 5.5 becomes about 2.04. The assertion below stops the test if the two scales no
    // longer agree.
    body->SetVelocity(Taxi().transform.Forward() * (c.speed / 2.7f));
    ASSERT_NEAR(handler->BikeControl->Speed(), c.speed, 0.01f);
    // Filled in by hand and passed on directly, so no collider has to meet another and the tag and
    // speed alone are under test.
    engine::Contact contact;
    contact.object = other;
    contact.tag = other.Tag();
    handler->OnContactBegin(contact);

    // One crash costs 10 coins, adds 0.05 damage and shows one popup; without a crash the three
    // stay as they were.
    EXPECT_EQ(Coins(), c.crash ? 990 : 1000);
    EXPECT_FLOAT_EQ(Ride().CarDamageValue, c.crash ? 0.05f : 0.0f);
    EXPECT_EQ(PopupCount(), c.crash ? 1 : 0);
    // The mood counts only the crashes with someone aboard.
    EXPECT_EQ(Ride().crashedCount, c.crash && c.aboard != Person::None ? 1 : 0);
    EXPECT_EQ(Voices(), c.voices);
}

using V = std::vector<std::string>;

// Rows come in pairs around the limits, 4.5 and 5.5 for vehicles, 14.5 and 15.5 for people and
// customers. A passenger cries out at gain 0.50 when a vehicle is hit hard enough, while a rider
// on the other vehicle screams at 0.12 even at speed 2. With both, the passenger is heard first.
// Hitting people crashes without a voice, even with someone aboard.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContactTest,
    ::testing::Values(
        ContactCase{"VehicleAboveFive", "Vehicle", 5.5f, Person::None, Person::None, true, V{}},
        ContactCase{"VehicleBelowFive", "Vehicle", 4.5f, Person::Male, Person::None, false, V{}},
        ContactCase{"VehicleWithAManAboard", "Vehicle", 5.5f, Person::Male, Person::None, true, V{"MaleCrazy@0.50"}},
        ContactCase{"VehicleWithAWomanAboard", "Vehicle", 12.0f, Person::Female, Person::None, true,
                    V{"FemaleCrazy@0.50"}},
        ContactCase{"VehicleWithARiderScreams", "Vehicle", 2.0f, Person::None, Person::Female, false,
                    V{"FemaleScream@0.12"}},
        ContactCase{"VehicleCrashWithARider", "Vehicle", 8.0f, Person::Female, Person::Male, true,
                    V{"FemaleCrazy@0.50", "MaleScream@0.12"}},
        // The ride's player vehicle is the bicycle, never a car of the vehicle-physics package.
        ContactCase{"BicycleNeverCounts", "Bcycle", 30.0f, Person::Male, Person::Male, false, V{}},
        ContactCase{"PeopleAboveFifteen", "People", 15.5f, Person::Male, Person::Male, true, V{}},
        ContactCase{"PeopleBelowFifteen", "People", 14.5f, Person::None, Person::None, false, V{}},
        ContactCase{"CustomerAboveFifteen", "Customer", 15.5f, Person::None, Person::Female, true, V{}},
        ContactCase{"CustomerBelowFifteen", "Customer", 14.5f, Person::Female, Person::None, false, V{}},
        ContactCase{"AnyOtherTag", "Traffic", 40.0f, Person::Male, Person::Male, false, V{}}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- volumes the vehicle rides into and out of ----

// A static volume round the vehicle, so that the physics step reports it.
class VolumeTest : public VehicleEventsFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since it loads the ride whose vehicle gets the
        // collider.
        VehicleEventsFixture::SetUp();
        // The test vehicle has no frame of its own for the volumes to meet.
        Taxi().AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = Vec3(0.6f, 1.0f, 1.8f), .center = Vec3(0.0f, 0.8f, 0.0f)});
    }
    // The box is 8 metres wide and centred on the vehicle, so the two overlap from the start and
    // entering is reported without riding. As a trigger it does not push the vehicle away.
    SceneObject& VolumeAroundTheVehicle(const char* tag) {
        SceneObject& v = SceneObject::Create(std::string(tag) + "Volume");
        v.SetTag(tag);
        v.transform.SetPosition(Taxi().transform.Position());
        v.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(8.0f), .isTrigger = true});
        return v;
    }
    // The box reaches 4 metres from its centre, so a jump of 60 is well outside. The steps
    // afterwards let the physics report the exit.
    void RideOut() {
        body->SetPosition(Taxi().transform.Position() + Vec3(60.0f, 0.0f, 0.0f));
        Frames(3, 0.02f);
    }
};

// One visit to a station. Panels are given by name because the table is built before a ride, and
// with it the panels, exists.
struct StationCase {
    const char* name;
    const char* tag;
    float damage;
    float fuel;
    const char* shown;   // the panel entering opens
    const char* hidden;  // the panel that stays closed
    const char* price;   // on the offer, "" for a notice
};

class StationTest : public VolumeTest, public ::testing::WithParamInterface<StationCase> {
protected:
    // Turns a name from the table into the loaded ride's panel. A name that matches none of the
    // three gives the full-tank notice.
    engine::Ref<SceneObject> Panel(const std::string& name) {
        if (name == "DemagePanel") return Ride().DemagePanel;
        if (name == "CarUptoDatePanel") return Ride().CarUptoDatePanel;
        if (name == "FuelPanel") return Ride().FuelPanel;
        return Ride().FullFuelPanel;
    }
};

TEST_P(StationTest, EnteringOpensTheOfferOrTheNoticeAndLeavingClosesTheOffer) {
    const StationCase& c = GetParam();
    // Damage and fuel are set before the volume exists, because entering decides between offer and
    // notice by them.
    Ride().CarDamageValue = c.damage;
    Fuel() = c.fuel;
    VolumeAroundTheVehicle(c.tag);
    Frames(3, 0.02f);
    EXPECT_TRUE(Shown(Panel(c.shown)));
    EXPECT_FALSE(Shown(Panel(c.hidden)));
    // An empty price marks a notice. It has no price label to compare, and whether it closes on
    // leaving is not checked.
    const bool offer = std::string(c.price).size() > 0;
    if (offer) {
        const auto& label = std::string(c.tag) == "GasStation" ? Ride().fuelPrice : Ride().repairPrice;
        EXPECT_EQ(label->text, c.price);
    }
    RideOut();
    if (offer) {
        EXPECT_FALSE(Shown(Panel(c.shown))) << "leaving the station hides the offer";
    }
    EXPECT_EQ(Coins(), 1000) << "entering and leaving cost nothing";
}

// The other value varies on purpose: an undamaged vehicle gets the notice at the service station
// although its fuel is at 0.2, and a full tank gets it at the gas station although the damage is
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Stations, StationTest,
    ::testing::Values(StationCase{"DamagedAtAServiceStation", "ServiceStation", 0.3f, 1.0f, "DemagePanel",
                                  "CarUptoDatePanel", "-20"},
                      StationCase{"UndamagedAtAServiceStation", "ServiceStation", 0.0f, 0.2f, "CarUptoDatePanel",
                                  "DemagePanel", ""},
                      StationCase{"HalfATankAtAGasStation", "GasStation", 0.5f, 0.5f, "FuelPanel", "FullFuelPanel",
                                  "-11"},
                      StationCase{"AFullTankAtAGasStation", "GasStation", 0.5f, 1.0f, "FullFuelPanel", "FuelPanel",
                                  ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(VolumeTest, APickUpPointsPathSetsTheNextCustomersDestination) {
    SceneObject& destination = SceneObject::Create("Destination");
    SceneObject& path = VolumeAroundTheVehicle("FinalPositionPath");
    // The destination hangs on the volume itself as a FinalPoint, which is where the handler finds
    // it on entering.
    path.AddComponent<game::FinalPoint>().FinalPosition = destination;
    Frames(3, 0.02f);
    EXPECT_EQ(Spawner().CustomerFinalPosition.Get(), &destination);
    // Leaving keeps it; a path without a point changes nothing.
    RideOut();
    // Built round the place the vehicle has just reached, so it is entered anew. It carries no
    // FinalPoint, and the earlier destination must survive.
    VolumeAroundTheVehicle("FinalPositionPath");
    Frames(3, 0.02f);
    EXPECT_EQ(Spawner().CustomerFinalPosition.Get(), &destination);
}

// ---- the drop-off ----

TEST_F(VehicleEventsFixture, TheDroppedCustomersColliderComesBackOneAndAHalfSecondsLater) {
    SceneObject& customer = ridetest::CustomerTemplate("Nora").Instantiate(Vec3(50.0f, 0.0f, 50.0f));
    auto& collider = customer.AddComponent<engine::CapsuleCollider>();
    SceneObject& zone = customer.transform.Find("Zone")->Object();
    auto& pickZone = zone.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    // The gauge gains 0.05 a step at a customer, so about 20 steps fill it; 25 is a limit that
    // keeps a failing test from looping forever. The speed is set to zero before a step because a
    // moving vehicle does not fill it.
    for (int i = 0; i < 25 && !PlayerTriggerHandler::pickCustomer; ++i) {
        body->SetVelocity(Vec3(0.0f));
        handler->OnTriggerStay(pickZone);
    }
    ASSERT_TRUE(PlayerTriggerHandler::pickCustomer);
    collider.SetEnabled(false);  // as the door took it

    SceneObject& drop = SceneObject::Create("DropZone");
    drop.SetTag("ReachPoint");
    // Far below the ride, so that the direct calls are the steps that count and the physics adds
    // none.
    drop.transform.SetPosition(Vec3(0.0f, -50.0f, 0.0f));
    auto& dropZone = drop.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    // The drop gauge gains 0.01 a step and needs about 100; the ten extra leave room for rounding.
    for (int i = 0; i < 110 && PlayerTriggerHandler::pickCustomer; ++i) handler->OnTriggerStay(dropZone);
    ASSERT_FALSE(PlayerTriggerHandler::pickCustomer);
    // 1.4 seconds is still short of the 1.5 and the next 0.2 goes past it, so the return is pinned
    // between the two checks.
    RunSeconds(1.4f, 0.02f);
    EXPECT_FALSE(collider.Enabled());
    RunSeconds(0.2f, 0.02f);
    EXPECT_TRUE(collider.Enabled());
}

}  // namespace
