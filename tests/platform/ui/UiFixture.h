/*
 * Gives each test a fresh engine, a fixed screen, cleared event and input state, and a root
 * canvas. The engine starts first because the later steps create objects in it, and the event
 * system is reset again before the engine shuts down.
 */
#pragma once

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "support/EngineFixture.h"

namespace UiTest {

// A 1920 x 1080 screen with one overlay canvas at scale 1, so world units are screen pixels.
class UiFixture : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // High enough that a test can pass a long step, such as Frame(0.5f), in one frame without
        // it being cut short.
        engine->maximumDeltaTime = 100;
        Engine::Screen::SetSize(1920, 1080);
        Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 1920, 1080));
        Engine::UI::EventSystem::Reset();
        Engine::UI::Input::ResetForTests();
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        Engine::UI::EventSystem::Reset();
        EngineFixture::TearDown();
    }

    Engine::UI::Canvas* MakeCanvas(const std::string& name, int order) {
        auto* go = Engine::GameObject::Create(name, nullptr, true);
        auto* c = go->AddComponent<Engine::UI::Canvas>();
        c->sortingOrder = order;
        auto* scaler = go->AddComponent<Engine::UI::CanvasScaler>();
        scaler->uiScaleMode = Engine::UI::CanvasScaler::ScaleMode::ConstantPixelSize;
        // Applied by hand so that the canvas has its scale before a test places children, with no
        // frame run yet.
        scaler->Handle();
        return c;
    }

    // A rectangle under `parent` centred at `center` (parent's centre-relative units) of `size`.
    static Engine::RectTransform* MakeRect(const std::string& name, Engine::Transform* parent, Engine::Vector2 center,
                                           Engine::Vector2 size) {
        auto* go = Engine::GameObject::Create(name, parent, true);
        // The cast is unchecked, so it holds only while Create with true gives the object a
        // RectTransform.
        auto* r = static_cast<Engine::RectTransform*>(go->transform());
        r->sizeDelta = size;
        r->SetAnchoredPosition(center);
        return r;
    }

    Engine::UI::Canvas* canvas = nullptr;
};

}  // namespace UiTest
