/*
 * Checks the order in which a camera drives its renderer, that queued passes do not carry over
 * between frames, and that unloading unused assets finishes immediately. A recording renderer
 * writes a word into the render context at each step, so a test reads the whole frame back as a
 * list. Each frame gets a context of its own, which keeps its work and submit count apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/RenderPipeline.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Camera.h"
#include "support/EngineFixture.h"

namespace {

// Records each step it is asked for; its set-up queues two passes, the first queueing a third.
class StepRecorder : public Engine::ScriptableRenderer {
public:
    void Setup(Engine::ScriptableRenderContext& context, Engine::RenderingData& data) override {
        context.Record("setup");
        seenCamera = data.camera;
        EnqueuePass([this](Engine::ScriptableRenderContext& c, const Engine::RenderingData&) {
            c.Record("opaque");
            // Queued while the passes are already running, so it must neither run in this frame
            // nor head the next frame's queue.
            EnqueuePass([](Engine::ScriptableRenderContext& late, const Engine::RenderingData&) { late.Record("late"); });
        });
        EnqueuePass([](Engine::ScriptableRenderContext& c, const Engine::RenderingData&) { c.Record("transparent"); });
    }
    void SetupLights(Engine::ScriptableRenderContext& context, Engine::RenderingData&) override { context.Record("lights"); }
    void FinishRendering(Engine::ScriptableRenderContext& context) override { context.Record("finish"); }

    Engine::UI::Camera* seenCamera = nullptr;
};

using RenderPipeline = MarvaneTest::EngineFixture;

TEST_F(RenderPipeline, ACameraRunsItsRendererStepsInOrderAndEachFrameQueuesItsOwnPasses) {
    auto* camera = MakeObject("Main Camera")->AddComponent<Engine::UI::Camera>();
    auto recorder = std::make_shared<StepRecorder>();
    camera->renderer = recorder;

    Engine::ScriptableRenderContext first;
    camera->Render(first);
    EXPECT_EQ(first.RecordedWork(), (std::vector<std::string>{"setup", "lights", "opaque", "transparent", "finish"}));
    EXPECT_EQ(first.Submits(), 1);
    EXPECT_EQ(recorder->seenCamera, camera);

    // A pass queued while the frame ran belongs to no frame: the next set-up starts afresh.
    Engine::ScriptableRenderContext second;
    camera->Render(second);
    // Equal lists show that "late" did not slip in and that the ordinary passes were not queued
    // twice.
    EXPECT_EQ(second.RecordedWork(), first.RecordedWork());
}

TEST_F(RenderPipeline, ACameraWithoutARendererRecordsAndSubmitsNothing) {
    auto* camera = MakeObject("Main Camera")->AddComponent<Engine::UI::Camera>();
    Engine::ScriptableRenderContext context;
    // A missing renderer is a legal state: Render does nothing, not even submit an empty context.
    camera->Render(context);
    EXPECT_TRUE(context.RecordedWork().empty());
    EXPECT_EQ(context.Submits(), 0);
}

TEST_F(RenderPipeline, UnloadingUnusedAssetsIsCountedAndDoneAtOnce) {
    // The counter is static and may have been raised before this test, so the check is on the
    // difference.
    auto before = Engine::Resources::UnloadUnusedAssetsCount();
    auto op = Engine::Resources::UnloadUnusedAssets();
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(Engine::Resources::UnloadUnusedAssetsCount(), before + 1);
}

}  // namespace
