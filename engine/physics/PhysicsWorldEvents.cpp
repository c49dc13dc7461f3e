// Which pairs of colliders meet, and the trigger and contact events that follow from the
// pairs Bullet reports touching after a step.

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Packs both ids into one number, `a` in the high half, so keys sort by `a` first and then by `b`.
// PairKey(2, 5) and PairKey(5, 2) differ, so CollectPairs passes the lower id first to give a pair
// a single key.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }

bool IsTrigger(const ObjectSide& s) { return s.collider && s.collider->trigger; }

// A body object with no solid colliders has an empty shape that meets nothing.
bool HasShape(const ObjectSide& s) { return s.collider || !s.body->solids.empty(); }

// A trigger that moves with a dynamic body has its own collider side and so does not count here;
// ShouldPair admits triggers by another rule.
bool IsDynamic(const ObjectSide& s) { return !s.collider && s.body && !s.body->kinematic; }

// A body object answers with the body's layer, whichever of its solids is touched. QueryFilter
// differs: it looks at the layer of each collider's own object.
int LayerOf(const ObjectSide& s) { return s.collider ? s.collider->layer : s.body->layer; }

}  // namespace

// Bullet asks this when it adds a pair to its overlap cache, not on every step, so a changed layer
// or mask does not by itself drop a pair already held.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    return impl_.ShouldPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                            static_cast<const btCollisionObject*>(b->m_clientObject));
}

// The user index says which record type the user pointer holds, so the two must be set together or
// the cast reads the wrong type. A collider object also yields its owner, which is null for a
// static collider; any other index leaves both fields null.
ObjectSide PhysicsWorld::Impl::Side(const btCollisionObject* o) const {
    ObjectSide s;
    if (o->getUserIndex() == kBodyObject) {
        s.body = static_cast<BodyRecord*>(o->getUserPointer());
    } else if (o->getUserIndex() == kColliderObject) {
        s.collider = static_cast<ColliderRecord*>(o->getUserPointer());
        s.body = s.collider->owner;
    }
    return s;
}

// For a body with several solids, `childIndex` is a position in `solids`, which must therefore
// keep the order of the shape's children. With three solids, index 2 gives the last one, while 3
// or -1 gives null. A lone Direct solid is the answer whatever the index.
ColliderRecord* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
    const ObjectSide s = Side(o);
    if (s.collider) return s.collider;
    if (!s.body || s.body->solids.empty()) return nullptr;
    if (s.body->solids.size() == 1 && s.body->solids[0]->placement == Placement::Direct) return s.body->solids[0];
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= s.body->solids.size()) return nullptr;
    return s.body->solids[static_cast<std::size_t>(childIndex)];
}

bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectSide sa = Side(a);
    const ObjectSide sb = Side(b);
    if (!sa.body && !sb.body) return false;  // two static colliders never meet
    // A trigger owned by a body would otherwise meet the solids of that same body.
    if (sa.body && sa.body == sb.body) return false;
    if (!HasShape(sa) || !HasShape(sb)) return false;
    const int la = LayerOf(sa);
    const int lb = LayerOf(sb);
    // Only the row of `la` is read, so a setting has to stand in both rows, or the answer would
    // depend on which object comes first. For layers 3 and 5 this tests bit 5 of layerMasks[3].
    if ((layerMasks[static_cast<std::size_t>(la)] & (1u << lb)) == 0) return false;
    // Solid against solid needs something that moves under the simulation.
    if (!IsTrigger(sa) && !IsTrigger(sb)) return IsDynamic(sa) || IsDynamic(sb);
    return true;
}

// Reduces Bullet's manifolds to one PairHit per pair of colliders, sorted by key as the merge in
// MakeEvents needs.
void PhysicsWorld::Impl::CollectPairs() {
    currentPairs.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // A manifold can exist while only the bounding boxes overlap; without contact points it is
        // no touch.
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& point = m->getContactPoint(0);
        ColliderRecord* c0 = ColliderOf(m->getBody0(), point.m_index0);
        ColliderRecord* c1 = ColliderOf(m->getBody1(), point.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairHit hit;
        // The lower id becomes `a`, and this flag remembers which Bullet side that was, so
        // FillContact can orient the normal. If body 0 has id 9 and body 1 id 4, `a` is the
        // collider with id 4 and the flag is false.
        hit.aIsBody0 = c0->id < c1->id;
        hit.a = hit.aIsBody0 ? c0 : c1;
        hit.b = hit.aIsBody0 ? c1 : c0;
        hit.key = PairKey(hit.a->id, hit.b->id);
        hit.trigger = c0->trigger || c1->trigger;
        // Borrowed from the dispatcher, so it has to be read before Bullet changes its manifolds
        // again.
        hit.manifold = m;
        currentPairs.push_back(hit);
    }
    // Several manifolds may stand for the same pair. Sorting makes them neighbours, as std::unique
    // requires, and a stable sort keeps the first one found as the source of the contact data.
    std::stable_sort(currentPairs.begin(), currentPairs.end(),
                     [](const PairHit& x, const PairHit& y) { return x.key < y.key; });
    currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end(),
                                   [](const PairHit& x, const PairHit& y) { return x.key == y.key; }),
                       currentPairs.end());
}

