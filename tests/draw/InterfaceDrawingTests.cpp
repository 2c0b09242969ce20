/*
 * Draws small interfaces in a real window and checks chosen pixels of the frame read back, then
 * feeds mouse and keyboard events to the window and checks what the components made of them. The
 * fixture opens the window and one canvas before each test; a test builds its objects, advances
 * the engine by a frame and looks at the result. Canvas and picture positions count up from the
 * bottom-left while mouse positions count down from the top-left, so a click at picture height y
 * is sent as kHeight - y.
 */
#include <gtest/gtest.h>

#include <string>

#include "draw/DrawFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using namespace Engine;
using namespace Engine::UI;
using DrawTest::Near;

namespace {

constexpr int kWidth = 640, kHeight = 360;

// A 640 x 360 window over an engine on the manual clock, with one overlay canvas at scale 1, so
// canvas units are screen pixels from the bottom-left.
class InterfaceDrawing : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // GTEST_SKIP returns from SetUp here, but gtest still calls TearDown, which then meets a
        // null view.
        if (std::string reason = DrawTest::NoDisplayReason(); !reason.empty()) GTEST_SKIP() << reason;
        // Event and input state is static and outlives a test, so a touch or a focus left by the
        // previous one is cleared before the window opens.
        EventSystem::Reset();
        Input::ResetForTests();
        Desktop::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        view = Render::DesktopView::Open(settings, error);
        ASSERT_NE(view, nullptr) << error;
        // The pixel positions in the tests hold only if the window got the size it asked for.
        ASSERT_EQ(Screen::Width(), kWidth);
        canvas = MakeCanvas("Canvas", 0);
    }
    // The engine shuts down while the view still exists; the view goes after it and the base
    // fixture last. This also runs after a skipped or failed SetUp, hence the check on engine;
    // resetting an empty view does nothing.
    void TearDown() override {
        EventSystem::Reset();
        if (engine) engine->Shutdown();
        view.reset();
        EngineFixture::TearDown();
    }

    Canvas* MakeCanvas(const std::string& name, int order) {
        auto* go = GameObject::Create(name, nullptr, true);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        // The scaler is run by hand so that its scale is set before a test places anything on the
        // canvas.
        scaler->Handle();
        return c;
    }
    // A rectangle whose bottom-left corner is at (x, y) of the canvas.
    static RectTransform* MakeRect(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        auto* go = GameObject::Create(name, parent, true);
        // The cast relies on Create having been asked, by its last argument, for an object with a
        // RectTransform.
        auto* r = static_cast<RectTransform*>(go->transform());
        // With both anchors on the parent's bottom-left corner, sizeDelta is the plain size; with
        // the pivot at zero, the anchored position is the rectangle's own bottom-left corner.
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->sizeDelta = {w, h};
        r->SetAnchoredPosition({x, y});
        return r;
    }
    Image* MakePanel(const std::string& name, Transform* parent, float x, float y, float w, float h, Color color) {
        auto* image = MakeRect(name, parent, x, y, w, h)->gameObject()->AddComponent<Image>();
        image->color = color;
        return image;
    }
    DrawTest::Picture Draw() {
        // The frame has to run first: Capture only reads back what has been drawn.
        Frame();
        return DrawTest::Capture();
    }
    // A press and release at a point of the window (pixels from its top-left), through its queue.
    void Click(int x, int y) {
        // Press and release get a frame each, so the interface sees the button held before it sees
        // it let go.
        Desktop::Window::PushMouseButton(x, y, true);
        Frame();
        Desktop::Window::PushMouseButton(x, y, false);
        Frame();
    }

    std::unique_ptr<Render::DesktopView> view;
    Canvas* canvas = nullptr;
};

const Color kRed{0.8f, 0.1f, 0.1f}, kBlue{0.1f, 0.2f, 0.8f};

