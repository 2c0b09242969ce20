/*
 * Tests the shared dialog background: the static events that recolour it, the strips that cover
 * the screen outside the safe area, and the components that scale a picture to the canvas. The
 * safe area belongs to the screen, so Notch sets it and reloads the dialog scene, which destroys
 * objects made before unless they were kept across loads. Expected anchors are fractions of the
 * 1920 x 1080 test screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/BackGroundContext.h"
#include "app/widgets/BackGroundScaller.h"
#include "app/widgets/SafeArea.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "DialogTestFixture.h"

using namespace DialogTest;
using Marvane::BackGroundContext;

namespace {

class Background : public DialogFixture {
protected:
    // The limit is a static switch that one test turns on, so it is cleared here for the tests
    // that follow.
    void TearDown() override {
        BackGroundContext::DisableRendererOutsideSafeArea = false;
        DialogFixture::TearDown();
    }
    // The image is added before the context, which draws through it. The canvas is fetched on each
    // call, so Make can be used again after a reload.
    BackGroundContext* Make(const std::string& name = "Background") {
        auto* go = Engine::GameObject::Create(name, dialogs->Canvas()->transform(), true);
        go->AddComponent<Engine::UI::Image>();
        return go->AddComponent<BackGroundContext>();
    }
    // Loads the dialog scene again on a screen with the given safe area.
    void Notch(Engine::Rect safeArea) {
        // The safe area is set before the load, so the new scene starts with it.
        Engine::Screen::SetSafeArea(safeArea);
        engine->Scenes().LoadScene(SceneName);
    }
};

TEST_F(Background, StaticEventsReachTheOneLiveBackground) {
    auto* background = Make();
    auto sprite = Engine::UI::MakeSprite("lobby_bg");
    BackGroundContext::onSpriteChanged.Raise(sprite);
    EXPECT_EQ(background->BackGroundSprite(), sprite);
    // An image change replaces colour and sprite together; the null sprite clears the one set just
    // before.
    BackGroundContext::onImageChanged.Raise(Engine::Color::Red(), nullptr);
    EXPECT_EQ(background->BackgroundColor(), Engine::Color::Red());
    EXPECT_EQ(background->BackGroundSprite(), nullptr);
    auto* loading = Engine::GameObject::Create("Loading", background->transform(), true);
    background->loadingBackground = loading;
    BackGroundContext::onLoadingBackgroundChanged.Raise(false);
    EXPECT_FALSE(loading->activeSelf());

    // A second background is created and reported, but it does not take over: it ignores the
    // events, and Instance() remains the first.
    auto* second = Make("Second");
    EXPECT_TRUE(logs->Contains("BackGroundContext Instance already exists!"));
    BackGroundContext::onSpriteChanged.Raise(sprite);
    EXPECT_EQ(second->BackGroundSprite(), nullptr);
    EXPECT_EQ(BackGroundContext::Instance(), background);
}

TEST_F(Background, ColourWithoutAnImageIsWhite) {
    auto* go = Engine::GameObject::Create("Bare", nullptr, true);
    auto* background = go->AddComponent<BackGroundContext>();
    // With no image to read a colour from, white is the fallback.
    EXPECT_EQ(background->BackgroundColor(), Engine::Color::White());
}

TEST_F(Background, StripsCoverOnlyTheInsetsInTheGameplayScene) {
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    auto* background = Make();
    background->DisableOutsideSafeArea(true);
    EXPECT_TRUE(background->Cutouts().empty());  // the safe area is the whole screen

    // The reload builds the dialog scene anew: the old background went with it.
    Notch(Engine::Rect(120, 0, 1800, 1080));  // a notch on the left only
    background = Make();
    background->DisableOutsideSafeArea(true);
    // The safe area runs from x = 120 to 120 + 1800 = 1920 and over the full height, so only the
    // left side has an inset and needs a strip.
    ASSERT_EQ(background->Cutouts().size(), 1u);
    auto* strip = static_cast<Engine::RectTransform*>(background->Cutouts()[0]->transform());
    EXPECT_EQ(strip->anchorMin, (Engine::Vector2{0, 0}));
    // The strip ends where the safe area begins: 120 / 1920 = 0.0625 of the width, at full height.
    EXPECT_NEAR(strip->anchorMax.x, 120.0f / 1920, 1e-6f);
    EXPECT_EQ(strip->anchorMax.y, 1);
    auto* rect = static_cast<Engine::RectTransform*>(background->transform());
    // The background itself shrinks to the same area as the dialogs.
    EXPECT_EQ(rect->anchorMin, dialogs->DialogsSafeArea()->RectTransform()->anchorMin);

    // Lifting the limit removes the strips and stretches the background over its whole parent
    // again, with no leftover size offset.
    background->DisableOutsideSafeArea(false);
    EXPECT_TRUE(background->Cutouts().empty());
    EXPECT_EQ(rect->anchorMin, (Engine::Vector2{0, 0}));
    EXPECT_EQ(rect->anchorMax, (Engine::Vector2{1, 1}));
    EXPECT_EQ(rect->sizeDelta, (Engine::Vector2{0, 0}));
}

TEST_F(Background, AllFourStripsInOrder) {
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    // Insets on all sides: left 100, bottom 50, right 1920 - (100 + 1700) = 120 and top 1080 - (50
    // + 950) = 80.
    Notch(Engine::Rect(100, 50, 1700, 950));
    auto* background = Make();
    background->DisableOutsideSafeArea(true);
    ASSERT_EQ(background->Cutouts().size(), 4u);
    auto anchor = [&](std::size_t i) { return static_cast<Engine::RectTransform*>(background->Cutouts()[i]->transform()); };
    // The right and top strips are checked by where they start, the left and bottom ones by where
    // they end. Code that picks a strip by index depends on this order.
    EXPECT_NEAR(anchor(0)->anchorMin.x, 1800.0f / 1920, 1e-6f);  // right
    EXPECT_NEAR(anchor(1)->anchorMin.y, 1000.0f / 1080, 1e-6f);  // top
    EXPECT_NEAR(anchor(2)->anchorMax.x, 100.0f / 1920, 1e-6f);   // left
    EXPECT_NEAR(anchor(3)->anchorMax.y, 50.0f / 1080, 1e-6f);    // bottom
}

TEST_F(Background, OutsideGameplayTheLimitOnlyResizes) {
    Notch(Engine::Rect(120, 0, 1800, 1080));
    auto* background = Make();
    background->DisableOutsideSafeArea(true);
    // The fixture's scene is not switched to gameplay here, so no strips are made even though
    // there is an inset.
    EXPECT_TRUE(background->Cutouts().empty());
    EXPECT_NEAR(static_cast<Engine::RectTransform*>(background->transform())->anchorMin.x, 120.0f / 1920, 1e-6f);
}

TEST_F(Background, LimitFollowsEachSceneWhenOnAtStart) {
    // Set before the component is created, because the switch is read when the background starts.
    BackGroundContext::DisableRendererOutsideSafeArea = true;
    auto* persistentCanvas = Engine::GameObject::Create("BackgroundCanvas", nullptr, true);
    persistentCanvas->AddComponent<Engine::UI::Canvas>();
    // Kept across loads, so that the same background lives through the reload in Notch and has to
    // follow the new safe area by itself.
    Engine::GameObject::DontDestroyOnLoad(persistentCanvas);
    auto* go = Engine::GameObject::Create("Background", persistentCanvas->transform(), true);
    auto* background = go->AddComponent<BackGroundContext>();
    Frame();  // Start subscribes to the safe-area notice
    Notch(Engine::Rect(200, 0, 1720, 1080));
    // Nobody called DisableOutsideSafeArea here; the new limit of 200 / 1920 came through the
    // notice alone.
    EXPECT_NEAR(static_cast<Engine::RectTransform*>(background->transform())->anchorMin.x, 200.0f / 1920, 1e-6f);
}

TEST_F(Background, DialogBackgroundCoversTheCanvasAndKeepsScaleAndOrder) {
    Notch(Engine::Rect(100, 0, 1720, 1080));
    auto* safeArea = dialogs->DialogsSafeArea();
    auto* dialog = Engine::GameObject::Create("Dialog", safeArea->transform(), true);
    static_cast<Engine::RectTransform*>(dialog->transform())->Stretch();
    // Created ahead of the image, which therefore starts as the second child. The index checks
    // below need this sibling.
    Engine::GameObject::Create("Content", dialog->transform(), true);
    auto* image = Engine::GameObject::Create("Background", dialog->transform(), true);
    image->transform()->SetLocalScale({1.1f, 1.1f, 1});
    auto* scaller = image->AddComponent<Marvane::BackGroundScaller>();
    Frame();
    Engine::Vector3 corners[4];
    static_cast<Engine::RectTransform*>(image->transform())->GetWorldCorners(corners);
    // The whole canvas, inset included, times the image's own 1.1 scale about the centre.
    EXPECT_NEAR(corners[0].x, -96, 0.01f);
    // Half the canvas width is 960, and 960 x 1.1 = 1056, so the edges lie at 960 - 1056 = -96 and
    // 960 + 1056 = 2016. Vertically, 540 x 1.1 = 594 on each side of 540.
    EXPECT_NEAR(corners[2].x, 2016, 0.01f);
    EXPECT_NEAR(corners[2].y, 540 + 594, 0.01f);
    // The image covers the canvas without staying attached to it: it is back under its dialog, as
    // the first child and so behind the content.
    EXPECT_EQ(image->transform()->parent(), dialog->transform());
    EXPECT_EQ(image->transform()->localScale(), (Engine::Vector3{1.1f, 1.1f, 1}));
    EXPECT_EQ(image->transform()->GetSiblingIndex(), 0);
    // The order is applied again when the screen turns, so this setting takes effect at that
    // point.
    scaller->setAsFirstInHierarchy = false;
    Engine::Screen::SetSize(1080, 1920);
    Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 1080, 1920));
    Simulate(0.7, 0.1f);  // the turn is noticed
    EXPECT_EQ(image->transform()->GetSiblingIndex(), 1);  // last
    // The scale is still 1.1 after a second fit; multiplying it in again would give 1.21.
    EXPECT_EQ(image->transform()->localScale(), (Engine::Vector3{1.1f, 1.1f, 1}));
}

TEST_F(Background, AdapterNeedsAPictureAndUpscalesOnTablets) {
    // A 4:3 screen, which the adapter treats as a tablet.
    Engine::Screen::SetSize(2048, 1536);
    auto* plain = Engine::GameObject::Create("Plain", dialogs->Canvas()->transform(), true);
    // An image without a sprite has no proportions to keep, so the adapter logs the object's name
    // and gives up.
    plain->AddComponent<Engine::UI::Image>();
    plain->AddComponent<Marvane::BackgroundAdapter>();
    EXPECT_TRUE(logs->Contains("Failed to Upscale Plain, Image component with a sprite assigned required!"));
    auto* pictured = Engine::GameObject::Create("Pictured", dialogs->Canvas()->transform(), true);
    // The sprite is assigned before the adapter is added, since the adapter looks for it straight
    // away.
    pictured->AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite("bg", 400, 200);
    pictured->AddComponent<Marvane::BackgroundAdapter>();
    auto* fitter = pictured->GetComponent<Engine::UI::AspectRatioFitter>();
    ASSERT_NE(fitter, nullptr);
    // 400 / 200 = 2, the picture's own proportions. With the height in control, the width follows
    // as twice the height, which is more than a 4:3 screen needs.
    EXPECT_EQ(fitter->aspectRatio(), 2);
    EXPECT_EQ(fitter->aspectMode(), Engine::UI::AspectRatioFitter::AspectMode::HeightControlsWidth);
    // At 16:9 the same picture gets no fitter, so its layout is left alone.
    Engine::Screen::SetSize(1920, 1080);
    auto* phone = Engine::GameObject::Create("Phone", dialogs->Canvas()->transform(), true);
    phone->AddComponent<Engine::UI::Image>()->sprite = Engine::UI::MakeSprite("bg", 400, 200);
    phone->AddComponent<Marvane::BackgroundAdapter>();
    EXPECT_EQ(phone->GetComponent<Engine::UI::AspectRatioFitter>(), nullptr);
}

}  // namespace