// The id is compared because a component may still exist but hold another record than the one the
// event was made for.
bool PhysicsWorld::Impl::Live(const Ref<Collider>& ref, std::uint32_t id) const {
    const Collider* c = ref.Get();
    return c && c->record_ && c->record_->id == id;
}

void PhysicsWorld::Impl::FillContact(const PairHit& hit, bool forA, Contact& out) const {
    const ColliderRecord& self = forA ? *hit.a : *hit.b;
    const ColliderRecord& other = forA ? *hit.b : *hit.a;
    out.thisCollider = self.component;
    out.collider = other.component;
    out.body = other.owner ? other.owner->component : nullptr;
    SceneObject& object = other.owner ? other.owner->component->Object() : other.component->Object();
    out.object = &object;
    out.tag = object.Tag();
    // A side without a body counts as standing still. If `a` has (3, 0, 0) and `b` is static, `a`
    // is told (3, 0, 0) and `b` is told (-3, 0, 0).
    const Vec3 own = self.owner ? self.owner->preLinear : Vec3(0.0f);
    const Vec3 theirs = other.owner ? other.owner->preLinear : Vec3(0.0f);
    out.relativeVelocity = own - theirs;
    // Bullet's normal points from body 1 toward body 0.
    const bool selfIsBody0 = forA == hit.aIsBody0;
    const int n = std::min(hit.manifold->getNumContacts(), static_cast<int>(out.points.size()));
    for (int i = 0; i < n; ++i) {
        const btManifoldPoint& p = hit.manifold->getContactPoint(i);
        ContactPoint& cp = out.points[static_cast<std::size_t>(i)];
        cp.point = 0.5f * (ToVec3(p.getPositionWorldOnA()) + ToVec3(p.getPositionWorldOnB()));
        // The normal is turned to point from the other collider toward the one being told.
        cp.normal = selfIsBody0 ? ToVec3(p.m_normalWorldOnB) : -ToVec3(p.m_normalWorldOnB);
        cp.separation = p.getDistance();
    }
    out.pointCount = n;
}

// Walks the last step's pairs and this step's in key order, like a merge. With trigger pairs 3 and
// 7 before and 7 and 9 now, 3 exits, 7 stays and 9 enters. Both lists must be sorted and free of
// duplicates.
void PhysicsWorld::Impl::MakeEvents() {
    events.clear();
    nextPairs.clear();
    auto remember = [&](const PairHit& h) {
        // Keeps refs and ids instead of record pointers, so the next step can test a pair with
        // Live even if a record has gone.
        nextPairs.push_back(PairState{h.key, Ref<Collider>(h.a->component), Ref<Collider>(h.b->component), h.a->id,
                                      h.b->id, h.trigger});
    };
    auto begin = [&](const PairHit& h) {
        PhysicsEvent e;
        e.a = h.a->component;
        e.b = h.b->component;
        e.idA = h.a->id;
        e.idB = h.b->id;
        if (h.trigger) {
            e.kind = EventKind::Enter;
        } else {
            e.kind = EventKind::ContactBegin;
            // Both views are filled now, while the manifold and records are valid; handlers run
            // later and may remove colliders.
            FillContact(h, true, e.forA);
            FillContact(h, false, e.forB);
        }
        events.push_back(std::move(e));
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        if (j == currentPairs.size() || (i < previousPairs.size() && previousPairs[i].key < currentPairs[j].key)) {
            // Gone this step. A side that left the simulation takes its pairs silently.
            const PairState& s = previousPairs[i++];
            if (s.trigger && Live(s.a, s.idA) && Live(s.b, s.idB))
                events.push_back(PhysicsEvent{EventKind::Exit, s.a, s.b, s.idA, s.idB, {}, {}});
        } else if (i == previousPairs.size() || currentPairs[j].key < previousPairs[i].key) {
            const PairHit& h = currentPairs[j++];
            remember(h);
            begin(h);
        } else {
            const PairState& s = previousPairs[i++];
            const PairHit& h = currentPairs[j++];
            remember(h);
            // A pair whose trigger flag changed while touching starts over as the other kind, with
            // no exit. A solid pair that merely lasts makes no event.
            if (s.trigger != h.trigger)
                begin(h);
            else if (h.trigger)
                events.push_back(PhysicsEvent{EventKind::Stay, s.a, s.b, s.idA, s.idB, {}, {}});
        }
    }
    previousPairs.swap(nextPairs);
}