TEST_F(InterfaceDrawing, APanelFillsItsRectangleWithRoundedCornersAndItsTextDrawsInsideIt) {
    Image* panel = MakePanel("Panel", canvas->transform(), 100, 100, 300, 120, kRed);
    // The label is placed relative to the panel: 60 above the panel's bottom at 100 puts it at 160
    // to 220 in the picture.
    auto* label = MakeRect("Label", panel->transform(), 0, 60, 300, 60)->gameObject()->AddComponent<Text>();
    label->text = "Hello";
    label->fontSize = 32;
    label->color = Color::White();
    const DrawTest::Picture frame = Draw();

    // Ten pixels in from both edges is already past the rounding, while the corner pixel (100,
    // 100) checked below is not painted.
    EXPECT_TRUE(Near(frame.At(110, 110), kRed));
    EXPECT_TRUE(Near(frame.At(390, 130), kRed));
    EXPECT_TRUE(Near(frame.At(99, 150), DrawTest::Background()));
    EXPECT_TRUE(Near(frame.At(401, 150), DrawTest::Background()));
    EXPECT_TRUE(Near(frame.At(100, 100), DrawTest::Background())) << "the corner is rounded off";
    // White glyph pixels inside the label's rectangle and none in the panel's lower half.
    auto white = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    EXPECT_GT(frame.Count(100, 160, 400, 220, white), 100);
    // Stops at 155, five pixels under the label's lower edge at 160.
    EXPECT_EQ(frame.Count(100, 100, 400, 155, white), 0);
}

TEST_F(InterfaceDrawing, UntintedPicturesTakeOneStableTintPerSpriteName) {
    // White counts as untinted. A and C share a sprite name and B has another, so the first and
    // third must match and the second must differ.
    MakePanel("A", canvas->transform(), 20, 20, 100, 100, Color::White())->sprite = MakeSprite("icon_coins");
    MakePanel("B", canvas->transform(), 140, 20, 100, 100, Color::White())->sprite = MakeSprite("icon_gems");
    MakePanel("C", canvas->transform(), 260, 20, 100, 100, Color::White())->sprite = MakeSprite("icon_coins");
    const DrawTest::Picture frame = Draw();

    EXPECT_TRUE(Near(frame.At(70, 70), Render::UiBatch::TintFor("icon_coins")));
    EXPECT_TRUE(Near(frame.At(310, 70), frame.At(70, 70)));
    // The wider tolerance makes this check stricter: some channel has to differ by more than 0.05
    // for the two tints to count as different.
    EXPECT_FALSE(Near(frame.At(190, 70), frame.At(70, 70), 0.05f));
}

// One fill setting with a picture point that must be painted and one that must stay bare.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    float amount;
    int filledX, filledY, emptyX, emptyY;
};

TEST_F(InterfaceDrawing, FilledImagesShowTheirAmount) {
    // 200 x 200 panels at (220, 80): the centre is (320, 180).
    const FillCase cases[] = {
        {"horizontal half", Image::FillMethod::Horizontal, 0.5f, 250, 180, 390, 180},
        {"vertical quarter", Image::FillMethod::Vertical, 0.25f, 320, 100, 320, 200},
        {"radial quarter", Image::FillMethod::Radial360, 0.25f, 380, 240, 260, 120},
        {"radial three quarters", Image::FillMethod::Radial360, 0.75f, 260, 120, 260, 240},
    };
    // Half of 200 from x = 220 ends at 320, between 250 and 390; a quarter from y = 80 ends at
    // 130, between 100 and 200. The radial fill runs clockwise from the top: a quarter covers the
    // upper right, and three quarters leave only the upper left bare.
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image* bar = MakePanel("Bar", canvas->transform(), 220, 80, 200, 200, kBlue);
        bar->type = Image::Type::Filled;
        bar->fillMethod = c.method;
        bar->SetFillAmount(c.amount);
        const DrawTest::Picture frame = Draw();
        EXPECT_TRUE(Near(frame.At(c.filledX, c.filledY), kBlue));
        EXPECT_TRUE(Near(frame.At(c.emptyX, c.emptyY), DrawTest::Background()));
        // Destroyed at once, since the next bar takes the same place and this one would show
        // through its empty part.
        Object::DestroyImmediate(bar->gameObject());
    }
}

