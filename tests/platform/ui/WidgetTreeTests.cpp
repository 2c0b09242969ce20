/*
 * Checks layout, canvas scaling, text links, tweens, key input and cameras on the fixture's 1920 x
 * 1080 screen. Most tests build a small tree under the canvas, change it through setters or plain
 * fields, and compare the resulting corners, sizes or positions with hand-worked pixels. Setter
 * results are read at once, while plain field writes wait for a sync, a frame or a forced rebuild.
 * The canvas centre is at (960, 540), so a centred child at offset (x, y) sits at (960 + x, 540 +
 * y).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Display.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "UiFixture.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

class WidgetTree : public UiTest::UiFixture {};

TEST_F(WidgetTree, AnchoredChildrenHaveScreenCorners) {
    auto* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    panel->pivot = {0, 0};
    // The anchored position is that of the pivot, so once the pivot is the bottom-left corner,
    // (-200, -100) puts the 400 x 200 panel back around the canvas centre.
    panel->SetAnchoredPosition({-200, -100});
    auto* child = MakeRect("Child", panel, {0, 0}, {100, 50});
    child->anchorMin = child->anchorMax = {1, 1};  // top-right corner of the panel
    child->pivot = {1, 1};
    child->SetAnchoredPosition({-10, -10});
    Vector3 c[4];
    // Corner 0 is the bottom-left and corner 2 the top-right. The latter is (1160 - 10, 640 - 10)
    // = (1150, 630), and taking off the 100 x 50 size gives (1050, 580).
    child->GetWorldCorners(c);
    // The panel spans (760, 440)-(1160, 640); the child hangs 10 in from its top-right corner.
    EXPECT_EQ(c[0], (Vector3{1050, 580, 0}));
    EXPECT_EQ(c[2], (Vector3{1150, 630, 0}));
    EXPECT_TRUE(child->ContainsScreenPoint({1100, 600}));
    // This point is inside the panel but left of the child's edge at x 1050, so a hit on the
    // parent must not count for the child.
    EXPECT_FALSE(child->ContainsScreenPoint({1000, 600}));
}

TEST_F(WidgetTree, StretchedRectFollowsItsParentsSize) {
    auto* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    auto* fill = MakeRect("Fill", panel, {0, 0}, {0, 0});
    fill->Stretch();
    fill->SetOffsetMin({10, 20});
    // Offsets count from the anchor corners, so an inset at the top right is negative. The size is
    // 400 - 10 - 30 = 360 by 200 - 20 - 40 = 140.
    fill->SetOffsetMax({-30, -40});
    EXPECT_EQ(fill->rect().Size(), (Vector2{360, 140}));
    panel->SetSizeDelta({600, 200});
    // No frame runs after SetSizeDelta: the child's size must already be current when read, 600 -
    // 40 = 560.
    EXPECT_EQ(fill->rect().Size(), (Vector2{560, 140}));
    Vector3 c[4];
    fill->GetWorldCorners(c);
    EXPECT_EQ(c[0], (Vector3{960 - 300 + 10, 540 - 100 + 20, 0}));
}

TEST_F(WidgetTree, MovingThroughTheTransformUpdatesTheAnchoredPosition) {
    auto* rect = MakeRect("Moved", canvas->transform(), {10, 20}, {50, 50});
    rect->SetPosition({960 + 100, 540 - 50, 0});
    // The sync works back from the world position to the field: (1060 - 960, 490 - 540) = (100,
    // -50).
    rect->SyncLayout();
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, -50}));
    rect->anchoredPosition = {0, 0};  // a plain field write is picked up at the next sync
    Frame();
    EXPECT_EQ(rect->position(), (Vector3{960, 540, 0}));
}

// Plain field writes at every level of a nested layout, picked up by the frame's sync of every
// rect transform at once: each is placed by its parent's new rectangle, however deep.
TEST_F(WidgetTree, TheFramesSyncPlacesEveryLevelByItsParentsNewRectangle) {
    auto* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {400, 200});
    auto* fill = MakeRect("Fill", panel, {0, 0}, {0, 0});
    fill->Stretch();
    auto* corner = MakeRect("Corner", fill, {0, 0}, {40, 20});
    auto* leaf = MakeRect("Leaf", corner, {0, 0}, {10, 10});
    // Settles the first layout, so the field writes below have to be noticed as changes to
    // rectangles that were already placed.
    Frame();
    panel->sizeDelta = {600, 300};
    fill->anchorMin = {0.5f, 0};  // the right half of the panel
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    leaf->anchorMin = leaf->anchorMax = {0, 0};
    leaf->anchoredPosition = {5, 5};
    Frame();
    // The panel spans (660, 390)-(1260, 690); the fill its right half from x 960; the corner hangs
    // from its top-right corner and the leaf's centre sits 5 in from the corner's bottom-left.
    EXPECT_EQ(fill->rect().Size(), (Vector2{300, 300}));
    // A position is where the pivot is, so this is the rectangle's top-right point. Its 40 x 20
    // body lies to the left and below, which is why the leaf starts from (1260 - 40, 690 - 20).
    EXPECT_EQ(corner->position(), (Vector3{1260, 690, 0}));
    EXPECT_EQ(leaf->position(), (Vector3{1260 - 40 + 5, 690 - 20 + 5, 0}));
}

TEST_F(WidgetTree, CanvasScalerMatchesWidthOrHeight) {
    struct Case {
        int w, h;
        float match;
        float expected;
    };
    // Match 0 takes the width ratio and 1 the height ratio. For 2048 x 1536 these are about 1.067
    // and 1.422. The last case is narrower than the reference but equally high, so matching the
    // height must give 1.
    const Case cases[] = {
        {1920, 1080, 0, 1},     {3840, 2160, 0.5f, 2},      {2048, 1536, 0, 2048.0f / 1920},
        {2048, 1536, 1, 1536.0f / 1080}, {1280, 1080, 1, 1},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        auto* go = GameObject::Create("Scaled", nullptr, true);
        go->AddComponent<Canvas>();
        // The scale mode is left at its default, so the expected factors also depend on that
        // default being the one that uses the reference resolution.
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1920, 1080};
        scaler->matchWidthOrHeight = c.match;
        scaler->Handle();
        EXPECT_NEAR(scaler->CurrentScaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h;
        auto* rect = static_cast<RectTransform*>(go->transform());
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // At match 1, 2048 x 1536 is 1440 canvas units wide, and 1440 * 1536 / 1080 is 2048 pixels
        // again.
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.w), 0.01f);  // the canvas covers the screen
        EXPECT_NEAR(corners[2].y, static_cast<float>(c.h), 0.01f);
    }
}

TEST_F(WidgetTree, CanvasGroupsCombineDownTheTree) {
    auto* outer = MakeRect("Outer", canvas->transform(), {0, 0}, {100, 100});
    auto* inner = MakeRect("Inner", outer, {0, 0}, {100, 100});
    auto* g1 = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* g2 = inner->gameObject()->AddComponent<CanvasGroup>();
    auto* image = inner->gameObject()->AddComponent<Image>();
    g1->alpha = 0.5f;
    g2->alpha = 0.5f;
    image->color.a = 0.5f;
    // The image's own alpha and both groups multiply: 0.5 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(image->VisibleAlpha(), 0.125f);
    g1->interactable = false;
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(inner->gameObject()));
    // Cuts the outer group off for interaction and alpha alike. It stays non-interactable and half
    // transparent, yet only 0.5 * 0.5 is left.
    g2->ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(inner->gameObject()));
    EXPECT_FLOAT_EQ(image->VisibleAlpha(), 0.25f);
}

TEST_F(WidgetTree, ImageFillAmountIsClamped) {
    auto* image = MakeRect("Bar", canvas->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Image>();
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-2);
    EXPECT_EQ(image->fillAmount(), 0);
    image->sprite = MakeSprite("icon_coin", 64, 32);
    EXPECT_EQ(image->sprite->width(), 64);
}

TEST_F(WidgetTree, UiTweensFadeAndFill) {
    auto* go = MakeRect("Faded", canvas->transform(), {0, 0}, {10, 10})->gameObject();
    auto* image = go->AddComponent<Image>();
    auto* group = go->AddComponent<CanvasGroup>();
    // With linear easing, the values after half a second are simply the start plus the elapsed
    // share of the way.
    Tweening::DOFade(image, 0, 1)->SetEase(Tweening::Ease::Linear);
    Tweening::DOFade(group, 0.5f, 1)->SetEase(Tweening::Ease::Linear);
    Tweening::DOFillAmount(image, 0, 2)->SetEase(Tweening::Ease::Linear);
    // A second image, because a colour tween drives alpha too and would compete with the fade on
    // the first one.
    auto* tinted = MakeRect("Tinted", canvas->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<Image>();
    Tweening::DOColor(tinted, Color(1, 0, 0, 0), 1)->SetEase(Tweening::Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(tinted->color, Color(1, 0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(group->alpha, 0.75f, 1e-4f);
    // This tween lasts two seconds, so a quarter of the way from 1 to 0 has passed.
    EXPECT_NEAR(image->fillAmount(), 0.75f, 1e-4f);
    // Half a second in, all the tweens still run. The target is the component and not its object:
    // the image owns its fade and its fill, while the group on the same object is counted apart.
    EXPECT_EQ(Tweening::TweenManager::KillByTarget(image), 2);
    EXPECT_EQ(Tweening::TweenManager::KillByTarget(tinted), 1);
    EXPECT_EQ(Tweening::TweenManager::KillByTarget(group), 1);
}

TEST_F(WidgetTree, TextLinksAreFoundByPointerPosition) {
    auto* rect = MakeRect("Terms", canvas->transform(), {0, 0}, {1000, 200});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->fontSize = 20;  // characters 10 wide, lines 24 high
    // One link id is quoted and the other bare; the quotes are not part of the id. Tags take up no
    // columns and the br tag starts a new line, so pointer positions are counted over the plain
    // text.
    text->text = "Read <b>the</b> <link=\"https://example.org/terms\">terms</link><br>and <link=privacy>privacy</link>";
    EXPECT_EQ(text->PlainText(), "Read the terms\nand privacy");
    auto links = text->Links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].id, "https://example.org/terms");
    EXPECT_EQ(links[0].text, "terms");
    EXPECT_EQ(links[1].id, "privacy");
    // The text's top-left corner is at (460, 640); "terms" covers columns 9..13 of line 0.
    EXPECT_EQ(text->FindIntersectingLink({460 + 95, 640 - 12}), 0);
    EXPECT_EQ(text->FindIntersectingLink({460 + 45, 640 - 12}), -1);  // "the"
    // x 60 is column 6, and "privacy" covers columns 4..10 after "and ". A depth of 36 falls in
    // the second line, which runs from 24 to 48.
    EXPECT_EQ(text->FindIntersectingLink({460 + 60, 640 - 36}), 1);   // line 1, "privacy"
    EXPECT_EQ(text->FindIntersectingLink({460 + 60, 640 - 60}), -1);  // below the text
}

TEST_F(WidgetTree, LinkSpanningLinesHasARectanglePerLine) {
    auto* rect = MakeRect("Note", canvas->transform(), {0, 0}, {400, 200});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->text = "<link=a>one\ntwo</link>";
    auto links = text->Links();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].rects.size(), 2u);
    // The line break splits the link's rectangles but leaves no character in its text.
    EXPECT_EQ(links[0].text, "onetwo");
}

TEST_F(WidgetTree, VerticalLayoutStacksActiveChildren) {
    auto* list = MakeRect("List", canvas->transform(), {0, 0}, {300, 500});
    auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The 10 moves the rows in from the left edge, 810 to 820, and the 20 moves them down from the
    // top, 790 to 770.
    layout->padding = {10, 10, 20, 0};
    layout->spacing = 5;
    // Expansion would share the list's spare height among the rows, and the expected positions
    // count only row heights and spacing.
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(MakeRect("Row" + std::to_string(i), list, {0, 0}, {100, 40}));
    // An inactive row gives up its 40 of height and its 5 of spacing, so the third row moves
    // straight under the first.
    rows[1]->gameObject()->SetActive(false);
    Frame();
    Vector3 c[4];
    rows[0]->GetWorldCorners(c);
    // The list spans (810, 290)-(1110, 790): top 790, padding 20.
    EXPECT_EQ(c[1], (Vector3{820, 770, 0}));
    rows[2]->GetWorldCorners(c);
    EXPECT_EQ(c[1], (Vector3{820, 770 - 40 - 5, 0}));

    rows[1]->gameObject()->SetActive(true);  // the group lays out again by itself
    Frame();
    rows[2]->GetWorldCorners(c);
    EXPECT_EQ(c[1], (Vector3{820, 770 - 2 * 45, 0}));
}

TEST_F(WidgetTree, ControlledLayoutExpandsChildren) {
    auto* bar = MakeRect("Bar", canvas->transform(), {0, 0}, {310, 50});
    auto* layout = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childControlWidth = layout->childControlHeight = true;
    layout->spacing = 10;
    auto* a = MakeRect("A", bar, {0, 0}, {50, 10});
    auto* b = MakeRect("B", bar, {0, 0}, {50, 10});
    LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
    // The spacing comes off first, then the children share the rest: (310 - 10) / 2 = 150. Their
    // own 50 x 10 is overwritten, and each takes the bar's full height.
    EXPECT_EQ(a->rect().Size(), (Vector2{150, 50}));
    // Laid-out children are placed from the bar's left edge and not its centre: 150 for the first
    // child, 10 of spacing, then half of this child's 150.
    EXPECT_EQ(b->anchoredPosition.x, 160 + 75);
}

TEST_F(WidgetTree, GridFillsRowsByColumnCount) {
    auto* grid = MakeRect("Grid", canvas->transform(), {0, 0}, {330, 400});
    auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 10};
    std::vector<RectTransform*> cells;
    // The 1 x 1 size is only a placeholder, since the group gives each child its cell size.
    for (int i = 0; i < 4; ++i) cells.push_back(MakeRect("Cell", grid, {0, 0}, {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Three columns fit in 330.
    EXPECT_EQ(cells[2]->anchoredPosition, (Vector2{220 + 50, -25}));
    // Three cells need 3 * 100 + 2 * 10 = 320, and a fourth would need 430, so this one wraps. Its
    // centre is half a cell in from the left, and one row of 50 plus 10 and half a cell below the
    // top.
    EXPECT_EQ(cells[3]->anchoredPosition, (Vector2{50, -(60 + 25)}));
    EXPECT_EQ(cells[3]->rect().Size(), (Vector2{100, 50}));
}

TEST_F(WidgetTree, AspectRatioFitterModes) {
    auto* rect = MakeRect("Picture", canvas->transform(), {0, 0}, {200, 100});
    auto* fitter = rect->gameObject()->AddComponent<AspectRatioFitter>();
    fitter->SetAspectRatio(2);
    fitter->SetAspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
    // The width of 10 does not fit the ratio, so Apply must replace it with 300 * 2 = 600 and keep
    // the height.
    rect->SetSizeDelta({10, 300});
    fitter->Apply();
    EXPECT_EQ(rect->rect().Size(), (Vector2{600, 300}));
    // Setting the mode applies it at once. The full width of 1920 needs a height of 960, which
    // fits; the full height would need 2160, which does not. EnvelopeParent takes that larger
    // size, so the parent is covered.
    fitter->SetAspectMode(AspectRatioFitter::AspectMode::FitInParent);
    EXPECT_EQ(rect->rect().Size(), (Vector2{1920, 960}));
    fitter->SetAspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
    EXPECT_EQ(rect->rect().Size(), (Vector2{2160, 1080}));
}

TEST(AnimationCurveTests, EvaluatesThroughItsKeys) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0);
    EXPECT_EQ(empty.LastKeyTime(), 0);
    auto line = AnimationCurve::Linear(0, 0, 2, 1);
    EXPECT_NEAR(line.Evaluate(1), 0.5f, 1e-5f);
    // Outside the keys the curve holds the value of the nearest end key and does not run on along
    // its slope.
    EXPECT_EQ(line.Evaluate(-1), 0);
    EXPECT_EQ(line.Evaluate(3), 1);
    AnimationCurve wiggle{{0, 0}, {0.25f, 0.1f}, {0.75f, -0.1f}, {1, 0}};
    EXPECT_NEAR(wiggle.Evaluate(0.25f), 0.1f, 1e-6f);
    EXPECT_NEAR(wiggle.Evaluate(0.5f), 0, 1e-6f);  // flat tangents: halfway between the keys
    EXPECT_EQ(wiggle.LastKeyTime(), 1);
    wiggle.AddKey(3, 2);
    EXPECT_EQ(wiggle.LastKeyTime(), 3);
}

TEST_F(WidgetTree, BackKeyIsDownForOneFrame) {
    // Samples the key from inside Update, because the down state lasts a single frame and a check
    // made after Frame() could miss it.
    struct Probe : Component {
        std::vector<bool> seen;
        void Update() override { seen.push_back(Input::GetKeyDown(KeyCode::Escape)); }
    };
    auto* probe = MakeObject("Probe")->AddComponent<Probe>();
    Frame();
    // Pressed between two frames, so the next Update is the first that can see it.
    Input::PressKey(KeyCode::Escape);
    Frame();
    Frame();
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(WidgetTree, MainCameraAndOrientation) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* go = MakeObject("Camera");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    // The camera is found through its object's tag, and there is none to find before this object
    // exists.
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_NEAR(cam->aspect(), 1920.0f / 1080, 1e-5f);
    // With nothing forced, the orientation follows from which side of the screen is longer.
    EXPECT_EQ(Display::Orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Display::Orientation(), ScreenOrientation::Portrait);
    Display::SetOrientation(ScreenOrientation::LandscapeRight);
    // A forced orientation wins over the screen size, which is still the portrait one here.
    EXPECT_EQ(Display::Orientation(), ScreenOrientation::LandscapeRight);
    // The forced value belongs to Display and not to an object of this test, so it is cleared for
    // the tests that follow.
    Display::ClearOrientation();
}

}  // namespace

namespace {

TEST_F(WidgetTree, ACameraProjectsWorldPointsFromItsPoseOntoItsPixels) {
    auto* go = MakeObject("MainCamera");
    auto* camera = go->AddComponent<Engine::UI::Camera>();
    camera->fieldOfView = 90;  // tan(45°) = 1: one metre up at one metre ahead is the top edge
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetRotation(Engine::Quaternion::Euler({0, 90, 0}));  // looking along +x
    // The third screen value is the distance along the view direction from the camera at x 10: 20
    // - 10 = 10 ahead, 0 - 10 = -10 behind. At one metre the view reaches 1 up and, by the 1920 /
    // 1080 aspect, 16 / 9 to the side.
    struct Case {
        Engine::Vector3 world;
        Engine::Vector3 screen;
    } cases[] = {
        {{20, 0, 0}, {960, 540, 10}},            // straight ahead: the centre, 10 m away
        {{11, 1, 0}, {960, 1080, 1}},            // the top edge
        {{11, 0, -16.0f / 9}, {1920, 540, 1}},   // the right edge (+x forward, so right is -z)
        {{0, 0, 0}, {960, 540, -10}},            // behind: negative depth
    };
    for (const Case& c : cases) {
        Engine::Vector3 p = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.screen.x, 0.5f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p.y, c.screen.y, 0.5f);
        EXPECT_NEAR(p.z, c.screen.z, 1e-3f);
    }
    EXPECT_EQ(camera->position(), (Engine::Vector3{10, 0, 0}));
}

}  // namespace
