#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mobile/PngEncoder.h"

using Mobile::PngEncoder;

namespace {

// An independent reader of what the encoder writes: the chunk layout with its checksums, and an
// inflater for stored and fixed-code blocks, so the pixels can be compared byte for byte.
class Inflater {
public:
    explicit Inflater(std::span<const std::uint8_t> data) : _data(data) {}

    std::vector<std::uint8_t> Run() {
        std::vector<std::uint8_t> out;
        bool last = false;
        while (!last) {
            last = Bits(1) == 1;
            const int type = static_cast<int>(Bits(2));
            if (type == 0) {
                _bit = (_bit + 7) / 8 * 8;
                const std::uint32_t len = Bits(16);
                Bits(16);
                for (std::uint32_t i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>(Bits(8)));
            } else if (type == 1) {
                Fixed(out);
            } else {
                throw std::runtime_error("unexpected block type");
            }
        }
        return out;
    }

private:
    std::uint32_t Bits(int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++_bit) {
            if (_bit / 8 >= _data.size()) throw std::runtime_error("ran out of data");
            v |= static_cast<std::uint32_t>((_data[_bit / 8] >> (_bit % 8)) & 1u) << i;
        }
        return v;
    }
    std::uint32_t Reversed(int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) v = (v << 1) | Bits(1);
        return v;
    }
    int Symbol() {
        std::uint32_t code = Reversed(7);
        if (code <= 0x17) return static_cast<int>(code) + 256;
        code = (code << 1) | Bits(1);
        if (code >= 0x30 && code <= 0xBF) return static_cast<int>(code - 0x30);
        if (code >= 0xC0 && code <= 0xC7) return static_cast<int>(code - 0xC0) + 280;
        code = (code << 1) | Bits(1);
        if (code >= 0x190 && code <= 0x1FF) return static_cast<int>(code - 0x190) + 144;
        throw std::runtime_error("bad code");
    }
    void Fixed(std::vector<std::uint8_t>& out) {
        static const int lengthBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int lengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int distBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int distExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int sym = Symbol();
            if (sym < 256) {
                out.push_back(static_cast<std::uint8_t>(sym));
                continue;
            }
            if (sym == 256) return;
            int li = sym - 257;
            int length = lengthBase[li] + static_cast<int>(Bits(lengthExtra[li]));
            int di = static_cast<int>(Reversed(5));
            int distance = distBase[di] + static_cast<int>(Bits(distExtra[di]));
            if (distance > static_cast<int>(out.size())) throw std::runtime_error("distance before the start");
            for (int i = 0; i < length; ++i) out.push_back(out[out.size() - static_cast<std::size_t>(distance)]);
        }
    }
    std::span<const std::uint8_t> _data;
    std::size_t _bit = 0;
};

std::uint32_t BigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
           (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads the chunks (checking every CRC and the Adler checksum) and unfilters the rows.
Decoded Decode(const std::vector<std::uint8_t>& png) {
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    Decoded d;
    std::vector<std::uint8_t> idat;
    std::size_t at = 8;
    std::vector<std::string> order;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian(png, at);
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        std::span<const std::uint8_t> covered(png.data() + at + 4, length + 4);
        EXPECT_EQ(PngEncoder::Crc32(covered), BigEndian(png, at + 8 + length)) << type;
        order.push_back(type);
        if (type == "IHDR") {
            d.width = static_cast<int>(BigEndian(png, at + 8));
            d.height = static_cast<int>(BigEndian(png, at + 12));
            EXPECT_EQ(png[at + 16], 8);
            EXPECT_EQ(png[at + 17], 2);
        } else if (type == "IDAT") {
            idat.insert(idat.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8), png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0) << "zlib header check";
    std::vector<std::uint8_t> raw = Inflater(std::span<const std::uint8_t>(idat).subspan(2, idat.size() - 6)).Run();
    EXPECT_EQ(PngEncoder::Adler32(raw), BigEndian(idat, idat.size() - 4));
    const std::size_t row = static_cast<std::size_t>(d.width) * 3;
    EXPECT_EQ(raw.size(), (row + 1) * static_cast<std::size_t>(d.height));
    for (int y = 0; y < d.height; ++y) {
        EXPECT_EQ(raw[static_cast<std::size_t>(y) * (row + 1)], 0) << "row filter";
        auto begin = raw.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * (row + 1) + 1);
        d.rgb.insert(d.rgb.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
    }
    return d;
}

TEST(PngEncoder, ChecksumsMatchTheirStandardCheckValues) {
    const std::string check = "123456789";
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    EXPECT_EQ(PngEncoder::Crc32(bytes), 0xCBF43926u);
    const std::string wiki = "Wikipedia";
    EXPECT_EQ(PngEncoder::Adler32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(wiki.data()), wiki.size())),
              0x11E60398u);
    std::vector<std::uint8_t> large(100000, 0xFF);
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : large) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(PngEncoder::Adler32(large), (b << 16) | a) << "sums reduced before they overflow";
}

TEST(PngEncoder, PicturesRoundTripThroughAnIndependentReader) {
    struct Case {
        int width, height;
        bool noisy;
    };
    std::mt19937 random(7);
    for (Case c : {Case{1, 1, true}, Case{3, 2, true}, Case{64, 48, true}, Case{257, 5, false}, Case{120, 90, false}}) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(c.width * c.height * 3));
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = c.noisy ? static_cast<std::uint8_t>(random()) : static_cast<std::uint8_t>((i / 3 / 17) % 4 * 60);
        const auto png = PngEncoder::EncodeRgb(c.width, c.height, rgb);
        const Decoded d = Decode(png);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.rgb, rgb) << c.width << "x" << c.height;
    }
}

TEST(PngEncoder, ABlackScreenShrinksToAFewKilobytes) {
    std::vector<std::uint8_t> black(1920u * 1080u * 3u, 0);
    const auto png = PngEncoder::EncodeRgb(1920, 1080, black);
    EXPECT_LT(png.size(), 64000u) << "about 1 % of the raw pixels";
    EXPECT_EQ(Decode(png).rgb, black);
}

TEST(PngEncoder, AWrongSizeGivesNothing) {
    std::vector<std::uint8_t> rgb(11, 0);
    EXPECT_TRUE(PngEncoder::EncodeRgb(2, 2, rgb).empty());
    EXPECT_TRUE(PngEncoder::EncodeRgb(0, 5, {}).empty());
    EXPECT_TRUE(PngEncoder::EncodeRgb(-1, 1, rgb).empty());
}

}  // namespace