TEST_F(InterfaceDrawing, CanvasGroupsFadeTheirSubtreeAndAFadedOutGroupDrawsNothing) {
    Image* faded = MakePanel("Faded", canvas->transform(), 20, 20, 200, 200, Color::White());
    faded->color = Color(1, 1, 1, 1);
    faded->sprite = nullptr;
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* inner = MakePanel("Inner", faded->transform(), 20, 20, 50, 50, Color(1, 1, 0));
    Image* hidden = MakePanel("Hidden", canvas->transform(), 300, 20, 200, 200, kRed);
    hidden->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    (void)inner;
    const DrawTest::Picture frame = Draw();

    // With no sprite to name it, a white image takes its tint from the object's name.
    const Color tint = Render::UiBatch::TintFor("Faded");
    const Color bg = DrawTest::Background();
    // Alpha 0.5 mixes equal parts of the tint and the background.
    const Color half{(tint.r + bg.r) / 2, (tint.g + bg.g) / 2, (tint.b + bg.b) / 2};
    EXPECT_TRUE(Near(frame.At(150, 150), half, 6.0f / 255.0f));
    // The child's own colour at half alpha over the faded parent.
    const Color under = frame.At(150, 150);
    // The inner panel covers 40 to 90 on both axes. It is yellow, so it gets no tint, and its
    // parent's group halves it too: red and green become (1 + under) / 2 and blue (0 + under) / 2.
    EXPECT_TRUE(Near(frame.At(60, 60), Color((1 + under.r) / 2, (1 + under.g) / 2, under.b / 2), 6.0f / 255.0f));
    EXPECT_TRUE(Near(frame.At(400, 120), bg));
}

TEST_F(InterfaceDrawing, CanvasesDrawInSortingOrderWhateverTheirCreationOrder) {
    Canvas* top = MakeCanvas("Top", 10);
    MakePanel("High", top->transform(), 100, 100, 200, 100, kBlue);
    // Created after the top canvas, so drawing in creation order would put red over blue where
    // they overlap.
    Canvas* low = MakeCanvas("Low", -5);
    MakePanel("Low", low->transform(), 150, 120, 200, 100, kRed);
    const DrawTest::Picture frame = Draw();
    // (200, 150) lies in both panels; (330, 210) lies in the lower one alone, right of 300 and
    // above 200.
    EXPECT_TRUE(Near(frame.At(200, 150), kBlue));
    EXPECT_TRUE(Near(frame.At(330, 210), kRed));
}

TEST_F(InterfaceDrawing, AScrollViewClipsItsContentToItsViewport) {
    RectTransform* viewRect = MakeRect("View", canvas->transform(), 100, 100, 200, 100);
    auto* scroll = viewRect->gameObject()->AddComponent<ScrollRect>();
    // The content's top is at -200 + 300 = 100, level with the viewport's top, so its other 200
    // units hang below the viewport and must be cut off.
    RectTransform* content = MakeRect("Content", viewRect, 0, -200, 200, 300);
    scroll->content = content;
    scroll->viewport = viewRect;
    scroll->horizontal = false;
    MakePanel("Row", content, 10, 0, 180, 300, kBlue);
    const DrawTest::Picture frame = Draw();
    EXPECT_TRUE(Near(frame.At(200, 150), kBlue));
    EXPECT_TRUE(Near(frame.At(200, 95), DrawTest::Background())) << "below the viewport";
    EXPECT_TRUE(Near(frame.At(200, 205), DrawTest::Background())) << "above the viewport";
}

TEST_F(InterfaceDrawing, ACanvasOfPanelsAndTextsIsOneDrawCall) {
    for (int i = 0; i < 120; ++i) {
        // The remainder gives the column and the whole division the row: cell 25 is column 1, row
        // 2, at (50, 68). The last cell ends at (596, 336), inside the window.
        Image* panel = MakePanel("Cell" + std::to_string(i), canvas->transform(), static_cast<float>(i % 12) * 50,
                                 static_cast<float>(i / 12) * 34, 46, 30, Color::White());
        auto* text = MakeRect("Label", panel->transform(), 0, 0, 46, 30)->gameObject()->AddComponent<Text>();
        text->text = std::to_string(i);
        text->fontSize = 14;
    }
    Draw();
    // Panels and labels alternate in the hierarchy, so a single call means that both go into the
    // same batch.
    EXPECT_EQ(view->renderer().LastDrawCalls(), 1);
    // A lower bound of one quad per panel and one per label; labels from 10 on have more than one
    // digit.
    EXPECT_GE(view->renderer().LastQuads(), 120 + 120);
}

TEST_F(InterfaceDrawing, RichTextColourTagsColourTheirCharacters) {
    auto* text = MakeRect("Label", canvas->transform(), 0, 100, 640, 100)->gameObject()->AddComponent<Text>();
    text->text = "<color=#00FF00>GGGG</color> <color=red>RRRR</color>";
    text->fontSize = 48;
    const DrawTest::Picture frame = Draw();
    auto green = [](Color c) { return c.g > 0.9f && c.r < 0.2f && c.b < 0.2f; };
    auto red = [](Color c) { return c.r > 0.9f && c.g < 0.2f && c.b < 0.2f; };
    // The split at x = 320, the label's middle, needs the gap between the two words to fall there;
    // other words, another size or another alignment would move it.
    EXPECT_GT(frame.Count(0, 100, 320, 200, green), 50);
    EXPECT_EQ(frame.Count(0, 100, 320, 200, red), 0);
    EXPECT_GT(frame.Count(320, 100, 640, 200, red), 50);
    auto white = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    EXPECT_EQ(frame.Count(0, 100, 640, 200, white), 0) << "the tags are not drawn as text";
}

