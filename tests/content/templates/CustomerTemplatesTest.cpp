/*
 * Checks the customer templates and the destination marker as live objects in a small scene. The
 * parameterised tests spawn one customer at a time on a floor that has both a collider and a
 * navigation source, then look at its parts and its waiting behaviour. A plain test reads the
 * profile table for variety, and the last one checks the order of the marker's children. Customers
 * are picked by index, and the same index names the test from the profile table, so templates and
 * profiles must keep the same order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/city/CityLook.h"
#include "content/templates/CustomerTemplates.h"
#include "content/templates/DestinationMarker.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/passengers/CustomerData.h"
#include "game/passengers/IKScriptSingleHand.h"
#include "game/passengers/RagdollScript.h"
#include "game/ride/ClientRequirement.h"
#include "game/ride/CustomerDestinationTarget.h"
#include "game/world/DistanceCuller.h"
#include "packages/traffic/TrafficManager.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// A walkable floor with a collider, for customers to stand on.
class CustomerTemplate : public testsupport::RuntimeFixture, public ::testing::WithParamInterface<int> {
protected:
    // The base fixture comes first, since the objects and templates made here need its runtime.
    void SetUp() override {
        RuntimeFixture::SetUp();
        SceneObject& ground = SceneObject::Create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at 0, the height customers are
        // spawned at.
        ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = {60.0f, 1.0f, 60.0f}});
        SceneObject& floor = SceneObject::Create("Floor");
        floor.AddComponent<engine::NavMeshSource>(
            engine::NavSourceDesc{.mesh = engine::Mesh::Plane(60.0f, 60.0f, 1), .area = engine::NavArea::Walkable});
        // Kept in a member so the templates outlive the customers spawned from them.
        templates = content::CustomerTemplates();
    }
    // The index must be below the number of templates; the suite passes 0 to 9.
    SceneObject& Spawn(int index) {
        return templates[static_cast<std::size_t>(index)].Instantiate({0.0f, 0.0f, 0.0f});
    }
    std::vector<engine::Template> templates;
};

TEST_P(CustomerTemplate, CarriesEveryPartTheRideUses) {
    SceneObject& c = Spawn(GetParam());
    Frames(1);
    auto* animator = c.GetComponent<engine::Animator>();
    // Asserted, not expected, because the lines below call through this pointer. The same goes for
    // the other asserts in this test.
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Wave", "walk", "idle1", "OpenDoor", "ExitCar"}) EXPECT_TRUE(animator->HasState(state)) << state;
    EXPECT_TRUE(animator->HasParameter("walk"));
    EXPECT_NE(c.GetComponent<engine::CapsuleCollider>(), nullptr);
    auto* rb = c.GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);

    engine::Transform* zone = c.transform.Find("PickZone");
    ASSERT_NE(zone, nullptr);
    // Ordinary and VIP customers carry different tags, and either is accepted here.
    EXPECT_TRUE(zone->Object().CompareTag("Customer") || zone->Object().CompareTag("VIP"));
    auto* zoneVolume = zone->Object().GetComponent<engine::BoxCollider>();
    ASSERT_NE(zoneVolume, nullptr);
    EXPECT_TRUE(zoneVolume->IsTrigger());
    // The centre is in the zone's own space, so this asks for an offset along its forward axis.
    EXPECT_GT(zoneVolume->Center().z, 1.5f) << "the zone lies on the road in front of the customer";

    auto* data = c.GetComponent<game::CustomerData>();
    ASSERT_NE(data, nullptr);
    // The references must lead to the parts of this very instance, not to those of the template or
    // another customer.
    EXPECT_EQ(data->rb.Get(), rb);
    EXPECT_EQ(data->animator.Get(), animator);
    EXPECT_EQ(data->agent.Get(), c.GetComponent<engine::NavMeshAgent>());
    EXPECT_GT(data->testspeed, 0.0f);
    ASSERT_TRUE(data->Character && data->CheckPoint && data->CheckingBox && data->TaxiCall);
    // A character outside this hierarchy would mean the reference was not carried over to the new
    // instance.
    EXPECT_TRUE(data->Character->transform.IsChildOf(c.transform));
    // The checking box is there but must start hidden.
    EXPECT_FALSE(data->CheckingBox->ActiveSelf());

    auto* requirement = c.GetComponent<game::ClientRequirement>();
    ASSERT_NE(requirement, nullptr);
    EXPECT_FALSE(requirement->clientName.empty());
    EXPECT_FALSE(requirement->clientType.empty());
    ASSERT_NE(c.GetComponent<game::RagdollScript>(), nullptr);
    auto* hand = c.GetComponent<game::IKScriptSingleHand>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->animator.Get(), animator) << "the hand pose runs in this animator's pass";

    // The pedestrian it may become waits switched off.
    auto* follower = c.GetComponent<packages::traffic::CharacterPathFollower>();
    auto* mover = c.GetComponent<packages::traffic::ThirdPersonMover>();
    auto* culler = c.GetComponent<game::DistanceCuller>();
    // One assert guards the three, as each is used right after it.
    ASSERT_TRUE(follower && mover && culler);
    EXPECT_FALSE(follower->Enabled());
    EXPECT_FALSE(mover->Enabled());
    EXPECT_FALSE(culler->Enabled());
    // The culler must hold the customer's root object, not one of its children.
    EXPECT_EQ(culler->myRoot.Get(), &c);
    EXPECT_TRUE(culler->human);
}

TEST_P(CustomerTemplate, WavesAndStandsStillWhileWaiting) {
    SceneObject& c = Spawn(GetParam());
    Frames(1);
    auto* animator = c.GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->IsInState("Wave"));
    const Vec3 start = c.transform.Position();
    RunSeconds(3.0f);
    // Physics, animation and navigation run together for three seconds, and the customer may drift
    // by less than 0.1 in total.
    EXPECT_LT(glm::distance(start, c.transform.Position()), 0.1f);
    // A released customer is told to walk: it leaves the wave for the walk.
    animator->SetBool("walk", true);
    // Half a second leaves time for the change of state to finish before it is checked.
    RunSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("walk"));
}

// The range excludes its end, so the indices are 0 to 9 and the profile table needs at least ten
// entries.
INSTANTIATE_TEST_SUITE_P(Customers, CustomerTemplate, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants no repeats, so the profile names must fit that.
                             return content::CustomerProfiles()[static_cast<std::size_t>(p.param)].name;
                         });

TEST(CustomerTemplates, AtLeastNineOfBothTypesWithVariedRequirements) {
    const auto& profiles = content::CustomerProfiles();
    // Asserted first, and nine is also the bound of the loop below.
    ASSERT_GE(content::CustomerTemplates().size(), 9u);
    std::set<game::RagdollScript::CustomerType> types;
    std::set<std::string> kinds, names;
    int overspeed = 0, redlight = 0, plain = 0, vip = 0;
    // The zones use the first nine, so the variety must be among them.
    for (std::size_t i = 0; i < 9; ++i) {
        const content::CustomerProfile& p = profiles[i];
        types.insert(p.type);
        kinds.insert(p.clientType);
        names.insert(p.clientName);
        overspeed += p.overspeed ? 1 : 0;
        redlight += p.redlightPanelty ? 1 : 0;
        // Counts customers with neither demand. One with both adds to the two counters above but
        // not to this one.
        plain += !p.overspeed && !p.redlightPanelty ? 1 : 0;
        vip += p.vip ? 1 : 0;
    }
    // A set drops repeats, so 2 means both types occur, and 9 below means no two of the nine share
    // a kind or a name.
    EXPECT_EQ(types.size(), 2u);
    EXPECT_EQ(kinds.size(), 9u);
    EXPECT_EQ(names.size(), 9u);
    EXPECT_GT(overspeed, 0);
    EXPECT_GT(redlight, 0);
    EXPECT_GT(plain, 0);
    EXPECT_GT(vip, 0);
}

using DestinationMarker = testsupport::RuntimeFixture;

TEST_F(DestinationMarker, HasItsDropZoneFirstAndItsRoutePointSecond) {
    SceneObject& marker = content::DestinationMarkerTemplate().Instantiate({5.0f, 0.0f, 5.0f});
    // Both children are fetched by index below, so too few must stop the test here.
    ASSERT_GE(marker.transform.ChildCount(), 2);
    SceneObject& reach = marker.transform.Child(0).Object();
    EXPECT_EQ(reach.Tag(), "ReachPoint");
    auto* volume = reach.GetComponent<engine::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsTrigger());
    EXPECT_EQ(marker.transform.Child(1).Object().Name(), "RoutePoint");
    auto* target = marker.GetComponentInChildren<game::CustomerDestinationTarget>(true);
    ASSERT_NE(target, nullptr);
    // The tap target has to be on the map icon layer, whatever layer the marker itself is on.
    EXPECT_EQ(target->Object().Layer(), content::kMapIconLayer);
    // The drop zone goes once the customer is dropped; the tap target goes with it.
    EXPECT_TRUE(target->ObjectTransform().IsChildOf(reach.transform));
}

}  // namespace
