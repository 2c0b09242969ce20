#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace MarvaneTest {

// Collects log lines while it lives, for tests that assert what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return _lines; }
    std::vector<std::string> Lines(Engine::LogType type) const;
    bool Contains(const std::string& fragment) const;
    int Count(const std::string& fragment) const;
    void Clear() { _lines.clear(); _types.clear(); }

private:
    std::vector<std::string> _lines;
    std::vector<Engine::LogType> _types;
    Engine::EventToken _token = 0;
};

// A running engine on a manual clock that starts at 2026-01-01 12:00:00 UTC. Frames run only
// when the test asks, so a two-minute time-out costs milliseconds.
// A new, empty folder under the system's temporary folder.
std::filesystem::path FreshDataFolder();

// `root` and everything below it moved to `layer`: two peers' objects in one process stay apart
// when each peer's queries see only its own layer.
void PutOnLayer(Engine::GameObject& root, int layer);

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame of `dt` seconds (the wall clock moves with it).
    void Frame(float dt = 1.0f / 30.0f) { engine->RunFrame(dt); }
    void Frames(int count, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < count; ++i) engine->RunFrame(dt);
    }
    // Runs frames of `dt` until `seconds` of real time have passed.
    void Simulate(double seconds, float dt = 1.0f / 30.0f);
    // Sets the wall clock (UTC) without running frames.
    void SetUtc(int year, int month, int day, int hour, int minute, int second);
    void AdvanceClock(double seconds) { engine->AdvanceManualClock(seconds); }

    Engine::GameObject* MakeObject(const std::string& name = "Object", Engine::Transform* parent = nullptr) {
        return Engine::GameObject::Create(name, parent);
    }

    std::unique_ptr<Engine::Engine> engine;
    std::unique_ptr<LogCapture> logs;
    // A fresh, empty data folder for this test (preferences, device id).
    std::filesystem::path dataFolder;
};

}  // namespace MarvaneTest