// ---- input ---------------------------------------------------------------------------------------

TEST_F(InterfaceDrawing, AClickOfTheMouseClicksTheButtonUnderIt) {
    int clicks = 0;
    Image* image = MakePanel("Button", canvas->transform(), 100, 100, 200, 80, kRed);
    image->gameObject()->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    // Picture height 140 is the middle of the button, which spans 100 to 180; x = 500 in the
    // second click is well right of its edge at 300.
    Click(200, kHeight - 140);
    EXPECT_EQ(clicks, 1);
    Click(500, kHeight - 140);
    EXPECT_EQ(clicks, 1) << "a click beside the button";
}

TEST_F(InterfaceDrawing, TheMouseIsTheFirstTouchFromPressToRelease) {
    Desktop::Window::PushMouseButton(100, 50, true);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The touch is reported from the bottom-left: 50 down from the top of 360 is 310.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, kHeight - 50));
    Desktop::Window::PushMouseMotion(120, 60, true);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // A frame with no new event turns the held touch stationary.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Desktop::Window::PushMouseButton(120, 60, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch stays readable for the frame of the release and is gone in the next.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InterfaceDrawing, DraggingAScrollViewWithTheMouseScrollsIt) {
    RectTransform* viewRect = MakeRect("View", canvas->transform(), 100, 50, 200, 200);
    viewRect->gameObject()->AddComponent<Image>();
    auto* scroll = viewRect->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", viewRect, 0, 0, 200, 800);
    // Hung from the viewport's top edge, the content starts at its top, which is normalized
    // position 1.
    content->anchorMin = content->anchorMax = {0.5f, 1};
    content->pivot = {0.5f, 1};
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->viewport = viewRect;
    scroll->horizontal = false;
    Frame();
    ASSERT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Up by 300 pixels: the content follows the pointer, half its travel of 600.
    Desktop::Window::PushMouseButton(200, 300, true);
    Frame();
    // One motion of 20 pixels per frame. The viewport's top is at window height 110, so the drag
    // has to go on after the pointer leaves it.
    for (int y = 280; y >= 0; y -= 20) {
        Desktop::Window::PushMouseMotion(200, y, true);
        Frame();
    }
    Desktop::Window::PushMouseButton(200, 0, false);
    Frame();
    // The travel is 800 - 200 = 600, so 1 - 300 / 600 = 0.5; the tolerance of 0.01 is 6 pixels.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 0.01f);
}

TEST_F(InterfaceDrawing, TypingGoesIntoTheClickedInputFieldAndBackspaceTakesOneCharacterBack) {
    RectTransform* rect = MakeRect("Field", canvas->transform(), 100, 100, 300, 60);
    rect->gameObject()->AddComponent<Image>();
    auto* field = rect->gameObject()->AddComponent<InputField>();
    field->characterLimit = 8;
    Desktop::Window::PushText("x");
    Frame();
    EXPECT_EQ(field->text(), "") << "no field has the focus yet";
    Click(250, kHeight - 130);
    ASSERT_TRUE(field->isFocused());
    // All six texts wait in the queue for one frame and must arrive in order, within the limit of
    // 8.
    for (const char* typed : {"R", "a", "c", "e", "r", "é"}) Desktop::Window::PushText(typed);
    Frame();
    EXPECT_EQ(field->text(), "Raceré");
    Desktop::Window::PushKey("Backspace", true);
    Desktop::Window::PushKey("Backspace", false);
    Frame();
    // The last letter takes two bytes in UTF-8, and one Backspace has to remove both.
    EXPECT_EQ(field->text(), "Racer");
}

TEST_F(InterfaceDrawing, EscapeIsTheBackKeyForOneFrame) {
    Desktop::Window::PushKey("Escape", true);
    Frame();
    // The release stays queued until the next frame, so the check below still sees the frame of
    // the press.
    Desktop::Window::PushKey("Escape", false);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
