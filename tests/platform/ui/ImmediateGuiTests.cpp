/*
 * Draws a small panel from a callback that runs once per frame, then checks the recorded controls
 * and how simulated presses reach the buttons. A press is only queued; the matching Button call in
 * the next pass returns true and the panel notes its label in pressed. Tests therefore need one
 * frame to draw the labels and another to see the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/ui/ImmediateGui.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Rect;
using Engine::UI::GuiStyle;
using Engine::UI::ImmediateGui;

// A developer panel drawn each pass: two buttons in an area, a third outside it.
class ImmediateGuiPass : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Screen::SetSize(1280, 720);
        token = ImmediateGui::OnGui().Subscribe([this] {
            ++passes;
            ImmediateGui::BeginArea(Rect(10, 90, 1260, 620));
            GuiStyle big;
            big.fontSize = 45;
            big.expandWidth = big.expandHeight = true;
            if (ImmediateGui::Button("Join: a | 1/20", big)) pressed.push_back("a");
            if (ImmediateGui::Button("Join: b | 3/20", big)) pressed.push_back("b");
            ImmediateGui::EndArea();
            if (ImmediateGui::Button("Close")) pressed.push_back("close");
        });
    }
    void TearDown() override {
        // The callback captures this fixture, so it is removed before the base is torn down.
        ImmediateGui::OnGui().Unsubscribe(token);
        EngineFixture::TearDown();
    }

    Engine::EventToken token = 0;
    int passes = 0;
    std::vector<std::string> pressed;
};

TEST_F(ImmediateGuiPass, EachFrameEndsWithAPassThatListsTheControlsInDrawOrder) {
    Frame();
    Frame();
    EXPECT_EQ(passes, 2);
    const auto& controls = ImmediateGui::Controls();
    // Two passes ran but three controls are listed, so the list is rebuilt per pass instead of
    // growing.
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].text, "Join: a | 1/20");
    EXPECT_EQ(controls[0].area, Rect(10, 90, 1260, 620));
    EXPECT_EQ(controls[0].style.fontSize, 45);
    EXPECT_TRUE(controls[0].style.expandHeight);
    EXPECT_EQ(controls[1].text, "Join: b | 3/20");
    EXPECT_EQ(controls[2].area, Rect(0, 0, 1280, 720)) << "outside an area: the whole screen";
}

TEST_F(ImmediateGuiPass, APressAnswersOnceInTheNextPassAndAPressOnNothingIsRefused) {
    Frame();
    EXPECT_FALSE(ImmediateGui::Press("Join: c | 0/20"));
    ASSERT_TRUE(ImmediateGui::Press("Join: b | 3/20"));
    EXPECT_TRUE(pressed.empty()) << "nothing happens before the next pass";
    Frame();
    // A second pass shows that the press is used up by its first answer.
    Frame();
    EXPECT_EQ(pressed, std::vector<std::string>{"b"});

    // A press whose button is gone by the next pass is dropped, not kept for a later one.
    ASSERT_TRUE(ImmediateGui::Press("Close"));
    ImmediateGui::OnGui().Unsubscribe(token);
    Frame();
    // The new token replaces the old one, so TearDown removes the subscription that is live.
    token = ImmediateGui::OnGui().Subscribe([this] {
        if (ImmediateGui::Button("Close")) pressed.push_back("close");
    });
    Frame();
    EXPECT_EQ(pressed, std::vector<std::string>{"b"});
}

}  // namespace
