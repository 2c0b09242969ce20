#include "platform/mobile/PngEncoder.h"

#include <array>
#include <cstring>

namespace Mobile {

namespace {

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : _out(out) {}
    // LSB first, as deflate packs fields.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    // Huffman codes go most significant bit first.
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    void Flush() {
        if (_count > 0) _out.push_back(_byte);
        _byte = 0;
        _count = 0;
    }

private:
    void Bit(std::uint32_t bit) {
        _byte |= static_cast<std::uint8_t>(bit << _count);
        if (++_count == 8) {
            _out.push_back(_byte);
            _byte = 0;
            _count = 0;
        }
    }
    std::vector<std::uint8_t>& _out;
    std::uint8_t _byte = 0;
    int _count = 0;
};

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                           193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 64;

void Literal(BitWriter& w, int value) {
    if (value < 144)
        w.Code(0x30 + value, 8);
    else if (value < 256)
        w.Code(0x190 + (value - 144), 9);
    else if (value < 280)
        w.Code(value - 256, 7);
    else
        w.Code(0xC0 + (value - 280), 8);
}

void Match(BitWriter& w, int length, int distance) {
    int li = 0;
    while (li + 1 < static_cast<int>(kLengthBase.size()) && kLengthBase[li + 1] <= length) ++li;
    Literal(w, 257 + li);
    w.Bits(static_cast<std::uint32_t>(length - kLengthBase[li]), kLengthExtra[li]);
    int di = 0;
    while (di + 1 < static_cast<int>(kDistBase.size()) && kDistBase[di + 1] <= distance) ++di;
    w.Code(static_cast<std::uint32_t>(di), 5);
    w.Bits(static_cast<std::uint32_t>(distance - kDistBase[di]), kDistExtra[di]);
}

std::uint32_t Hash3(const std::uint8_t* p) {
    std::uint32_t v = (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Chunk(std::vector<std::uint8_t>& png, const char type[4], std::span<const std::uint8_t> data) {
    PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    std::span<const std::uint8_t> covered(png.data() + typeAt, 4 + data.size());
    PutBigEndian(png, PngEncoder::Crc32(covered));
}

}  // namespace

std::uint32_t PngEncoder::Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t PngEncoder::Adler32(std::span<const std::uint8_t> bytes) {
    std::uint32_t a = 1, b = 0;
    constexpr std::uint32_t mod = 65521;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // 5552 bytes is the most that can be summed before the 32-bit sums could overflow.
        std::size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= mod;
        b %= mod;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> PngEncoder::Deflate(std::span<const std::uint8_t> raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    BitWriter w(out);
    w.Bits(1, 1);  // the only block
    w.Bits(1, 2);  // fixed Huffman codes
    std::vector<int> head(1u << kHashBits, -1);
    std::vector<int> prev(kWindow, -1);
    const int n = static_cast<int>(raw.size());
    auto insert = [&](int pos) {
        if (pos + kMinMatch > n) return;
        std::uint32_t h = Hash3(raw.data() + pos);
        prev[pos & (kWindow - 1)] = head[h];
        head[h] = pos;
    };
    int pos = 0;
    while (pos < n) {
        int bestLength = 0, bestDistance = 0;
        if (pos + kMinMatch <= n) {
            int candidate = head[Hash3(raw.data() + pos)];
            const int limit = std::min(kMaxMatch, n - pos);
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                int distance = pos - candidate;
                if (distance > kWindow - 1 || distance <= 0) break;
                int length = 0;
                while (length < limit && raw[candidate + length] == raw[pos + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
                int next = prev[candidate & (kWindow - 1)];
                if (next >= candidate) break;  // the slot was reused by a newer position
                candidate = next;
            }
        }
        if (bestLength >= kMinMatch) {
            Match(w, bestLength, bestDistance);
            for (int i = 0; i < bestLength; ++i) insert(pos + i);
            pos += bestLength;
        } else {
            Literal(w, raw[pos]);
            insert(pos);
            ++pos;
        }
    }
    Literal(w, 256);
    w.Flush();
    PutBigEndian(out, Adler32(raw));
    return out;
}

std::vector<std::uint8_t> PngEncoder::EncodeRgb(int width, int height, std::span<const std::uint8_t> rgb) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    if (rgb.size() != rowBytes * static_cast<std::size_t>(height)) return {};
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        auto row = rgb.subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Deflate(raw));
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace Mobile
