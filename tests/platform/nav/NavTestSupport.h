#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Pathfinder.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace NavTest {

// A running engine with the scene's Pathfinder on an object of its own, and static boxes to scan.
class NavFixture : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        finder = MakeObject("Pathfinder")->AddComponent<Nav::Pathfinder>();
    }

    Engine::GameObject* Box(const std::string& name, Engine::Vector3 position, Engine::Vector3 size, int layer,
                            bool trigger = false) {
        Engine::GameObject* go = MakeObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return go;
    }

    // A graph of width x depth cells of 1 m centred on the origin.
    static Nav::GridGraphSettings Grid(int width, int depth) {
        Nav::GridGraphSettings s;
        s.center = {0, 0, 0};
        s.width = width;
        s.depth = depth;
        s.nodeSize = 1.0f;
        s.probeHeight = 10.0f;
        s.obstacleRadius = 0.3f;
        return s;
    }

    Nav::Pathfinder* finder = nullptr;
};

}  // namespace NavTest
