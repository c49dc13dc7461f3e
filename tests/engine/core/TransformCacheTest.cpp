/*
 * Checks the world poses that transforms remember against values worked out afresh from the local
 * ones. Uncached walks the parent chain without a memory; the random test changes a hierarchy,
 * reads some transforms and compares both ways, and also holds the version number to its promise.
 * Two smaller tests use fixed numbers: one changes a root and a middle object and reads the leaf,
 * the other takes a child out before its parent is destroyed. Reads between changes matter, since
 * they fill the remembered values that a later change must make stale.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "tests/support/RuntimeFixture.h"

using engine::Mat4;
using engine::Quat;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

namespace {

// World values worked out from the local ones up the chain, with nothing remembered.
struct Uncached {
    static Mat4 Matrix(const Transform& t) {
        // Scale is applied first, then rotation, then translation, and the parent's matrix goes on
        // the left. A point (1, 0, 0) under scale 2 and translation (5, 0, 0) lands at x = 7, not
        // 12.
        const Mat4 local = glm::translate(Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                           glm::scale(Mat4(1.0f), t.LocalScale());
        return t.Parent() ? Matrix(*t.Parent()) * local : local;
    }
    static Quat Rotation(const Transform& t) {
        Quat r = t.LocalRotation();
        for (const Transform* p = t.Parent(); p; p = p->Parent()) r = p->LocalRotation() * r;
        return r;
    }
    static Vec3 Scale(const Transform& t) {
        Vec3 s = t.LocalScale();
        // Multiplies the scales axis by axis and leaves rotations out, so under a turned and
        // unevenly scaled parent it can differ from the matrix's real stretch.
        for (const Transform* p = t.Parent(); p; p = p->Parent()) s *= p->LocalScale();
        return s;
    }
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class TransformCacheTest : public testsupport::RuntimeFixture {
protected:
    // The fixed seed repeats the same changes on each run of one build; the distributions are left
    // to the standard library, so another one may give another sequence.
    std::mt19937 rng{7};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); }
    Vec3 RandomVec(float lo, float hi) { return Vec3(Uniform(lo, hi), Uniform(lo, hi), Uniform(lo, hi)); }
    Quat RandomRotation() { return engine::EulerDegrees(Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)); }

    std::vector<Ref<SceneObject>> LiveObjects() {
        std::vector<Ref<SceneObject>> live;
        for (const Ref<SceneObject>& r : objects)
            if (r) live.push_back(r);
        return live;
    }

    // One random change to the hierarchy.
    void Mutate() {
        std::vector<Ref<SceneObject>> live = LiveObjects();
        // Keeps enough objects for a choice, and an empty list from reaching Pick(0), whose range
        // would be 0 to -1.
        if (live.size() < 4) {
            objects.emplace_back(SceneObject::Create("o" + std::to_string(objects.size())));
            return;
        }
        SceneObject& o = *live[static_cast<std::size_t>(Pick(static_cast<int>(live.size())))];
        Transform& t = o.transform;
        switch (Pick(10)) {
            case 0: t.SetLocalPosition(RandomVec(-10, 10)); break;
            case 1: t.SetLocalRotation(RandomRotation()); break;
            case 2: t.SetLocalScale(RandomVec(0.5f, 2.0f)); break;
            case 3: t.SetPosition(RandomVec(-20, 20)); break;
            case 4: t.SetRotation(RandomRotation()); break;
            case 5: t.Rotate(RandomVec(-30, 30)); break;
            case 6: {
                // Re-parent under another object that is not below it, or to the root.
                SceneObject& p = *live[static_cast<std::size_t>(Pick(static_cast<int>(live.size())))];
                // Putting an object under itself or one of its descendants would make a loop that
                // the walks up the chain never leave. One time in five the object goes to the root
                // anyway.
                Transform* parent = (&p == &o || p.transform.IsChildOf(t) || Pick(5) == 0) ? nullptr : &p.transform;
                t.SetParent(parent, Pick(2) == 0);
                break;
            }
            case 7: o.SetActive(!o.ActiveSelf()); break;
            case 8: objects.emplace_back(o.CreateChild("c" + std::to_string(objects.size()))); break;
            case 9:
                if (Pick(3) == 0) SceneObject::DestroyImmediate(o);
                else objects.emplace_back(SceneObject::Create("o" + std::to_string(objects.size())));
                break;
        }
    }

    // Entries are never removed, even when the object is destroyed, so an index stays with one
    // object and can key the versions seen. The number in a name is that index too.
    std::vector<Ref<SceneObject>> objects;
};

// Every world value read through the cache matches the chain worked out afresh, and a
// version that did not change promises a world pose that did not change either.
TEST_F(TransformCacheTest, MatchesTheUncachedChainThroughRandomChanges) {
    std::map<std::size_t, std::pair<std::uint64_t, Mat4>> seen;  // by index in `objects`
    for (int i = 0; i < 12; ++i) objects.emplace_back(SceneObject::Create("o" + std::to_string(i)));
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        Mutate();
        if (round % 50 == 0) Frames(1);
        // Read only some, so that stale entries under changed parents are left behind too.
        for (std::size_t index = 0; index < objects.size(); ++index) {
            const Ref<SceneObject>& r = objects[index];
            if (!r || Pick(3) != 0) continue;
            const Transform& t = r->transform;
            const Mat4 expected = Uncached::Matrix(t);
            const std::string what = "round " + std::to_string(round) + " " + r->Path();
            // glm stores columns, so column 3 holds the translation.
            ExpectNear(t.Position(), Vec3(expected[3]), 1e-3f, what);
            const Vec3 local(0.5f, -1.0f, 2.0f);
            ExpectNear(t.TransformPoint(local), Vec3(expected * glm::vec4(local, 1.0f)), 1e-3f, what);
            // A quaternion and its negative are the same rotation, so the dot product is compared
            // by its size: close to 1 means equal.
            EXPECT_GT(std::abs(glm::dot(t.Rotation(), Uncached::Rotation(t))), 1.0f - 1e-4f) << what;
            ExpectNear(t.LossyScale(), Uncached::Scale(t), 1e-4f, what);
            for (int c = 0; c < 4; ++c)
                ExpectNear(Vec3(t.LocalToWorld()[c]), Vec3(expected[c]), 1e-3f, what + " column " + std::to_string(c));
            ++compared;

            const std::uint64_t version = t.Version();
            auto it = seen.find(index);
            if (it != seen.end() && it->second.first == version) {
                for (int c = 0; c < 4; ++c)
                    ExpectNear(Vec3(expected[c]), Vec3(it->second.second[c]), 1e-4f, what + " kept its version");
            }
            seen[index] = {version, expected};
        }
        if (HasFailure()) return;
    }
    // Guards against a run that passes because it hardly read anything.
    EXPECT_GT(compared, 3000);
}

// A change high up reaches every transform below, also those read in between.
TEST_F(TransformCacheTest, AChangeAboveReachesEveryLevelBelow) {
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& middle = root.CreateChild("Middle");
    SceneObject& leaf = middle.CreateChild("Leaf");
    middle.transform.SetLocalPosition(Vec3(1, 0, 0));
    leaf.transform.SetLocalPosition(Vec3(0, 0, 1));
    ExpectNear(leaf.transform.Position(), Vec3(1, 0, 1), 1e-6f, "before");
    const std::uint64_t before = leaf.transform.Version();

    struct Case {
        const char* name;
        void (*change)(SceneObject& root, SceneObject& middle);
        Vec3 leafAfter;
    };
    // The changes add up, so their order matters. The leaf is at (1, 0, 1) below the root; a turn
    // of 90 degrees about y takes that to (1, 0, -1), and scale 2 to (2, 0, -2), each plus the
    // root's 10 in x. Without its parent, middle keeps its local (1, 0, 0), so the leaf is back at
    // (1, 0, 1).
    const Case cases[] = {
        {"root moved", [](SceneObject& r, SceneObject&) { r.transform.SetPosition(Vec3(10, 0, 0)); }, Vec3(11, 0, 1)},
        {"root turned",
         [](SceneObject& r, SceneObject&) { r.transform.SetLocalRotation(engine::EulerDegrees(0, 90, 0)); },
         Vec3(10 + 1, 0, -1)},
        {"root scaled", [](SceneObject& r, SceneObject&) { r.transform.SetLocalScale(Vec3(2)); }, Vec3(10 + 2, 0, -2)},
        {"middle taken off the root", [](SceneObject&, SceneObject& m) { m.transform.SetParent(nullptr, false); },
         Vec3(1, 0, 1)},
    };
    std::uint64_t last = before;
    for (const Case& c : cases) {
        c.change(root, middle);
        ExpectNear(leaf.transform.Position(), c.leafAfter, 1e-4f, c.name);
        EXPECT_NE(leaf.transform.Version(), last) << c.name;
        last = leaf.transform.Version();
    }
}

// A parent's destruction leaves its children (destroyed with it) or, when the child was
// moved out first, a root whose pose no longer counts the parent.
TEST_F(TransformCacheTest, ChildMovedOutBeforeItsParentGoesKeepsItsWorldPose) {
    SceneObject& parent = SceneObject::Create("Parent");
    parent.transform.SetPosition(Vec3(5, 0, 0));
    SceneObject& child = parent.CreateChild("Child");
    child.transform.SetLocalPosition(Vec3(1, 0, 0));
    ExpectNear(child.transform.Position(), Vec3(6, 0, 0), 1e-6f, "under the parent");
    // By default the world pose is kept, so the local position turns from (1, 0, 0) into (6, 0,
    // 0), and the parent's end cannot move it.
    child.transform.SetParent(nullptr);
    SceneObject::DestroyImmediate(parent);
    ExpectNear(child.transform.Position(), Vec3(6, 0, 0), 1e-6f, "alone");
    child.transform.SetLocalPosition(Vec3(2, 0, 0));
    ExpectNear(child.transform.Position(), Vec3(2, 0, 0), 1e-6f, "moved alone");
}

}  // namespace
