/*
 * Encodes RGB pictures and reads them back with libpng, so the encoder is judged by an independent
 * decoder and not by its own idea of the format. Decode is the shared helper that turns a file
 * into its size and pixels. The tests cover exact round trips, the compressed size of a uniform
 * picture and the refusal of sizes that do not fit the data.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/mobile/PngEncoder.h"

using Mobile::PngEncoder;

namespace {

// ok stays false unless the whole picture was read; the size may already be filled in by then.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// libpng reads the file back, checking every chunk's checksum and the compressed stream's.
Decoded Decode(const std::vector<std::uint8_t>& png) {
    Decoded d;
    png_image image{};
    // libpng refuses the structure unless its version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
    // Has to be checked before the next line, which overwrites the format found in the file with
    // the one wanted for output.
    EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGB)) << "8-bit RGB without alpha";
    image.format = PNG_FORMAT_RGB;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    // The size follows from the format, so the format must be set first. The row stride of 0 below
    // means rows without padding.
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return d;
}

TEST(PngEncoder, PicturesRoundTripThroughLibpng) {
    struct Case {
        int width, height;
        bool noisy;
    };
    // A fixed seed gives the same noise on each run.
    std::mt19937 random(7);
    for (Case c : {Case{1, 1, true}, Case{1, 1, false}, Case{3, 2, true}, Case{1, 40, true}, Case{64, 48, true},
                   Case{257, 5, false}, Case{120, 90, false}}) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(c.width * c.height * 3));
        // The plain pictures are grey runs of 17 pixels cycling through 0, 60, 120 and 180: pixel
        // 20 is in run 1 and gets 60. Noise gives the compressor little to repeat, runs give it
        // much.
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = c.noisy ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>((i / 3 / 17) % 4 * 60);
        const auto png = PngEncoder::EncodeRgb(c.width, c.height, rgb);
        const Decoded d = Decode(png);
        ASSERT_TRUE(d.ok) << c.width << "x" << c.height;
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.rgb, rgb) << c.width << "x" << c.height;
    }
}

TEST(PngEncoder, ABlackScreenShrinksToAFewKilobytes) {
    // 6,220,800 raw bytes, against which the limit below is set.
    std::vector<std::uint8_t> black(1920u * 1080u * 3u, 0);
    const auto png = PngEncoder::EncodeRgb(1920, 1080, black);
    EXPECT_LT(png.size(), 64000u) << "about 1 % of the raw pixels";
    const Decoded d = Decode(png);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgb, black);
}

TEST(PngEncoder, AWrongSizeGivesNothing) {
    // One byte short of the 12 that a 2 x 2 picture needs. The 0 x 5 case matches its empty data
    // and is refused all the same.
    std::vector<std::uint8_t> rgb(11, 0);
    EXPECT_TRUE(PngEncoder::EncodeRgb(2, 2, rgb).empty());
    EXPECT_TRUE(PngEncoder::EncodeRgb(0, 5, {}).empty());
    EXPECT_TRUE(PngEncoder::EncodeRgb(-1, 1, rgb).empty());
}

}  // namespace