// The caller must have found `self` live, since it is dereferenced unchecked. Receivers are
// gathered before the first call because a handler may change the component lists being walked.
template <typename Call>
void PhysicsWorld::Impl::DeliverTo(const Ref<Collider>& self, std::uint32_t selfId, const Ref<Collider>& other,
                                   std::uint32_t otherId, Call&& call) {
    std::vector<Ref<Behaviour>> list;
    // Takes over the buffer of `targets` to save an allocation; a nested delivery would find
    // `targets` empty and could not overwrite this list.
    list.swap(targets);
    list.clear();
    Collider& c = *self.Get();
    SceneObject& own = c.Object();
    for (const auto& component : own.Components())
        if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && b->IsActiveAndEnabled()) list.emplace_back(b);
    // Skipped when the body sits on the collider's own object, whose behaviours would otherwise be
    // called twice.
    if (const BodyRecord* body = c.record_->owner; body && &body->component->Object() != &own)
        for (const auto& component : body->component->Object().Components())
            if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && b->IsActiveAndEnabled()) list.emplace_back(b);
    for (const Ref<Behaviour>& ref : list) {
        // A call may switch off either collider; then the rest hear nothing of this pair.
        if (!Live(self, selfId) || !Live(other, otherId)) break;
        // Resolved again for each call, as an earlier handler may have destroyed or disabled this
        // behaviour.
        Behaviour* b = ref.Get();
        if (b && b->IsActiveAndEnabled()) call(*b, *other.Get());
    }
    list.clear();
    targets.swap(list);
}

void PhysicsWorld::Impl::DeliverOne(const PhysicsEvent& e) {
    if (!Live(e.a, e.idA) || !Live(e.b, e.idB)) return;
    switch (e.kind) {
        case EventKind::Enter:
            DeliverTo(e.a, e.idA, e.b, e.idB, [](Behaviour& b, Collider& other) { b.OnTriggerEnter(other); });
            // Handlers on the first side may have removed either collider, and DeliverTo relies on
            // a live `self`.
            if (Live(e.a, e.idA) && Live(e.b, e.idB))
                DeliverTo(e.b, e.idB, e.a, e.idA, [](Behaviour& b, Collider& other) { b.OnTriggerEnter(other); });
            break;
        case EventKind::Stay:
            DeliverTo(e.a, e.idA, e.b, e.idB, [](Behaviour& b, Collider& other) { b.OnTriggerStay(other); });
            if (Live(e.a, e.idA) && Live(e.b, e.idB))
                DeliverTo(e.b, e.idB, e.a, e.idA, [](Behaviour& b, Collider& other) { b.OnTriggerStay(other); });
            break;
        case EventKind::Exit:
            DeliverTo(e.a, e.idA, e.b, e.idB, [](Behaviour& b, Collider& other) { b.OnTriggerExit(other); });
            if (Live(e.a, e.idA) && Live(e.b, e.idB))
                DeliverTo(e.b, e.idB, e.a, e.idA, [](Behaviour& b, Collider& other) { b.OnTriggerExit(other); });
            break;
        case EventKind::ContactBegin:
            DeliverTo(e.a, e.idA, e.b, e.idB, [&e](Behaviour& b, Collider&) { b.OnContactBegin(e.forA); });
            if (Live(e.a, e.idA) && Live(e.b, e.idB))
                DeliverTo(e.b, e.idB, e.a, e.idA, [&e](Behaviour& b, Collider&) { b.OnContactBegin(e.forB); });
            break;
    }
}

void PhysicsWorld::Impl::Deliver() {
    if (events.empty()) return;
    // Handlers may step nothing, but they may add or remove colliders; keep this step's list apart.
    std::vector<PhysicsEvent> batch;
    batch.swap(events);
    // One pass per kind puts all enters before all stays, and so on, while key order holds within
    // a kind. Exit of 3, stay of 7 and enter of 9 arrive as 9, 7, 3.
    for (EventKind kind : {EventKind::Enter, EventKind::Stay, EventKind::Exit, EventKind::ContactBegin})
        for (const PhysicsEvent& e : batch)
            if (e.kind == kind) DeliverOne(e);
    batch.clear();
    if (events.empty()) events.swap(batch);  // keep the capacity
}

}  // namespace engine
