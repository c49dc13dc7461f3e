/*
 * Pins the order in which scene objects and their behaviours are created, enabled, started, called
 * in a frame and destroyed. Recorder components append their calls to one shared list; a test
 * acts, runs frames and takes the list, which empties it, so the next comparison covers only what
 * came after. Frame lengths are picked so that a physics step is due or not. Further tests cover
 * handles, lookups and reparenting, and the last group checks which frame calls a type is marked
 * for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "tests/support/RuntimeFixture.h"

using engine::Behaviour;
using engine::Ref;
using engine::SceneObject;

namespace {

// One list for all recorders keeps the order between them, and it still holds the OnDestroy
// entries once the recorders are gone.
std::vector<std::string> gEvents;

// Records every engine call it gets, tagged with its own label.
class Recorder : public Behaviour {
public:
    // FixedUpdate is recorded only on request, because how often it runs depends on the frame
    // length; the other tests can then ignore physics steps.
    explicit Recorder(std::string label = "r", bool physics = false) : label_(std::move(label)), physics_(physics) {}
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override {
        if (physics_) Note("FixedUpdate");
    }

protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { gEvents.push_back(label_ + "." + what); }
    std::string label_;
    bool physics_;
};

// Sees, when created, whether its child (built in the same tree) is already there.
class ChildProbe : public Behaviour {
public:
    bool sawChild = false;

protected:
    void OnCreate() override { sawChild = Object().GetComponentInChildren<Recorder>(true) != nullptr; }
};

class LifecycleTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The list outlives a test, so anything the previous one left behind is dropped here.
        gEvents.clear();
    }
    // Returns the events so far and leaves the list empty. Calling it without using the result
    // throws away the events of the setup.
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFrameRunsCreateEnableStartThenTheFramePhasesInOrder) {
    SceneObject::Create("a").AddComponent<Recorder>("a", true);
    // Outside a build, OnCreate and OnEnable run inside AddComponent itself, while Start waits for
    // the next frame.
    EXPECT_EQ(Take(), (Events{"a.OnCreate", "a.OnEnable"}));
    Frames(1, 0.02f);  // exactly one physics step
    EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    Frames(1, 0.01f);  // no physics step is due
    EXPECT_EQ(Take(), (Events{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameCallsFollowCreationOrder) {
    // This object is made first but gets its component last, so a walk in object order would call
    // "second" first. The order that counts is that of the components.
    SceneObject& second = SceneObject::Create("second");
    SceneObject::Create("first").AddComponent<Recorder>("first");
    second.AddComponent<Recorder>("second");
    Frames(1, 0.01f);
    // Drops the creation calls and the Start calls of the first frame, leaving a plain frame to
    // compare.
    Take();
    Frames(1, 0.01f);
    EXPECT_EQ(Take(), (Events{"first.Update", "second.Update", "first.LateUpdate", "second.LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateTreeIsWholeBeforeAnyCreationHookRuns) {
    engine::Template t("probe", [](SceneObject& root) {
        // Added before the child exists: if OnCreate ran right here, as it does outside a
        // template, the probe would not find the child.
        root.AddComponent<ChildProbe>();
        root.CreateChild("child").AddComponent<Recorder>("child");
    });
    SceneObject& copy = t.Instantiate({1, 2, 3});
    EXPECT_TRUE(copy.GetComponent<ChildProbe>()->sawChild);
    EXPECT_EQ(copy.transform.Position(), engine::Vec3(1, 2, 3));
    // ChildProbe records nothing, so only the child's events are in the list.
    EXPECT_EQ(Take(), (Events{"child.OnCreate", "child.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    Rt().BeginBuild();
    SceneObject& o = SceneObject::Create("sleeper");
    o.SetActive(false);
    o.AddComponent<Recorder>("s");
    Rt().EndBuild();
    Frames(3);
    EXPECT_TRUE(Take().empty());
    // The first activation runs the held-back creation hooks at once, inside SetActive; Start
    // still waits for the frame.
    o.SetActive(true);
    EXPECT_EQ(Take(), (Events{"s.OnCreate", "s.OnEnable"}));
    Frames(1, 0.01f);
    EXPECT_EQ(Take(), (Events{"s.Start", "s.Update", "s.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingDoesNotCreateAgain) {
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& child = parent.CreateChild("child");
    child.AddComponent<Recorder>("c");
    Frames(1, 0.01f);
    Take();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Only the hierarchy state changes: the child keeps its own flag, which is why it comes back
    // when the parent does.
    EXPECT_TRUE(child.ActiveSelf());
    Frames(2, 0.01f);
    // Two frames pass, yet there is a single OnDisable and no frame call.
    EXPECT_EQ(Take(), (Events{"c.OnDisable"}));
    parent.SetActive(true);
    Frames(1, 0.01f);
    // Neither OnCreate nor Start comes a second time.
    EXPECT_EQ(Take(), (Events{"c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoFrameCallsButWasCreated) {
    // The build holds the hooks back until EndBuild. Without it, AddComponent would run OnCreate
    // and OnEnable at once, and switching the behaviour off would then add an OnDisable.
    Rt().BeginBuild();
    SceneObject& o = SceneObject::Create("o");
    auto& r = o.AddComponent<Recorder>("r");
    r.SetEnabled(false);
    Rt().EndBuild();
    Frames(2, 0.01f);
    EXPECT_EQ(Take(), (Events{"r.OnCreate"}));
    r.SetEnabled(true);
    Frames(1, 0.01f);
    // Start was never due while the behaviour was off, so it comes in the first frame after it is
    // enabled.
    EXPECT_EQ(Take(), (Events{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

// Enabled when created, so its first-frame call is already queued; switched off before
// that frame, it must wait for the frame after it is enabled again.
TEST_F(LifecycleTest, ABehaviourDisabledBeforeItsFirstFrameStartsOnlyOnceEnabledAgain) {
    auto& r = SceneObject::Create("o").AddComponent<Recorder>("r", true);
    r.SetEnabled(false);
    // Both frames are long enough for a physics step, so a stray FixedUpdate would be caught as
    // well as a stray Start.
    Frames(2, 0.02f);
    EXPECT_EQ(Take(), (Events{"r.OnCreate", "r.OnEnable", "r.OnDisable"}));
    r.SetEnabled(true);
    Frames(1, 0.02f);
    EXPECT_EQ(Take(), (Events{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    SceneObject& parent = SceneObject::Create("parent");
    parent.AddComponent<Recorder>("p");
    SceneObject& child = parent.CreateChild("child");
    child.AddComponent<Recorder>("c");
    // Handles to the parent, the child and the child's component: destroying the parent alone must
    // empty all three.
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recorderRef(child.GetComponent<Recorder>());
    Frames(1, 0.01f);
    Take();

    SceneObject::Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    Frames(1, 0.01f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    // The doomed objects still get their whole last frame. After it, every OnDisable comes before
    // the first OnDestroy, parent before child in both.
    EXPECT_EQ(Take(), (Events{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable",
                              "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, ImmediateDestructionAndComponentDestruction) {
    SceneObject& o = SceneObject::Create("o");
    auto& a = o.AddComponent<Recorder>("a");
    o.AddComponent<Recorder>("b");
    Ref<Recorder> aRef(a);
    Take();
    // Destroying a component is deferred as for an object and leaves its object alive, with "b"
    // still on it.
    SceneObject::Destroy(a);
    Frames(1, 0.01f);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(o.GetComponents<Recorder>().size(), 1u);
    Take();
    Ref<SceneObject> oRef(o);
    SceneObject::DestroyImmediate(o);
    EXPECT_FALSE(oRef);
    // No frame ran since the call, so the hooks were run by DestroyImmediate itself.
    EXPECT_EQ(Take(), (Events{"b.OnDisable", "b.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestructionWaitsGameSeconds) {
    SceneObject& o = SceneObject::Create("o");
    Ref<SceneObject> ref(o);
    SceneObject::Destroy(o, 1.0f);
    // The checks fall at 0.9 and 1.1 seconds, a step of 0.1 to either side of the delay, so
    // rounding in the summed time cannot decide the result.
    RunSeconds(0.9f, 0.1f);
    EXPECT_TRUE(ref);
    RunSeconds(0.2f, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ReusedSlotsDoNotReviveOldHandles) {
    SceneObject& first = SceneObject::Create("first");
    Ref<SceneObject> old(first);
    SceneObject::DestroyImmediate(first);
    // Several new objects give the freed slot a chance to be used again; a handle that knew only
    // its slot would then point at one of them.
    for (int i = 0; i < 8; ++i) SceneObject::Create("new" + std::to_string(i));
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
}

TEST_F(LifecycleTest, TagsLayersPathsAndFinding) {
    SceneObject& root = SceneObject::Create("City");
    SceneObject& zone = root.CreateChild("Zones").CreateChild("Zone1");
    zone.SetTag("FinalPositionPath");
    zone.SetLayer(9);
    zone.AddComponent<Recorder>();
    EXPECT_EQ(zone.Path(), "City/Zones/Zone1");
    // A path need not begin at the root: "Zones/Zone1" matches the end of "City/Zones/Zone1".
    EXPECT_EQ(Rt().Find("Zones/Zone1"), &zone);
    EXPECT_EQ(Rt().FindWithTag("FinalPositionPath"), &zone);
    EXPECT_EQ(Rt().FindObjectOfType<Recorder>(), zone.GetComponent<Recorder>());
    EXPECT_EQ(root.transform.Find("Zones/Zone1"), &zone.transform);
    // Switching off the root hides the zone from Find and the plain type search, while the search
    // with `true` and FindByPath still reach it.
    root.SetActive(false);
    EXPECT_EQ(Rt().Find("Zone1"), nullptr);
    EXPECT_EQ(Rt().FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(Rt().FindObjectOfType<Recorder>(true), zone.GetComponent<Recorder>());
    EXPECT_EQ(Rt().FindByPath("Zone1").size(), 1u);
}

TEST_F(LifecycleTest, TransformKeepsWorldPlacementWhenReparented) {
    SceneObject& a = SceneObject::Create("a");
    a.transform.SetPosition({10, 0, 0});
    a.transform.SetEulerAngles({0, 90, 0});
    SceneObject& b = SceneObject::Create("b");
    b.transform.SetPosition({10, 0, 5});
    b.transform.SetParent(&a.transform);
    EXPECT_NEAR(glm::distance(b.transform.Position(), engine::Vec3(10, 0, 5)), 0.0f, 1e-4f);
    // The offset (0, 0, 5) in the world becomes (-5, 0, 0) locally, because the parent's quarter
    // turn about Y takes local -X to world +Z.
    EXPECT_NEAR(glm::distance(b.transform.LocalPosition(), engine::Vec3(-5, 0, 0)), 0.0f, 1e-4f);
    a.transform.SetPosition({0, 0, 0});
    // The child follows its new parent: moving that by -10 along X takes the child from (10, 0, 5)
    // to (0, 0, 5).
    EXPECT_NEAR(glm::distance(b.transform.Position(), engine::Vec3(0, 0, 5)), 0.0f, 1e-4f);
}

using LifecycleDeathTest = LifecycleTest;

TEST_F(LifecycleDeathTest, DereferencingAnEmptyHandleFailsLoudly) {
    // This style starts the test program afresh for the dying statement instead of only forking,
    // which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<SceneObject> empty;
    EXPECT_DEATH((void)empty->Name(), "empty handle");
}

}  // namespace

namespace {

class Quiet : public Behaviour {};
class LateOnly : public Behaviour {
public:
    int calls = 0;
    void LateUpdate() override { ++calls; }
};
// Overrides nothing itself; the inherited LateUpdate must still be marked.
class LateOnlyChild : public LateOnly {};
// An override the base cannot see still runs.
class HiddenUpdate : public Behaviour {
public:
    int calls = 0;

protected:
    void Update() override { ++calls; }
};

TEST(FrameHooks, OnlyTheCallsATypeOverridesAreMarked) {
    EXPECT_EQ(Behaviour::FrameHooksOf<Quiet>(), 0);
    EXPECT_EQ(Behaviour::FrameHooksOf<LateOnly>(), Behaviour::kLateHook);
    EXPECT_EQ(Behaviour::FrameHooksOf<LateOnlyChild>(), Behaviour::kLateHook);
    // Only the update bit is compared, so other bits may be set too for a type whose override is
    // hidden.
    EXPECT_EQ(Behaviour::FrameHooksOf<HiddenUpdate>() & Behaviour::kUpdateHook, Behaviour::kUpdateHook);
}

class FrameHooksTest : public testsupport::RuntimeFixture {};

TEST_F(FrameHooksTest, MarkedBehavioursStillGetTheirCallsAmongUnmarkedOnes) {
    // Many behaviours without frame calls surround the two that have them, so skipping the
    // unmarked ones must not lose or repeat a call.
    for (int i = 0; i < 100; ++i) SceneObject::Create("quiet").AddComponent<Quiet>();
    auto& late = SceneObject::Create("late").AddComponent<LateOnlyChild>();
    auto& hidden = SceneObject::Create("hidden").AddComponent<HiddenUpdate>();
    Frames(3);
    EXPECT_EQ(late.calls, 3);
    EXPECT_EQ(hidden.calls, 3);
}

}  // namespace
