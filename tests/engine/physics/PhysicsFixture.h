#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/RuntimeFixture.h"

namespace physicstest {

// Writes down every physics event its object hears: kind, the other collider's object and
// the physics step it came in.
class EventLog : public engine::Behaviour {
public:
    struct Entry {
        std::string kind;
        std::string other;
        std::uint64_t step = 0;
    };

    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }
    void OnContactBegin(const engine::Contact& contact) override {
        Note("contact", *contact.collider);
        contacts.push_back(contact);
    }

    int Count(std::string_view kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind ? 1 : 0;
        return n;
    }
    // The kinds in order, with runs of stays folded into one "stay*".
    std::vector<std::string> Shape() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) {
            std::string k = e.kind == "stay" ? "stay*" : e.kind;
            if (out.empty() || out.back() != k || k != "stay*") out.push_back(k);
        }
        return out;
    }
    void Clear() {
        entries.clear();
        contacts.clear();
    }

    std::vector<Entry> entries;
    std::vector<engine::Contact> contacts;

private:
    void Note(const char* kind, engine::Collider& other) {
        entries.push_back({kind, other.Object().Name(), engine::PhysicsWorld::Current().StepCount()});
    }
};

// A headless runtime whose frames are exactly one physics step long.
class PhysicsFixture : public testsupport::RuntimeFixture {
protected:
    static constexpr float kStep = 0.02f;

    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Current(); }
    void Steps(int count) { Frames(count, kStep); }

    // An object with a box collider (and an EventLog) at `position`.
    engine::SceneObject& BoxObject(const std::string& name, engine::Vec3 position,
                                   engine::Vec3 size = engine::Vec3(1.0f), bool trigger = false) {
        engine::SceneObject& o = engine::SceneObject::Create(name);
        o.transform.SetPosition(position);
        o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = size, .isTrigger = trigger});
        o.AddComponent<EventLog>();
        return o;
    }
    engine::Rigidbody& AddBody(engine::SceneObject& o, engine::BodyDesc desc = {}) {
        return o.AddComponent<engine::Rigidbody>(desc);
    }
    static EventLog& LogOf(engine::SceneObject& o) { return *o.GetComponent<EventLog>(); }

    // A static floor whose top is at y = 0.
    engine::SceneObject& Ground(float size = 200.0f) {
        return BoxObject("Ground", engine::Vec3(0.0f, -0.5f, 0.0f), engine::Vec3(size, 1.0f, size));
    }

    int ErrorLines() const {
        int n = 0;
        for (const engine::LogLine& l : engine::Log::Snapshot()) n += l.level == engine::LogLevel::Error ? 1 : 0;
        return n;
    }
};

}  // namespace physicstest
