/*
 * Gives physics tests a scene builder and a recorder. The fixture makes boxes with or without a
 * rigidbody and advances the engine in steps of fixed length; the log, added as a component to an
 * object under test, writes down the contacts that object hears. A test builds its objects, runs
 * some steps and then reads or counts the lines.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace PhysicsTest {

// Records every physics callback it hears, as "Enter:<other>" style lines.
class ContactLog : public Engine::Component {
public:
    // Lines of both kinds in order of arrival, such as "CollisionEnter:Ground" or
    // "TriggerExit:Ground", where the name is the other object's.
    std::vector<std::string> lines;
    // Holds collisions only, so once a trigger line is recorded, an index here no longer matches
    // the one in lines.
    std::vector<Engine::Collision> collisions;
    void OnCollisionEnter(const Engine::Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Engine::Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Engine::Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Engine::Collider& other) override { lines.push_back("TriggerEnter:" + other.gameObject()->name()); }
    void OnTriggerStay(Engine::Collider& other) override { lines.push_back("TriggerStay:" + other.gameObject()->name()); }
    void OnTriggerExit(Engine::Collider& other) override { lines.push_back("TriggerExit:" + other.gameObject()->name()); }
    // Matches whole lines, so "CollisionEnter" without a name counts nothing. The comparison is
    // done before the addition and adds 1 or 0.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    // Empties both lists together, so that a later phase of a test starts from zero.
    void Clear() {
        lines.clear();
        collisions.clear();
    }

private:
    void Add(const char* what, const Engine::Collision& c) {
        lines.push_back(std::string(what) + ":" + c.gameObject->name());
        collisions.push_back(c);
    }
};

class PhysicsFixture : public MarvaneTest::EngineFixture {
protected:
    static constexpr float kStep = 0.02f;

    // Runs `steps` frames of exactly one fixed step each.
    void Steps(int steps) {
        // Steps(50) therefore advances 50 * 0.02 = 1 second.
        for (int i = 0; i < steps; ++i) Frame(kStep);
    }

    // Static because it gets a collider but no rigidbody. The position is the centre of the box,
    // and size is its full extent.
    Engine::GameObject* StaticBox(const std::string& name, Engine::Vector3 position, Engine::Vector3 size,
                                  int layer = 0, bool trigger = false) {
        Engine::GameObject* go = MakeObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return go;
    }

    Engine::GameObject* Ground(float size = 200.0f) {
        // The centre lies at y = -0.5 with a height of 1, which puts the upper face at y = 0. The
        // default size reaches from -100 to 100 in x and z.
        return StaticBox("Ground", {0, -0.5f, 0}, {size, 1, size});
    }

    // A box with a rigidbody. To rest on Ground() its centre must be half its height up, so 0.5
    // for the default size.
    Engine::Rigidbody* Body(const std::string& name, Engine::Vector3 position, Engine::Vector3 size = {1, 1, 1},
                            int layer = 0) {
        Engine::GameObject* go = MakeObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        go->AddComponent<Engine::BoxCollider>()->SetSize(size);
        return rb;
    }
};

}  // namespace PhysicsTest
