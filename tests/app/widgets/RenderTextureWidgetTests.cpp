/*
 * Checks the widgets that load a render texture by key and put it on a raw image or a camera,
 * along with the reading of render texture records. The fixture registers one texture named
 * PreviewTexture under a test key, so a test chooses a successful or failed load by its key alone.
 * Frames are stepped by hand: loading and fading advance only with them, and the assertions
 * between frames fix the order of hidden, loaded, fading and fully shown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/widgets/RenderTextureWidgets.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::AutoApplyRenderTextureToCamera;
using Marvane::AutoApplyRenderTextureToImage;

class RenderTextureWidgetTest : public EngineFixture {
protected:
    // Registered assets are static state, so they are cleared before the texture goes in and again
    // in TearDown; otherwise a key could still resolve in a later test.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::AssetDelivery::ResetForTests();
        auto texture = std::make_shared<Engine::UI::RenderTexture>();
        texture->name = "PreviewTexture";
        Engine::AssetDelivery::AddAsset<Engine::UI::RenderTexture>("rendertextures/Test", texture);
    }
    void TearDown() override {
        Engine::AssetDelivery::ResetForTests();
        EngineFixture::TearDown();
    }
    // A shown raw image of `color` with the widget, loading `key`.
    AutoApplyRenderTextureToImage* MakeImage(const std::string& key, Engine::Color color = Engine::Color(1, 0.5f, 0.25f, 0.8f)) {
        Engine::GameObject* go = Engine::GameObject::Create("Preview", nullptr, true);
        image = go->AddComponent<Engine::UI::RawImage>();
        image->color = color;
        // The scope stays open until the return, so the key and the image are both set on the
        // widget before it closes.
        Engine::BuildScope scope;
        auto* widget = go->AddComponent<AutoApplyRenderTextureToImage>();
        widget->_renderTexture = Engine::AssetReference(key);
        widget->_rawImage = image;
        return widget;
    }
    Engine::UI::RawImage* image = nullptr;
};

TEST_F(RenderTextureWidgetTest, TheImageFadesInOnceTheTextureHasLoaded) {
    auto* widget = MakeImage("rendertextures/Test");
    // Adding the widget has already switched the image off, before any frame has run, so an
    // untextured rectangle is not shown while loading.
    EXPECT_FALSE(image->enabled());
    Frame(0.01f);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->texture, "PreviewTexture");
    EXPECT_NEAR(image->color.a, 0, 0.05f);
    // About 0.21 s have passed here and the alpha lies between 0 and the authored 0.8. After 0.25
    // s more it must be exactly 0.8, so the fade ends within 0.46 s.
    Frame(0.2f);
    EXPECT_GT(image->color.a, 0.05f);
    EXPECT_LT(image->color.a, 0.8f);
    EXPECT_FALSE(widget->ColorIsApplied());
    Frame(0.25f);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);
    EXPECT_TRUE(widget->ColorIsApplied());
}

TEST_F(RenderTextureWidgetTest, HiddenMidFadeTheImageGetsItsWholeColourBack) {
    MakeImage("rendertextures/Test");
    Frame(0.01f);
    Frame(0.1f);
    ASSERT_LT(image->color.a, 0.8f);
    // Deactivation in mid-fade has to restore the authored alpha at once. A faded value left
    // behind could be taken as the full colour on the next activation.
    image->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    image->gameObject()->SetActive(true);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST_F(RenderTextureWidgetTest, AnImageAuthoredHiddenStaysHiddenAndUnfaded) {
    Engine::GameObject* go = Engine::GameObject::Create("Preview", nullptr, true);
    image = go->AddComponent<Engine::UI::RawImage>();
    image->SetEnabled(false);
    {
        Engine::BuildScope scope;
        auto* widget = go->AddComponent<AutoApplyRenderTextureToImage>();
        widget->_renderTexture = Engine::AssetReference("rendertextures/Test");
        widget->_rawImage = image;
    }
    Frames(3);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(image->texture, "PreviewTexture");
    // No colour was set in this test, so 1 is the alpha the image started with; the texture is
    // assigned without any fade.
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

TEST_F(RenderTextureWidgetTest, AFailedLoadLeavesTheImageOffAndTheCameraOnTheScreen) {
    MakeImage("rendertextures/Missing");
    Engine::GameObject* cameraObject = Engine::GameObject::Create("PreviewCamera");
    auto* camera = cameraObject->AddComponent<Engine::UI::Camera>();
    cameraObject->AddComponent<AutoApplyRenderTextureToCamera>()->_renderTexture =
        Engine::AssetReference("rendertextures/Missing");
    Frames(3);
    EXPECT_FALSE(image->enabled());
    EXPECT_TRUE(image->texture.empty());
    EXPECT_TRUE(camera->targetTexture.empty());
}

TEST_F(RenderTextureWidgetTest, TheCameraRendersIntoTheLoadedTexture) {
    Engine::GameObject* cameraObject = Engine::GameObject::Create("PreviewCamera");
    auto* camera = cameraObject->AddComponent<Engine::UI::Camera>();
    cameraObject->AddComponent<AutoApplyRenderTextureToCamera>()->_renderTexture = Engine::AssetReference("rendertextures/Test");
    // The target is still empty directly after the component is added; it is filled in during the
    // frames that follow.
    EXPECT_TRUE(camera->targetTexture.empty());
    Frames(3);
    EXPECT_EQ(camera->targetTexture, "PreviewTexture");
}

TEST_F(RenderTextureWidgetTest, ARenderTextureRecordIsCheckedWhenRead) {
    std::string error;
    auto texture = Engine::UI::RenderTexture::FromJson(R"({"name": "KartPreview", "width": 1024, "height": 512})", error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->width, 1024);
    EXPECT_EQ(texture->height, 512);
    for (const char* bad : {"[]", "{}", R"({"name": "A", "width": 0})", R"({"name": "A", "height": 9000})",
                            R"({"name": "A", "width": 1.5})", "not json"}) {
        // Cleared for each record, so that a message left by the previous one cannot satisfy the
        // check that this one gave a reason.
        error.clear();
        EXPECT_EQ(Engine::UI::RenderTexture::FromJson(bad, error), nullptr) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace MarvaneTest
