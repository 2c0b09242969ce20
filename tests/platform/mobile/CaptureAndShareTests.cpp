/*
 * Checks the desktop behaviour of screen capture, the share sheet and haptics, none of which needs
 * a device here. Capture goes from a frame source through ReadPixels and Apply to readable pixels.
 * A share reports through its callback once the sheet closes, either at the next frame or through
 * CloseAll. All three keep static state, which the fixture resets so that counts and lists start
 * empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/mobile/Haptics.h"
#include "platform/mobile/ScreenCapture.h"
#include "platform/mobile/ShareSheet.h"
#include "support/EngineFixture.h"

namespace {

class CaptureAndShare : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Mobile::ScreenCapture::ResetForTests();
        Mobile::ShareSheet::ResetForTests();
        Mobile::Haptics::ResetForTests();
    }
    void TearDown() override {
        Mobile::ScreenCapture::ResetForTests();
        Mobile::ShareSheet::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(CaptureAndShare, WithoutARendererTheScreenIsBlackAtItsSize) {
    Engine::Screen::SetSize(8, 4);
    Mobile::Texture2D picture(8, 4);
    // No frame source is set, so the pixels read here are black rather than an error.
    picture.ReadPixels(Engine::Rect(0, 0, 8, 4), 0, 0);
    picture.Apply();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(picture.GetPixelRgb(x, y), 0u);
    EXPECT_FALSE(picture.EncodeToPNG().empty());
}

TEST_F(CaptureAndShare, PixelsCountFromTheBottomAndOnlyApplyShowsThem) {
    Engine::Screen::SetSize(4, 2);
    // The renderer writes its rows from the top: the top row red, the bottom row blue.
    Mobile::ScreenCapture::SetFrameSource([](int width, int height, std::vector<std::uint8_t>& rgb) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Three bytes a pixel, row after row: with a width of 4, pixel (3, 1) starts at
                // byte 21. The buffer must arrive already sized, and zeroed too, as green is never
                // written yet is expected to be 0.
                auto at = static_cast<std::size_t>((y * width + x) * 3);
                rgb[at] = y == 0 ? 255 : 0;
                rgb[at + 2] = y == 1 ? 255 : 0;
            }
    });
    Mobile::Texture2D picture(4, 2);
    picture.ReadPixels(Engine::Rect(0, 0, 4, 2), 0, 0);
    EXPECT_EQ(picture.GetPixelRgb(0, 0), 0u) << "not applied yet";
    picture.Apply();
    // Row 0 of the picture is the bottom one, so the renderer's last row, the blue one, is found
    // here. The colour is packed with red in the highest byte.
    EXPECT_EQ(picture.GetPixelRgb(0, 0), 0x0000FFu);
    EXPECT_EQ(picture.GetPixelRgb(3, 1), 0xFF0000u);

    Mobile::Texture2D part(4, 2);
    // Of the 5 x 5 area only columns 2 and 3 of row 1 lie on the 4 x 2 screen. Those two pixels
    // land at (0, 0) and (1, 0), and the rest of the picture keeps its zeros.
    part.ReadPixels(Engine::Rect(2, 1, 5, 5), 0, 0);  // partly off the screen
    part.Apply();
    EXPECT_EQ(part.GetPixelRgb(0, 0), 0xFF0000u);
    EXPECT_EQ(part.GetPixelRgb(2, 0), 0u);
    EXPECT_EQ(part.GetPixelRgb(0, 1), 0u);
}

TEST_F(CaptureAndShare, TheSheetClosesAtTheNextFrameUnlessHeldOpen) {
    std::vector<Mobile::ShareResult> results;
    Mobile::ShareSheet::ShareFile("/tmp/a.png", [&](Mobile::ShareResult r, const std::string&) { results.push_back(r); });
    EXPECT_TRUE(results.empty()) << "it reports back when it closes";
    Frame();
    EXPECT_EQ(results, std::vector<Mobile::ShareResult>{Mobile::ShareResult::Unknown});

    // From here frames no longer close a sheet; only CloseAll does.
    Mobile::ShareSheet::SetHoldOpen(true);
    std::string chosen;
    Mobile::ShareSheet::ShareFile("/tmp/b.png", [&](Mobile::ShareResult r, const std::string& target) {
        results.push_back(r);
        chosen = target;
    });
    // A share without a callback is allowed and still counts as an open sheet, hence the two
    // closed below.
    Mobile::ShareSheet::ShareFile("/tmp/c.png", nullptr);
    Frames(3);
    EXPECT_EQ(Mobile::ShareSheet::OpenCount(), 2);
    EXPECT_EQ(Mobile::ShareSheet::CloseAll(Mobile::ShareResult::NotShared, "mail"), 2);
    EXPECT_EQ(results.back(), Mobile::ShareResult::NotShared);
    EXPECT_EQ(chosen, "mail");
    // The list keeps files whose sheet has closed, so the first share is still entry 0.
    ASSERT_EQ(Mobile::ShareSheet::SharedFiles().size(), 3u);
    EXPECT_EQ(Mobile::ShareSheet::SharedFiles()[1], "/tmp/b.png");
}

TEST_F(CaptureAndShare, DesktopHapticsOnlyReportWhatTheyWereAsked) {
    EXPECT_FALSE(Mobile::Haptics::SupportsContinuous());
    // Intensity and sharpness are deliberately out of range: they are reported clamped to 1 and 0,
    // while the duration passes through unchanged.
    Mobile::Haptics::PlayContinuous(1.5f, -1, 0.3f, Mobile::HapticImpact::Medium);
    ASSERT_EQ(Mobile::Haptics::Reported().size(), 1u);
    const auto& r = Mobile::Haptics::Reported()[0];
    EXPECT_FLOAT_EQ(r.intensity, 1);
    EXPECT_FLOAT_EQ(r.sharpness, 0);
    EXPECT_FLOAT_EQ(r.duration, 0.3f);
    EXPECT_EQ(r.fallback, Mobile::HapticImpact::Medium);
}

}  // namespace
