/*
 * Checks that a screenshot is taken on the next frame, written as one PNG in the temporary folder
 * and handed to the share sheet, which later triggers the caller's callback. A fake frame source
 * paints white while the panel is active, so the file's bytes reveal whether the panel was visible
 * at capture time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CoreSceneFixture.h"
#include "app/ScreenshotMaker.h"
#include "platform/engine/Application.h"
#include "platform/mobile/PngEncoder.h"

namespace {

// The renderer stands in as a frame source: the panel, while active, paints the screen white.
class Screenshot : public SceneTest::CoreSceneFixture {
protected:
    void SetUp() override {
        CoreSceneFixture::SetUp();
        Engine::Screen::SetSize(32, 18);
        panel = Engine::GameObject::Create("ResourcePanel");
        Engine::Ref<Engine::GameObject> shown(panel);
        // The Ref turns false once the panel is destroyed, so a late capture does not touch a dead
        // object; with the panel hidden the buffer is left as it came.
        Mobile::ScreenCapture::SetFrameSource([shown, this](int, int, std::vector<std::uint8_t>& rgb) {
            ++captures;
            if (shown && shown->activeSelf()) std::fill(rgb.begin(), rgb.end(), 0xFF);
        });
    }
    std::filesystem::path File() const { return Engine::Application::TemporaryCachePath() / "RaceResult.png"; }
    std::string FileText() const {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Engine::GameObject* panel = nullptr;
    int captures = 0;
};

TEST_F(Screenshot, TheNextFrameIsCapturedAndSharedAsOneFile) {
    panel->SetActive(false);  // the caller hides the panel just before the call
    int called = 0;
    // The maker is a temporary, destroyed before the frame that captures, so the pending work must
    // not depend on it.
    Marvane::ScreenshotMaker().TakeAndShareScreenshot([&] {
        ++called;
        panel->SetActive(true);  // and shows it again in the callback
    });
    EXPECT_EQ(captures, 0) << "the call returns at once";
    Frame();
    EXPECT_EQ(captures, 1);
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::string hidden = FileText();
    EXPECT_EQ(hidden.substr(1, 3), "PNG");
    ASSERT_EQ(Mobile::ShareSheet::SharedFiles().size(), 1u);
    EXPECT_EQ(Mobile::ShareSheet::SharedFiles()[0], File());
    EXPECT_EQ(called, 0) << "runs when the sheet reports back";
    Frame();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(panel->activeSelf());

    // A second share, with the panel on screen, replaces the file.
    Marvane::ScreenshotMaker().TakeAndShareScreenshot(nullptr);
    // One frame captures and the next lets the sheet report; the empty callback must be tolerated.
    Frames(2);
    EXPECT_EQ(captures, 2);
    EXPECT_NE(FileText(), hidden);
    EXPECT_EQ(Mobile::ShareSheet::SharedFiles().size(), 2u);
    EXPECT_EQ(called, 1);
}

TEST_F(Screenshot, ThePictureHasTheScreensSizeAndIsBlackWithoutARenderer) {
    Mobile::ScreenCapture::SetFrameSource(nullptr);
    Marvane::ScreenshotMaker().TakeAndShareScreenshot(nullptr);
    Frame();
    const std::string png = FileText();
    ASSERT_GT(png.size(), 24u);
    // Reads a big-endian 32-bit number. In a PNG the width follows the 8-byte signature and the
    // 8-byte chunk header, at 16, and the height is at 20; bytes 0, 0, 0, 32 give 32.
    auto word = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), 32);
    EXPECT_EQ(word(20), 18);
    std::vector<std::uint8_t> black(32 * 18 * 3, 0);
    const auto expected = Mobile::PngEncoder::EncodeRgb(32, 18, black);
    EXPECT_EQ(png, std::string(expected.begin(), expected.end()));
}

TEST_F(Screenshot, ACancelledShareStillCallsBack) {
    Mobile::ShareSheet::SetHoldOpen(true);
    int called = 0;
    Marvane::ScreenshotMaker().TakeAndShareScreenshot([&] { ++called; });
    // The held sheet reports nothing over four frames; closing it calls back at once, without a
    // further frame.
    Frames(4);
    EXPECT_EQ(called, 0);
    Mobile::ShareSheet::CloseAll(Mobile::ShareResult::NotShared);
    EXPECT_EQ(called, 1);
}

}  // namespace
