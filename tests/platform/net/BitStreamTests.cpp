/*
 * Tests the bit-level packet format from raw bits up to typed fields. BitWriter and BitReader move
 * plain bits, while WriteStream and ReadStream wrap them with the same Serialize calls, clamping
 * or refusing values on the way out and checking them on the way in. Most tests write, flush
 * through Bytes, then read back with the same widths and ranges, because the bits carry no
 * description of themselves. Hostile or malformed input is made by writing raw bits past the
 * stream layer. Several tests also encode a received value again, since a relayed value must keep
 * the same bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/net/BitStream.h"

using namespace Net;

namespace {

// Flush must come before the copy, or bits not yet moved into the buffer would be lost. The result
// is padded to whole bytes, so a reader may find up to seven spare bits at the end.
std::vector<std::uint8_t> Bytes(BitWriter& writer) {
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

}  // namespace

// Zero still takes one bit. Widths grow exactly at powers of two: 255 fits in 8 bits, 256 needs 9.
TEST(BitStream, BitsRequiredCoversZeroToMax) {
    struct Case {
        std::uint32_t max;
        int bits;
    } cases[] = {{0, 1},   {1, 1},   {2, 2},     {10, 4},    {50, 6},       {64, 7},
                 {255, 8}, {256, 9}, {2047, 11}, {4096, 13}, {1000000, 20}, {0xFFFFFFFFu, 32}};
    for (const Case& c : cases) EXPECT_EQ(BitsRequired(c.max), c.bits) << c.max;
}

// Oracle: every value written with its width comes back, whatever the byte alignment.
TEST(BitStream, SeededSequencesOfMixedWidthsReadBackExactly) {
    // A fixed seed keeps a failure repeatable.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::pair<std::uint32_t, int>> written;
        // At most 200 values of 32 bits are written, 800 bytes in all, so the capacity is never
        // what fails here.
        BitWriter writer(4096);
        int count = static_cast<int>(random() % 200) + 1;
        for (int i = 0; i < count; ++i) {
            int bits = static_cast<int>(random() % 32) + 1;
            // Width 32 has its own mask because shifting a 32-bit value by 32 is undefined.
            std::uint32_t value = random() & (bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u));
            writer.WriteBits(value, bits);
            written.emplace_back(value, bits);
        }
        ASSERT_FALSE(writer.Failed());
        auto bytes = Bytes(writer);
        EXPECT_EQ(bytes.size(), writer.BytesWritten());
        BitReader reader(bytes);
        for (auto [value, bits] : written) {
            std::uint32_t read = 0;
            ASSERT_TRUE(reader.ReadBits(bits, read));
            ASSERT_EQ(read, value);
        }
        // Only the padding of the last byte may be left over; a whole spare byte would mean the
        // sizes disagree.
        EXPECT_LT(reader.BitsRemaining(), 8u);
    }
}

// The first field takes the low bits: 101 with 11111 above it makes 11111101, or 0xFD. The 16-bit
// value then follows low byte first, as CD AB.
TEST(BitStream, LeastSignificantBitFirstLittleEndian) {
    BitWriter writer;
    writer.WriteBits(0x5, 3);
    writer.WriteBits(0x1F, 5);
    writer.WriteBits(0xABCD, 16);
    EXPECT_EQ(Bytes(writer), (std::vector<std::uint8_t>{0xFD, 0xCD, 0xAB}));
}

// Two bytes hold exactly 16 bits, so filling them is fine and the 17th bit fails. The failure is a
// state of the writer, which Reset clears together with the bit count.
TEST(BitStream, WriterFailsPastItsCapacityAndStaysFailed) {
    BitWriter writer(2);
    writer.WriteBits(0xFFFF, 16);
    EXPECT_FALSE(writer.Failed());
    writer.WriteBool(true);
    EXPECT_TRUE(writer.Failed());
    writer.Reset();
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(writer.BitsWritten(), 0u);
}

// Five of eight bits are read, so asking for four more fails. The last one-bit read would fit in
// the three bits left, yet must fail too: after one short read, later fields can no longer be
// trusted to line up.
TEST(BitStream, ReaderFailsWhenInputRunsOutAndStaysFailed) {
    std::vector<std::uint8_t> bytes = {0xFF};
    BitReader reader(bytes);
    std::uint32_t value = 0;
    EXPECT_TRUE(reader.ReadBits(5, value));
    EXPECT_FALSE(reader.ReadBits(4, value));
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.ReadBits(1, value));

    BitReader empty(std::span<const std::uint8_t>{});
    std::uint64_t wide = 0;
    EXPECT_FALSE(empty.ReadUInt64(wide));
}

TEST(BitStream, WideValuesRoundTrip) {
    BitWriter writer;
    // One leading bit shifts every later field, so the 64-bit value, the float and the raw bytes
    // all straddle byte boundaries.
    writer.WriteBool(true);  // off the byte boundary on purpose
    writer.WriteUInt64(0xFEDCBA9876543210ull);
    writer.WriteFloat(-1234.5f);
    std::uint8_t raw[] = {1, 2, 3};
    writer.WriteBytes(raw);
    auto bytes = Bytes(writer);
    BitReader reader(bytes);
    bool flag = false;
    std::uint64_t wide = 0;
    float f = 0;
    std::uint8_t back[3] = {};
    ASSERT_TRUE(reader.ReadBool(flag));
    ASSERT_TRUE(reader.ReadUInt64(wide));
    ASSERT_TRUE(reader.ReadFloat(f));
    ASSERT_TRUE(reader.ReadBytes(back));
    EXPECT_TRUE(flag);
    EXPECT_EQ(wide, 0xFEDCBA9876543210ull);
    EXPECT_EQ(f, -1234.5f);
    EXPECT_EQ(back[2], 3);
}

// ---- Streams ------------------------------------------------------------------------------

struct IntegerCase {
    int bits, offset, min, max, value, stored;
};

// The writer clamps first and then adds the offset. With offset 1, -7 is clamped to -1 and travels
// as 0, while 255 travels as 256, which is why that range needs 9 bits.
TEST(BitStream, IntegersTravelInTheirWidthAndOffsetAndClampOnWrite) {
    IntegerCase cases[] = {
        {11, 0, 0, 2047, 5000, 2047}, {11, 0, 0, 2047, 0, 0},     {9, 1, -1, 255, -7, -1},
        {9, 1, -1, 255, -1, -1},      {9, 1, -1, 255, 255, 255},  {4, 0, 0, 10, 12, 10},
        {6, 0, 0, 50, 51, 50},        {20, 0, 0, 1000000, -5, 0}, {14, 0, 0, 10000, 10001, 10000},
    };
    for (const IntegerCase& c : cases) {
        BitWriter writer;
        WriteStream out(writer);
        int value = c.value;
        ASSERT_TRUE(out.SerializeInteger(value, c.bits, c.offset, c.min, c.max));
        EXPECT_EQ(writer.BitsWritten(), static_cast<std::size_t>(c.bits));
        auto bytes = Bytes(writer);
        BitReader reader(bytes);
        ReadStream in(reader);
        // A start value outside every range, so a read that reports success without storing
        // anything is noticed.
        int read = 12345;
        ASSERT_TRUE(in.SerializeInteger(read, c.bits, c.offset, c.min, c.max));
        EXPECT_EQ(read, c.stored) << c.value;
    }
}

// The raw 300 decodes to 299, past the maximum of 255. The reader refuses it rather than clamping,
// and leaves the caller's 7 untouched.
TEST(BitStream, IntegerOutsideItsRangeIsRejectedOnRead) {
    // 9 bits with offset 1 can carry up to 510; the range ends at 255.
    BitWriter writer;
    writer.WriteBits(300, 9);
    auto bytes = Bytes(writer);
    BitReader reader(bytes);
    ReadStream in(reader);
    int value = 7;
    EXPECT_FALSE(in.SerializeInteger(value, 9, 1, -1, 255));
    EXPECT_EQ(value, 7);
}

// A value is clamped, shifted by its offset and cut down to whole steps: 1.239 gives 123 and reads
// back as 1.23, and 3.5 is held to 3.0, giving 600. The 0.29 case guards against rounding error:
// neither 0.29 nor 0.01 is exact in binary, so careless truncation could give 28.
TEST(BitStream, QuantisedFloatsTravelAsTruncatedSteps) {
    struct Case {
        int bits;
        float offset, step, min, max, value;
        std::uint32_t packed;
        float readBack;
    } cases[] = {
        {10, 3.0f, 0.01f, -3.0f, 3.0f, -3.0f, 0, -3.0f},
        {10, 3.0f, 0.01f, -3.0f, 3.0f, 3.0f, 600, 3.0f},
        {10, 3.0f, 0.01f, -3.0f, 3.0f, 3.5f, 600, 3.0f},
        {14, 0.0f, 0.01f, 0.0f, 128.0f, 1.239f, 123, 1.23f},
        {14, 0.0f, 0.01f, 0.0f, 128.0f, 200.0f, 12800, 128.0f},
        {15, 0.0f, 0.01f, 0.0f, 300.0f, 0.29f, 29, 0.29f},
        {18, 0.0f, 0.01f, 0.0f, 2048.0f, -4.0f, 0, 0.0f},
        {18, 0.0f, 0.01f, 0.0f, 2048.0f, 5000.0f, 204800, 2048.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantizeFloat(c.value, c.offset, c.step, c.min, c.max), c.packed) << c.value;
        BitWriter writer;
        WriteStream out(writer);
        float value = c.value;
        ASSERT_TRUE(out.SerializeQuantized(value, c.bits, c.offset, c.step, c.min, c.max));
        auto bytes = Bytes(writer);
        // Reads the packed number without ReadStream, so matching mistakes in the writer and the
        // reader cannot cancel out.
        BitReader raw(bytes);
        std::uint32_t packed = 0;
        ASSERT_TRUE(raw.ReadBits(c.bits, packed));
        EXPECT_EQ(packed, c.packed) << c.value;
        BitReader reader(bytes);
        ReadStream in(reader);
        float read = -99;
        ASSERT_TRUE(in.SerializeQuantized(read, c.bits, c.offset, c.step, c.min, c.max));
        EXPECT_NEAR(read, c.readBack, 1e-4f) << c.value;
    }
}

// A host relays what it received by encoding it again: a received value must pack to the number
// it came as, or it would lose a step at every hop.
TEST(BitStream, EveryReceivedQuantisedValuePacksToTheSameNumberAgain) {
    struct Setting {
        float offset, step, min, max;
    } settings[] = {{3.0f, 0.01f, -3.0f, 3.0f},
                    {0.0f, 0.01f, 0.0f, 128.0f},
                    {0.0f, 0.01f, 0.0f, 300.0f},
                    {0.0f, 0.01f, 0.0f, 2048.0f}};
    for (const Setting& s : settings) {
        std::uint32_t last = QuantizeFloat(s.max, s.offset, s.step, s.min, s.max);
        // Tries each packed number of the range, up to 204800 for the widest. Truncation makes
        // this delicate: a decoded value a hair below its step would pack to one less.
        for (std::uint32_t packed = 0; packed <= last; ++packed) {
            float value = DequantizeFloat(packed, s.offset, s.step);
            ASSERT_EQ(QuantizeFloat(value, s.offset, s.step, s.min, s.max), packed) << value;
            ASSERT_NEAR(value, static_cast<float>(packed) * s.step - s.offset, 1e-3f);
        }
    }
}

// Ten bits can hold up to 1023 while the range ends at 600, so the field has room for numbers the
// writer never sends; the reader has to check.
TEST(BitStream, QuantisedFloatAboveItsRangeIsRejectedOnRead) {
    BitWriter writer;
    writer.WriteBits(601, 10);  // 3.01 on a -3..3 range
    auto bytes = Bytes(writer);
    BitReader reader(bytes);
    ReadStream in(reader);
    float value = 0;
    EXPECT_FALSE(in.SerializeQuantized(value, 10, 3.0f, 0.01f, -3.0f, 3.0f));
}

// The two directions differ: the writer replaces a non-finite value with zero and succeeds, while
// the reader fails on one.
TEST(BitStream, NonFiniteFloatsNeverLeaveAndAreRejectedOnArrival) {
    BitWriter writer;
    WriteStream out(writer);
    float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(out.SerializeFloat(nan));
    auto bytes = Bytes(writer);
    {
        BitReader reader(bytes);
        ReadStream in(reader);
        float read = 1;
        ASSERT_TRUE(in.SerializeFloat(read));
        EXPECT_EQ(read, 0.0f);
    }
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        BitWriter raw;
        // WriteFloat on the bare writer skips the stream's replacement, so the bad value really
        // reaches the reader.
        raw.WriteFloat(bad);
        raw.WriteFloat(0);
        raw.WriteFloat(0);
        auto input = Bytes(raw);
        BitReader reader(input);
        ReadStream in(reader);
        Engine::Vector3 v{1, 2, 3};
        EXPECT_FALSE(in.SerializeVector3(v));
        // The vector is left whole: y and z arrived as valid zeros but must not be stored when x
        // is refused.
        EXPECT_EQ(v, Engine::Vector3(1, 2, 3));
    }
}

// Seven floats of 32 bits make 224. The comparisons are exact because full floats are sent
// unquantised, however small or large.
TEST(BitStream, VectorsAndQuaternionsRoundTripBitExact) {
    BitWriter writer;
    WriteStream out(writer);
    Engine::Vector3 v{1.0e-7f, -3.25f, 123456.78f};
    Engine::Quaternion q{0.1f, -0.2f, 0.3f, 0.927362f};
    ASSERT_TRUE(out.SerializeVector3(v));
    ASSERT_TRUE(out.SerializeQuaternion(q));
    EXPECT_EQ(writer.BitsWritten(), 224u);
    auto bytes = Bytes(writer);
    BitReader reader(bytes);
    ReadStream in(reader);
    Engine::Vector3 v2;
    Engine::Quaternion q2;
    ASSERT_TRUE(in.SerializeVector3(v2));
    ASSERT_TRUE(in.SerializeQuaternion(q2));
    EXPECT_EQ(v2.x, v.x);
    EXPECT_EQ(v2.y, v.y);
    EXPECT_EQ(v2.z, v.z);
    EXPECT_EQ(q2.x, q.x);
    EXPECT_EQ(q2.w, q.w);
}

// Each case written compactly, read back and written again: the second write is the same bits,
// so a host relaying what it read passes it on unchanged.
TEST(BitStream, CompactPositionsKeepTwoMillimetresInRangeAndGoRawPastIt) {
    // Each case gives the position, the size it should take, and the value and tolerance expected
    // back. A tolerance of 0 demands equality; 1/1024 m allows just under a millimetre either way.
    struct Case {
        Engine::Vector3 value;
        std::size_t bits;
        Engine::Vector3 expected;
        float tolerance;
    } cases[] = {
        {{0, 0, 0}, CompactPositionBits, {0, 0, 0}, 0},
        {{12.3456f, -0.5f, 1999.99f}, CompactPositionBits, {12.3456f, -0.5f, 1999.99f}, 1.0f / 1024},
        {{-2048.0f, 2047.99f, 0.001f}, CompactPositionBits, {-2048.0f, 2047.99f, 0.001f}, 1.0f / 1024},
        // One axis past the range: all three raw, bit exact.
        {{1.0e-7f, -3.25f, 2048.5f}, CompactPositionMaxBits, {1.0e-7f, -3.25f, 2048.5f}, 0},
        {{-90000.0f, 0, 0}, CompactPositionMaxBits, {-90000.0f, 0, 0}, 0},
        // Not finite: raw, and the raw form sends zero for it.
        {{std::numeric_limits<float>::quiet_NaN(), 1, 2}, CompactPositionMaxBits, {0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        BitWriter writer;
        WriteStream out(writer);
        Engine::Vector3 v = c.value;
        ASSERT_TRUE(out.SerializeCompactPosition(v));
        EXPECT_EQ(writer.BitsWritten(), c.bits) << c.value.x;
        auto bytes = Bytes(writer);
        BitReader reader(bytes);
        ReadStream in(reader);
        Engine::Vector3 read;
        ASSERT_TRUE(in.SerializeCompactPosition(read));
        EXPECT_NEAR(read.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(read.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(read.z, c.expected.z, c.tolerance);
        // A non-finite value was sent as zero: what came is a different position.
        if (!std::isfinite(c.value.x)) continue;
        BitWriter again;
        WriteStream out2(again);
        ASSERT_TRUE(out2.SerializeCompactPosition(read));
        // Compares whole buffers, so both the choice of form and each packed component must come
        // out the same the second time.
        EXPECT_EQ(Bytes(again), bytes) << c.value.x;
    }
}

// Oracle: the angle between the sent and the received rotation, over seeded random rotations and
// the awkward ones (a component at zero, two equal largest, negative largest).
TEST(BitStream, CompactRotationsComeBackWithinAnEighthOfADegreeAndTheirOwnSign) {
    std::mt19937 random(77u);
    std::normal_distribution<float> normal;
    std::vector<Engine::Quaternion> rotations = {
        {0, 0, 0, 1}, {0, 0, 0, -1}, {0.70710678f, 0, 0, 0.70710678f}, {0, -0.70710678f, 0, -0.70710678f},
        {0.5f, -0.5f, 0.5f, -0.5f}, {1, 0, 0, 0}, {0.1f, -0.2f, 0.3f, 0.927362f}};
    for (int i = 0; i < 2000; ++i) {
        // Four normal draws scaled to unit length give rotations spread evenly over all
        // directions, with no axis favoured.
        Engine::Quaternion q{normal(random), normal(random), normal(random), normal(random)};
        float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        rotations.push_back({q.x / length, q.y / length, q.z / length, q.w / length});
    }
    float worst = 0.0f;
    for (Engine::Quaternion q : rotations) {
        BitWriter writer;
        WriteStream out(writer);
        // The serialize calls take a variable by reference, so a copy is passed and q stays the
        // reference for the dot product.
        Engine::Quaternion sent = q;
        ASSERT_TRUE(out.SerializeCompactRotation(sent));
        EXPECT_EQ(writer.BitsWritten(), static_cast<std::size_t>(CompactRotationBits));
        auto bytes = Bytes(writer);
        BitReader reader(bytes);
        ReadStream in(reader);
        Engine::Quaternion read;
        ASSERT_TRUE(in.SerializeCompactRotation(read));
        float dot = q.x * read.x + q.y * read.y + q.z * read.z + q.w * read.w;
        // The same quaternion, not its negation: receivers that blend towards it take no long way round.
        ASSERT_GT(dot, 0.0f);
        // The angle between unit quaternions is twice the arc cosine of their dot, and 57.29578
        // turns radians into degrees. Rounding can push the dot just over 1, where acos gives NaN
        // and std::max would silently drop it, hence the min. Float precision matters here: a dot
        // one step below 1 already reads as about 0.04 degrees.
        float degrees = 2.0f * std::acos(std::min(1.0f, dot)) * 57.29578f;
        worst = std::max(worst, degrees);
        float norm = read.x * read.x + read.y * read.y + read.z * read.z + read.w * read.w;
        EXPECT_NEAR(norm, 1.0f, 1e-5f);
    }
    EXPECT_LT(worst, 0.13f);
}

TEST(BitStream, CompactRotationsKeepZeroComponentsMakeZeroTheIdentityAndAnyBitsAUnit) {
    // A turn about one axis (a kart's heading) keeps its other components at exactly zero.
    for (Engine::Quaternion turn : {Engine::Quaternion{0, 0.3826834f, 0, 0.9238795f}, Engine::Quaternion{0, 0, -1, 0}}) {
        BitWriter writer;
        WriteStream out(writer);
        ASSERT_TRUE(out.SerializeCompactRotation(turn));
        auto bytes = Bytes(writer);
        BitReader reader(bytes);
        ReadStream in(reader);
        Engine::Quaternion read;
        ASSERT_TRUE(in.SerializeCompactRotation(read));
        EXPECT_EQ(read.x, 0.0f);
        // The first turn must bring z back as exactly zero, the second as something else, which
        // the next check pins to -1.
        EXPECT_EQ(read.z == 0.0f, turn.z == 0.0f);
        if (turn.z != 0.0f) EXPECT_EQ(read.z, -1.0f);
    }

    BitWriter writer;
    WriteStream out(writer);
    // A zero quaternion has no direction and cannot be scaled to unit length, so it is sent as the
    // identity instead of failing.
    Engine::Quaternion zero{0, 0, 0, 0};
    ASSERT_TRUE(out.SerializeCompactRotation(zero));
    auto bytes = Bytes(writer);
    BitReader reader(bytes);
    ReadStream in(reader);
    // Starts with other numbers so that the identity can only come from the read.
    Engine::Quaternion read{1, 2, 3, 4};
    ASSERT_TRUE(in.SerializeCompactRotation(read));
    EXPECT_EQ(read, Engine::Quaternion::Identity());

    // Three components at their largest: no rotation packs so, and what comes is still unit.
    BitWriter raw;
    raw.WriteBits(3, 2);
    raw.WriteBool(false);
    // All ones in each component field, a pattern the reader can receive even though no rotation
    // produces it. The result must still have length 1, as code using it expects a unit
    // quaternion.
    for (int i = 0; i < 3; ++i) raw.WriteBits((1u << RotationComponentBits) - 1u, RotationComponentBits);
    auto input = Bytes(raw);
    BitReader reader2(input);
    ReadStream in2(reader2);
    ASSERT_TRUE(in2.SerializeCompactRotation(read));
    EXPECT_NEAR(read.x * read.x + read.y * read.y + read.z * read.z + read.w * read.w, 1.0f, 1e-5f);
}

// Values land on the nearest half: from 16 to 32 the steps are 1/64, so 31.3 becomes 31.296875,
// and from 512 to 1024 they are 0.5, so 1000.6 becomes 1000.5. Large finite values clamp to 65504,
// but infinity and NaN become zero.
TEST(BitStream, HalfFloatsKeepThreeDigitsClampToTheirRangeAndRefuseNonFinite) {
    struct Case {
        float value;
        float expected;
    } cases[] = {
        {0.0f, 0.0f},       {1.0f, 1.0f},         {-2.5f, -2.5f},         {30.25f, 30.25f},
        {31.3f, 31.296875f}, {1000.6f, 1000.5f}, {6.0e-8f, 5.9604645e-8f}, {65504.0f, 65504.0f},
        {90000.0f, 65504.0f}, {-1.0e9f, -65504.0f}, {std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        BitWriter writer;
        WriteStream out(writer);
        float v = c.value;
        ASSERT_TRUE(out.SerializeHalfFloat(v));
        EXPECT_EQ(writer.BitsWritten(), static_cast<std::size_t>(HalfFloatBits));
        auto bytes = Bytes(writer);
        BitReader reader(bytes);
        ReadStream in(reader);
        float read = -7.0f;
        ASSERT_TRUE(in.SerializeHalfFloat(read));
        EXPECT_EQ(read, c.expected) << c.value;
    }
    // Every finite half reads back to itself through the float (a relay sends it on unchanged).
    for (std::uint32_t h = 0; h < 0x10000u; ++h) {
        // The counter is wider than 16 bits so that the loop can end; a 16-bit one would wrap to
        // 0. Negative zero, 0x8000, is among the values and must keep its sign bit.
        float f = HalfToFloat(static_cast<std::uint16_t>(h));
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(FloatToHalf(f), h) << h;
    }
    // Positive infinity, negative infinity and a NaN as half-float bits. None may be accepted, and
    // the caller's value must stay as it was.
    for (std::uint32_t bad : {0x7C00u, 0xFC00u, 0x7E00u}) {
        BitWriter raw;
        raw.WriteBits(bad, HalfFloatBits);
        auto input = Bytes(raw);
        BitReader reader(input);
        ReadStream in(reader);
        float read = 4.0f;
        EXPECT_FALSE(in.SerializeHalfFloat(read));
        EXPECT_EQ(read, 4.0f);
    }
}

// The count field is sized by the cap, not by the text: 7 bits for 64 and 13 for 4096. The nine
// letters add 72 bits, so the totals are 79 and 85. Both ends must therefore use the same cap.
TEST(BitStream, TextsCarryAByteCountSizedByTheirCap) {
    for (std::size_t cap : {std::size_t{64}, std::size_t{4096}}) {
        BitWriter writer(8192);
        WriteStream out(writer);
        std::string text = "BiomeCity";
        ASSERT_TRUE(out.SerializeText(text, cap, TextEncoding::Ascii));
        EXPECT_EQ(writer.BitsWritten(),
                  static_cast<std::size_t>(BitsRequired(static_cast<std::uint32_t>(cap))) + 9 * 8);
        auto bytes = Bytes(writer);
        BitReader reader(bytes);
        ReadStream in(reader);
        std::string read;
        ASSERT_TRUE(in.SerializeText(read, cap, TextEncoding::Ascii));
        EXPECT_EQ(read, text);
    }
}

TEST(BitStream, TextAtItsCapPassesAndOneByteMoreDoesNot) {
    std::string atCap(64, 'a');
    BitWriter writer;
    WriteStream out(writer);
    ASSERT_TRUE(out.SerializeText(atCap, 64, TextEncoding::Ascii));
    std::string over(65, 'a');
    BitWriter overWriter;
    WriteStream overOut(overWriter);
    EXPECT_FALSE(overOut.SerializeText(over, 64, TextEncoding::Ascii));
    // The failure also marks the writer, so code that checks only the finished packet still learns
    // that a field was refused.
    EXPECT_TRUE(overWriter.Failed());

    // A hand-made count of 65 in the 7 bits of a 64-byte text, with the bytes present.
    BitWriter raw;
    // Seven bits can carry counts up to 127. With all 65 bytes supplied, only the cap can be the
    // reason for refusing, not missing input.
    raw.WriteBits(65, 7);
    for (int i = 0; i < 65; ++i) raw.WriteBits('a', 8);
    auto bytes = Bytes(raw);
    BitReader reader(bytes);
    ReadStream in(reader);
    std::string read = "kept";
    EXPECT_FALSE(in.SerializeText(read, 64, TextEncoding::Ascii));
    EXPECT_EQ(read, "kept");
}

// A count of 40 is within the cap, but only one byte follows. The reader must refuse it instead of
// returning a short text.
TEST(BitStream, TextWhoseCountRunsPastTheInputIsRejected) {
    BitWriter raw;
    raw.WriteBits(40, 7);
    raw.WriteBits('a', 8);
    auto bytes = Bytes(raw);
    BitReader reader(bytes);
    ReadStream in(reader);
    std::string read;
    EXPECT_FALSE(in.SerializeText(read, 64, TextEncoding::Ascii));
}

// The same bytes can pass as UTF-8 and fail as ASCII, so the encoding is part of the contract
// between both ends, like the cap.
TEST(BitStream, EncodingsAreCheckedOnArrival) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        bool accepted;
    } cases[] = {
        {"plain", TextEncoding::Ascii, true},
        {"caf\xC3\xA9", TextEncoding::Ascii, false},
        {"caf\xC3\xA9", TextEncoding::Utf8, true},
        {"\xF0\x9F\x9A\x97 kart", TextEncoding::Utf8, true},
        {"\xC3", TextEncoding::Utf8, false},              // cut short
        {"\xC0\xAF", TextEncoding::Utf8, false},          // overlong
        {"\xED\xA0\x80", TextEncoding::Utf8, false},      // surrogate
        {"\xF4\x90\x80\x80", TextEncoding::Utf8, false},  // past U+10FFFF
        {"\xFF", TextEncoding::Utf8, false},
    };
    for (const Case& c : cases) {
        BitWriter raw;
        raw.WriteBits(static_cast<std::uint32_t>(c.bytes.size()), 7);
        // The cast to an unsigned byte comes first: where char is signed, 0xC3 would otherwise
        // widen to 0xFFFFFFC3 and set bits above the eight written.
        for (char ch : c.bytes) raw.WriteBits(static_cast<std::uint8_t>(ch), 8);
        auto bytes = Bytes(raw);
        BitReader reader(bytes);
        ReadStream in(reader);
        std::string read;
        EXPECT_EQ(in.SerializeText(read, 64, c.encoding), c.accepted) << c.bytes;
        if (c.accepted) {
            EXPECT_EQ(read, c.bytes);
        }

        // The writer refuses what the reader would refuse.
        BitWriter writer;
        WriteStream out(writer);
        std::string text = c.bytes;
        EXPECT_EQ(out.SerializeText(text, 64, c.encoding), c.accepted) << c.bytes;
    }
}

// Copied runs (a cached update appended to a packet) against the oracle of writing the same
// fields one by one, at every start offset and for lengths around the word boundaries.
TEST(BitStream, AppendedRunsMatchTheSameFieldsWrittenOneByOne) {
    std::mt19937 random(11);
    // Leads of 0 to 39 bits cover each position within a 32-bit word and go on into the next one.
    for (int lead = 0; lead < 40; ++lead) {
        for (std::size_t length : {0u, 1u, 7u, 31u, 32u, 33u, 63u, 64u, 65u, 96u, 97u, 200u, 512u}) {
            std::vector<int> widths;
            std::vector<std::uint32_t> values;
            for (std::size_t left = length; left > 0;) {
                // Cuts the run into fields of 1 to 32 bits. The last is limited to what is left,
                // so the widths add up to exactly the length; a length of 0 gives no fields.
                int w = static_cast<int>(std::min<std::size_t>(left, 1 + random() % 32));
                widths.push_back(w);
                values.push_back(random() & LowMask(w));
                left -= static_cast<std::size_t>(w);
            }
            BitWriter run(80);
            for (std::size_t i = 0; i < widths.size(); ++i) run.WriteBits(values[i], widths[i]);
            run.Flush();

            // The run as written, and with set bits past its end (read with the run's last bits
            // when eight bytes remain): neither shows past the length.
            std::vector<std::uint8_t> exact(run.Data().begin(), run.Data().end());
            std::vector<std::uint8_t> padded = exact;
            padded.insert(padded.end(), 8, 0xFF);
            for (const std::vector<std::uint8_t>* source : {&exact, &padded}) {
                // Room for 1600 bits, while the longest case needs 39 + 512 + 11 = 562, so
                // capacity plays no part.
                BitWriter appended(200), oracle(200);
                for (BitWriter* w : {&appended, &oracle}) {
                    for (int i = 0; i < lead; ++i) w->WriteBool(i % 3 == 0);
                }
                appended.WriteBitsFrom(*source, length);
                for (std::size_t i = 0; i < widths.size(); ++i) oracle.WriteBits(values[i], widths[i]);
                // A field after the run shows whether the append left the writer at the right bit.
                // Stray bits copied past the length would mix with this pattern and differ from
                // the oracle.
                appended.WriteBits(0x5A5, 11);
                oracle.WriteBits(0x5A5, 11);
                ASSERT_FALSE(appended.Failed());
                EXPECT_EQ(appended.BitsWritten(), oracle.BitsWritten());
                EXPECT_EQ(Bytes(appended), Bytes(oracle))
                    << "lead " << lead << ", length " << length << (source == &padded ? ", padded" : "");
            }
        }
    }
}

// Two separate limits. The 64-bit source does not fit a 4-byte writer; the 64-byte writer has
// ample room, but 65 bits is one more than the source holds.
TEST(BitStream, AppendPastCapacityOrPastItsSourceFailsTheWriter) {
    BitWriter source(16);
    source.WriteBits(0xFFFFFFFFu, 32);
    source.WriteBits(0xFFFFFFFFu, 32);
    source.Flush();
    BitWriter small(4);
    small.WriteBitsFrom(source.Data(), 64);
    EXPECT_TRUE(small.Failed());
    BitWriter big(64);
    big.WriteBitsFrom(source.Data(), 65);
    EXPECT_TRUE(big.Failed());
}
