/*
 * Checks how canvases, rectangles, images and grids adapt to the screen's ratio and safe area. The
 * fixture sets up a 1920 x 1080 screen and a root canvas, and tests then change the screen size
 * before or after adding a component, depending on whether they test its start or its reaction.
 * Many adapters do their work on activation, so their objects are made inactive, configured and
 * then switched on. The screen and the orientation are static and shared by all tests here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/extensions/CanvasExtensions.h"
#include "app/widgets/SafeArea.h"
#include "app/widgets/TabletAdapters.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Display.h"
#include "platform/ui/LayoutGroup.h"
#include "support/EngineFixture.h"

using namespace Marvane;
using Engine::Rect;
using Engine::RectTransform;
using Engine::Vector2;

namespace {

class Adapters : public MarvaneTest::EngineFixture {
protected:
    // The constant pixel size mode, applied at once through Handle, makes one canvas unit equal
    // one pixel. The expected positions and sizes below can therefore be compared with screen
    // pixels directly.
    void SetUp() override {
        EngineFixture::SetUp();
        engine->maximumDeltaTime = 100;
        Screen(1920, 1080);
        auto* canvasObject = Engine::GameObject::Create("Canvas", nullptr, true);
        canvasObject->AddComponent<Engine::UI::Canvas>();
        auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
        scaler->uiScaleMode = Engine::UI::CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->Handle();
        canvas = canvasObject->transform();
    }
    void TearDown() override {
        // The orientation is held statically by Display, so one left by a test that turns the
        // device would carry over into the next.
        Engine::UI::Display::ClearOrientation();
        EngineFixture::TearDown();
    }
    // Sets the safe area to the whole screen as well, because a size change alone could leave an
    // area belonging to the former size. Tests that need a notch set the area themselves
    // afterwards.
    static void Screen(int w, int h) {
        Engine::Screen::SetSize(w, h);
        Engine::Screen::SetSafeArea(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    }
    // Pass false for active when the component to be added has fields to fill in first; activating
    // the object afterwards lets the component start with those values.
    RectTransform* Make(const char* name, Vector2 size, bool active = true) {
        auto* go = Engine::GameObject::Create(name, canvas, true);
        go->SetActive(active);
        auto* r = static_cast<RectTransform*>(go->transform());
        r->sizeDelta = size;
        return r;
    }
    Engine::Transform* canvas = nullptr;
};

TEST_F(Adapters, TabletTest) {
    struct Case {
        int w, h;
        bool tablet;
    };
    // The width to height ratios are 1.33, 1.6, 1.78 and 1.33, so the limit between tablet and
    // phone lies somewhere from 1.33 to 1.6.
    for (Case c : {Case{2048, 1536, true}, Case{1600, 1000, false}, Case{1920, 1080, false}, Case{1024, 768, true}}) {
        Engine::Screen::SetSize(c.w, c.h);
        EXPECT_EQ(TabletsAdapterHelper::IsTablet(), c.tablet) << c.w << "x" << c.h;
    }
}

TEST_F(Adapters, CanvasAdapterMatchesHeightOnNarrowScreens) {
    Screen(2048, 1536);
    auto* go = Engine::GameObject::Create("Dialogs", nullptr, true);
    go->AddComponent<Engine::UI::Canvas>();
    auto* scaler = go->AddComponent<Engine::UI::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    auto* adapter = go->AddComponent<UICanvasAdapter>();
    // The height 1440 is 1920 x 1536 / 2048. With matching set to 1 only the height sets the
    // scale: 1536 / 1440 is about 1.067 pixels per unit, which leaves 2048 / 1.067 = 1920 units
    // across, the width the layout was drawn for.
    EXPECT_EQ(scaler->referenceResolution, (Vector2{2048, 1440}));
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    // The component has already adapted the scaler when it was added. Applying the same sum again
    // to the new width of 2048 would give 1536, so a second call must return the stored height.
    EXPECT_EQ(adapter->SetupCanvasScaler(), 1440);  // once only
    Screen(1920, 1080);
    auto* wide = Engine::GameObject::Create("Wide", nullptr, true);
    auto* wideScaler = wide->AddComponent<Engine::UI::CanvasScaler>();
    wideScaler->referenceResolution = {1920, 1080};
    wide->AddComponent<UICanvasAdapter>();
    EXPECT_EQ(wideScaler->referenceResolution, (Vector2{1920, 1080}));
    // Without a scaler on the object there is nothing to adapt, and the call still returns 1080.
    EXPECT_EQ(Engine::GameObject::Create("Bare")->AddComponent<UICanvasAdapter>()->SetupCanvasScaler(), 1080);
}

TEST_F(Adapters, CanvasScaleFactorRule) {
    // A match of 1 uses the height ratio alone and 0 the width ratio alone. In the third line both
    // ratios are 2, so any even blend of them must give 2 too.
    EXPECT_FLOAT_EQ(Extensions::CanvasExtensions::GetScaleFactor(2048, 1536, {1920, 1080}, 1), 1536.0f / 1080);
    EXPECT_FLOAT_EQ(Extensions::CanvasExtensions::GetScaleFactor(2048, 1536, {1920, 1080}, 0), 2048.0f / 1920);
    EXPECT_NEAR(Extensions::CanvasExtensions::GetScaleFactor(3840, 2160, {1920, 1080}, 0.5f), 2, 1e-5f);
}

TEST_F(Adapters, SafeAreaAnchorsFollowTheScreenAndItsTurns) {
    Engine::Screen::SetSafeArea(Rect(0, 0, 1920, 1080));
    auto* rect = Make("SafeArea", {0, 0});
    auto* safe = rect->gameObject()->AddComponent<SafeArea>();
    EXPECT_EQ(rect->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(rect->anchorMax, (Vector2{1, 1}));
    std::vector<Vector2> seenByLaterSubscriber;
    // The callback records minAnchor at the moment it runs, which shows whether the component had
    // updated its anchors before telling its subscribers.
    safe->OnChangedOrientation.Subscribe([&] { seenByLaterSubscriber.push_back(safe->minAnchor); });
    Frame();
    Engine::Screen::SetSize(1080, 1920);  // the device turns; the notch is now at the bottom
    Engine::Screen::SetSafeArea(Rect(0, 96, 1080, 1824));
    // The turn is not yet reported after 0.3 s but has been after 0.7 s in total, and exactly
    // once. The new lower anchor is 96 / 1920 = 0.05.
    Simulate(0.3, 0.1f);
    EXPECT_TRUE(seenByLaterSubscriber.empty());
    Simulate(0.4, 0.1f);  // within 0.6 s
    ASSERT_EQ(seenByLaterSubscriber.size(), 1u);
    EXPECT_NEAR(seenByLaterSubscriber[0].y, 96.0f / 1920, 1e-6f);  // anchors were updated first
    EXPECT_NEAR(rect->anchorMin.y, 0.05f, 1e-6f);
    Engine::Screen::SetSafeArea(Rect(0, 0, 1080, 1920));
    Simulate(2, 0.1f);  // a safe-area change without a turn goes unnoticed
    EXPECT_NEAR(rect->anchorMin.y, 0.05f, 1e-6f);
}

TEST_F(Adapters, IgnoreSafeAreaObjectGrowsLeftOnly) {
    auto* safeRect = Make("SafeArea", {0, 0});
    Engine::Screen::SetSafeArea(Rect(100, 0, 1820, 1080));
    auto* safe = safeRect->gameObject()->AddComponent<SafeArea>();
    // With zero offsets the rectangle fills its anchors exactly, so its left edge lies at x = 100,
    // where the safe area begins.
    safeRect->SetOffsetMin({0, 0});
    safeRect->SetOffsetMax({0, 0});
    auto* go = Engine::GameObject::Create("Banner", safeRect, true);
    go->SetActive(false);
    auto* banner = static_cast<RectTransform*>(go->transform());
    // Anchors at both sides with a zero width delta make the banner as wide as its parent, so it
    // too starts at x = 100.
    banner->anchorMin = {0, 0.5f};
    banner->anchorMax = {1, 0.5f};
    banner->sizeDelta = {0, 200};
    auto* object = go->AddComponent<IgnoreSafeAreaObject>();
    object->stretchItLeft = true;
    go->SetActive(true);
    Engine::Vector3 before[4];
    banner->GetWorldCorners(before);
    // Moving the left edge by -100 takes it from 100 to 0, while the right edge and both heights
    // have to stay. Corner 0 is the lower left and corner 2 the upper right.
    object->StrethByOffset({0, 0}, {-100, 0}, safe);
    Engine::Vector3 after[4];
    banner->GetWorldCorners(after);
    EXPECT_NEAR(after[0].x, 0, 1e-3f);  // to the screen edge
    EXPECT_NEAR(after[2].x, before[2].x, 1e-3f);
    EXPECT_NEAR(after[0].y, before[0].y, 1e-3f);
    EXPECT_NEAR(after[2].y, before[2].y, 1e-3f);
    object->ResetToInitial();
    banner->GetWorldCorners(after);
    EXPECT_NEAR(after[0].x, before[0].x, 1e-3f);
    // The reset must restore the pivot as well as the corners, since a changed pivot would alter
    // how later size changes spread.
    EXPECT_EQ(banner->pivot, (Vector2{0.5f, 0.5f}));
}

TEST_F(Adapters, SetPivotKeepsTheRectangleInPlace) {
    auto* r = Make("Box", {200, 100});
    r->SetAnchoredPosition({30, 40});
    Engine::Vector3 before[4], after[4];
    r->GetWorldCorners(before);
    // Moving the pivot from the centre to the upper left of a 200 x 100 box has to be balanced by
    // the position: (30, 40) becomes (-70, 90), and no corner moves.
    Extensions::CanvasExtensions::SetPivot(r, {0, 1});
    r->GetWorldCorners(after);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(r->pivot, (Vector2{0, 1}));
    Extensions::CanvasExtensions::SetPivot(nullptr, {0, 0});  // nothing
    auto* copy = Make("Copy", {1, 1});
    EXPECT_EQ(Extensions::CanvasExtensions::MakeSimilarTo(copy, r), copy);
    EXPECT_EQ(copy->sizeDelta, r->sizeDelta);
    EXPECT_EQ(copy->anchoredPosition, r->anchoredPosition);
    // Stretched anchors make the size relative to the 1920 x 1080 canvas, so keeping 200 x 100
    // needs a size delta of (-1720, -980).
    Extensions::CanvasExtensions::SetAnchors(copy, {0, 0}, {1, 1});
    EXPECT_EQ(copy->rect().Size(), (Vector2{200, 100}));
}

TEST_F(Adapters, RectSizeAdapterOnATablet) {
    Screen(1920, 1080);
    auto* phone = Make("Phone", {200, 100}, false);
    phone->gameObject()->AddComponent<RectSizeTabletsAdapter>();
    phone->gameObject()->SetActive(true);
    EXPECT_EQ(phone->rect().Size(), (Vector2{200, 100}));
    Screen(2048, 1536);
    auto* tablet = Make("Tablet", {200, 100}, false);
    tablet->gameObject()->AddComponent<RectSizeTabletsAdapter>()->_scalerCoeficient = 1;
    tablet->gameObject()->SetActive(true);
    // The expected width equals the old height times 0.75 and the expected height the old width
    // times 0.75, where 0.75 is 1536 / 2048.
    EXPECT_NEAR(tablet->rect().width, 75, 1e-3f);
    EXPECT_NEAR(tablet->rect().height, 150, 1e-3f);
}

TEST_F(Adapters, RectTabsScalerAndFitterAdapterOnATablet) {
    Screen(2048, 1536);
    auto* r = Make("Tabs", {200, 100}, false);
    auto* scaler = r->gameObject()->AddComponent<RectTabsScaler>();
    scaler->_scales = {0.8f, 0.8f};
    scaler->_defaultPosition = true;
    scaler->_offsetNeeded = true;
    r->pivot = {0, 0.5f};
    r->gameObject()->SetActive(true);
    EXPECT_EQ(r->localScale(), (Engine::Vector3{0.8f, 0.8f, 0}));
    // The pivot is at the left edge, so the shift is half the scaled width: 200 x 0.8 = 160, and
    // half of that is 80.
    EXPECT_NEAR(r->anchoredPosition.x, 200 * 0.8f * 0.5f, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition.y, 0, 1e-3f);

    auto* fitted = Make("Fitted", {100, 100}, false);
    fitted->gameObject()->AddComponent<Engine::UI::AspectRatioFitter>();
    fitted->gameObject()->AddComponent<AspectRatioFitterTabletsAdapter>()->_clampingValue = 1.5f;
    fitted->gameObject()->SetActive(true);
    EXPECT_EQ(fitted->gameObject()->GetComponent<Engine::UI::AspectRatioFitter>()->aspectRatio(), 1.5f);
}

TEST_F(Adapters, AdaptiveImageMovesWithinItsRatioLimits) {
    // The limits apply to height over width: 1080 / 2340 is about 0.46 and lies between 0.4 and
    // 0.5, while 1080 / 1920 is about 0.56 and lies outside, so only the first image moves.
    for (auto [w, h, moved] : {std::tuple{2340, 1080, true}, std::tuple{1920, 1080, false}}) {
        Screen(w, h);
        auto* r = Make("Image", {10, 10}, false);
        auto* adaptive = r->gameObject()->AddComponent<AdaptiveImage>();
        adaptive->minRatio = 0.4f;
        adaptive->maxRatio = 0.5f;
        adaptive->positionFix = {0, 25};
        r->gameObject()->SetActive(true);
        EXPECT_EQ(r->anchoredPosition, (moved ? Vector2{0, 25} : Vector2{0, 0})) << w;
    }
}

TEST_F(Adapters, FlexibleGridScalesByTheCameraAspect) {
    Screen(2340, 1080);
    auto* cameraObject = Engine::GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Engine::UI::Camera>();
    auto* r = Make("Grid", {1000, 600});
    auto* grid = r->gameObject()->AddComponent<Engine::UI::GridLayoutGroup>();
    grid->cellSize = {200, 100};
    grid->spacing = {20, 10};
    grid->padding = {30, 30, 15, 15};
    auto* flexible = r->gameObject()->AddComponent<FlexibleGridLayout>();
    Frame();
    // The factor is the camera's ratio, about 2.17, over the layout's default, and cells, spacing
    // and padding are all divided by it. Padding is held in whole numbers, so its result is cut
    // off rather than rounded.
    const float k = (2340.0f / 1080) / flexible->defaultRatio16_9;
    EXPECT_NEAR(grid->cellSize.x, 200 / k, 1e-3f);
    EXPECT_NEAR(grid->spacing.y, 10 / k, 1e-3f);
    EXPECT_EQ(grid->padding.left, static_cast<int>(30 / k));
}

}  // namespace
