/*
 * Packs values into a bit stream and reads them back: byte runs, text, quantised floats and
 * shorter forms of positions, rotations and floats. Each WriteStream method here has a ReadStream
 * twin that must take the same fields in the same order, with the same widths and limits, as the
 * stream carries no description of itself. The writing side adjusts or refuses values that don't
 * fit, and the reading side checks what arrives instead of relying on the sender. Both report
 * through their bool.
 */
#include "platform/net/BitStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace Net {

bool IsAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c > 0x7F) return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // extra counts the continuation bytes and minimum is the least code that needs this
        // length, so a longer form than needed is refused: C0 80 decodes to 0, below 0x80.
        int extra;
        std::uint32_t code;
        std::uint32_t minimum;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1Fu, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0Fu, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07u, minimum = 0x10000;
        } else {
            return false;
        }
        // end - p counts the lead byte too, so it has to exceed extra; this keeps p[i] below
        // inside the text.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

// ---- BitWriter ------------------------------------------------------------------------------

BitWriter::BitWriter(std::size_t capacityBytes) : _capacityBits(capacityBytes * 8) {
    // Whole words are stored as they fill, so room for the last partial word is kept too.
    _bytes.resize(capacityBytes + 4);
}

void BitWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) WriteBits(b, 8);
}

void BitWriter::AlignToByte() {
    int pad = static_cast<int>((8 - _bitsWritten % 8) % 8);
    if (pad > 0) WriteBits(0, pad);
}

// Moves the bytes still held in _scratch into the buffer, low byte first; before this the tail of
// the data is not in _bytes.
void BitWriter::Flush() {
    std::size_t end = BytesWritten();
    while (_stored < end) {
        _bytes[_stored++] = static_cast<std::uint8_t>(_scratch);
        _scratch >>= 8;
    }
    _scratch = 0;
    _scratchBits = 0;
}

void BitWriter::Reset() {
    _stored = 0;
    _scratch = 0;
    _scratchBits = 0;
    _bitsWritten = 0;
    _failed = false;
}

// ---- BitReader ------------------------------------------------------------------------------

BitReader::BitReader(std::span<const std::uint8_t> data) : _data(data), _totalBits(data.size() * 8) {}

bool BitReader::ReadBytes(std::span<std::uint8_t> out) {
    // Checked for the whole run first, so a read that is too long fills no part of out.
    if (out.size() * 8 > BitsRemaining()) {
        _failed = true;
        return false;
    }
    if (_bitsRead % 8 == 0) {
        std::memcpy(out.data(), _data.data() + _bitsRead / 8, out.size());
        _bitsRead += out.size() * 8;
        return true;
    }
    for (auto& b : out) {
        std::uint32_t v = 0;
        if (!ReadBits(8, v)) return false;
        b = static_cast<std::uint8_t>(v);
    }
    return true;
}

bool BitReader::AlignToByte() {
    int pad = static_cast<int>((8 - _bitsRead % 8) % 8);
    if (pad == 0) return !_failed;
    std::uint32_t ignored = 0;
    return ReadBits(pad, ignored);
}

// ---- Quantisation -----------------------------------------------------------------------------

std::uint32_t QuantizeFloat(float value, float offset, float step, float min, float max) {
    if (std::isnan(value)) value = min;
    value = value < min ? min : (value > max ? max : value);
    // Single-precision, as the receiver's reconstruction is: 0.29 with step 0.01 packs to 29, not 28.
    float scaled = (value + offset) / step;
    // Casting a float outside the integer's range is undefined, so both ends are settled before
    // the cast. As a negation, this test also catches NaN. 4294967295 becomes 4294967296 as a
    // float, so >= stops everything that doesn't fit.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 4294967295.0f) return 0xFFFFFFFFu;
    // Truncates: with offset 0 and step 0.1, 1.27 gives 12.
    return static_cast<std::uint32_t>(scaled);
}

float DequantizeFloat(std::uint32_t packed, float offset, float step) {
    // packed x step - offset, raised by the few ulps it can take for the value to pack to the same
    // number again: 0.15 with step 0.01 reads back as 0.149999991, which truncates to 14, so a host
    // relaying what it received would otherwise drop one step at every hop.
    float value = static_cast<float>(packed) * step - offset;
    // Steps up one float at a time and stops once the value packs back to the same number; the
    // limit ends the loop even where such a step is too small to change value + offset.
    for (int i = 0; i < 16; ++i) {
        float scaled = (value + offset) / step;
        if (!(scaled < static_cast<float>(packed))) break;
        value = std::nextafter(value, INFINITY);
    }
    return value;
}

// ---- WriteStream ------------------------------------------------------------------------------

bool WriteStream::Fail() {
    // A value that breaks its own declaration is a programming error upstream; failing the whole
    // packet keeps a half-written one from ever leaving.
    _writer.MarkFailed();
    return false;
}

bool WriteStream::SerializeQuantized(float& value, int bits, float offset, float step, float min, float max) {
    std::uint32_t packed = QuantizeFloat(value, offset, step, min, max);
    // A number too wide for the field goes out as the field's largest; cut to its low bits, 300 in
    // 8 bits would arrive as 44.
    if (packed > LowMask(bits)) packed = LowMask(bits);
    _writer.WriteBits(packed, bits);
    return !_writer.Failed();
}

// Sends the length in bytes, not characters, then the bytes, with no terminator or alignment. The
// width of the length field follows from maxBytes, so both ends must pass the same limit or later
// fields can be read from the wrong place.
bool WriteStream::SerializeText(std::string& text, std::size_t maxBytes, TextEncoding encoding) {
    if (text.size() > maxBytes) return Fail();
    if (encoding == TextEncoding::Ascii ? !IsAscii(text) : !IsValidUtf8(text)) return Fail();
    _writer.WriteBits(static_cast<std::uint32_t>(text.size()), BitsRequired(static_cast<std::uint32_t>(maxBytes)));
    _writer.WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return !_writer.Failed();
}

// ---- ReadStream -------------------------------------------------------------------------------

bool ReadStream::SerializeQuantized(float& value, int bits, float offset, float step, float min, float max) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(bits, packed)) return false;
    // The limits are packed the same way as the value, so they share its rounding. With offset 0,
    // step 0.1 and a range of 0 to 10 the numbers run from 0 to 100, but seven bits reach 127; 101
    // to 127 are refused.
    if (packed < QuantizeFloat(min, offset, step, min, max) || packed > QuantizeFloat(max, offset, step, min, max)) {
        return false;
    }
    value = DequantizeFloat(packed, offset, step);
    return true;
}

bool ReadStream::SerializeText(std::string& text, std::size_t maxBytes, TextEncoding encoding) {
    std::uint32_t length = 0;
    if (!_reader.ReadBits(BitsRequired(static_cast<std::uint32_t>(maxBytes)), length)) return false;
    // The field can hold more than maxBytes: 20 needs five bits, which reach 31. Both tests
    // precede the allocation, so the length read cannot ask for more than the packet still holds.
    if (length > maxBytes || static_cast<std::size_t>(length) * 8 > _reader.BitsRemaining()) return false;
    std::string bytes(length, '\0');
    if (!_reader.ReadBytes({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()})) return false;
    if (encoding == TextEncoding::Ascii ? !IsAscii(bytes) : !IsValidUtf8(bytes)) return false;
    text = std::move(bytes);
    return true;
}

// ---- Compact forms ----------------------------------------------------------------------------

namespace {

constexpr std::int32_t CompactAxisBias = 1 << (CompactAxisBits - 1);
// 1/sqrt(2): in a unit quaternion no component other than the largest can exceed it, as two
// squares above one half would sum past 1.
constexpr float RotationComponentLimit = 0.70710678f;
// An odd count of steps, so that zero (a turn about one axis only) is one of them.
constexpr std::uint32_t RotationComponentCentre = (1u << (RotationComponentBits - 1)) - 1u;
constexpr float HalfLargest = 65504.0f;

// False means the axis has no compact form, and the caller then sends the position raw. The range
// is tested as a float, before the cast to integer.
bool CompactAxis(float value, std::uint32_t& packed) {
    if (!std::isfinite(value)) return false;
    float scaled = std::nearbyint(value * CompactAxisStepsPerUnit);
    if (scaled < -static_cast<float>(CompactAxisBias) || scaled > static_cast<float>(CompactAxisBias - 1)) return false;
    packed = static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled) + CompactAxisBias);
    return true;
}

float ExpandAxis(std::uint32_t packed) {
    return static_cast<float>(static_cast<std::int32_t>(packed) - CompactAxisBias) / CompactAxisStepsPerUnit;
}

// Maps -limit, 0 and +limit to 0, the centre and twice the centre; values past the ends, which
// rounding can give, are held there, and NaN goes to 0.
std::uint32_t PackComponent(float value) {
    float steps = std::nearbyint(value / RotationComponentLimit * static_cast<float>(RotationComponentCentre));
    float centre = static_cast<float>(RotationComponentCentre);
    if (!(steps >= -centre)) return 0;
    return steps > centre ? 2 * RotationComponentCentre : static_cast<std::uint32_t>(steps + centre);
}

// The one packed number above 2 x centre reads a step past the limit; the normalisation of the
// reader keeps what comes a rotation.
float UnpackComponent(std::uint32_t packed) {
    return (static_cast<float>(packed) - static_cast<float>(RotationComponentCentre)) /
           static_cast<float>(RotationComponentCentre) * RotationComponentLimit;
}

}  // namespace

std::uint16_t FloatToHalf(float value) {
    if (!std::isfinite(value)) value = 0.0f;
    value = std::clamp(value, -HalfLargest, HalfLargest);
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude < 0x38800000u) {
        // Below the half's smallest normal (2^-14): a count of 2^-24, rounded to nearest even.
        auto count = static_cast<std::uint32_t>(std::nearbyint(std::fabs(value) * 16777216.0f));
        // A count that rounds up to 1024 is the pattern 0x400, which is just the smallest normal
        // half, so it needs no case of its own.
        return static_cast<std::uint16_t>(sign | count);
    }
    // Moves the exponent from the float's bias to the half's; 1.0 has 127, which becomes 15,
    // giving 0x3C00.
    std::uint32_t exponent = (magnitude >> 23) - 127 + 15;
    std::uint32_t mantissa = magnitude & 0x7FFFFFu;
    std::uint32_t half = exponent << 10 | mantissa >> 13;
    std::uint32_t rest = mantissa & 0x1FFFu;
    // To nearest, ties to even; a carry into the exponent is the right next value, and the clamp
    // above keeps it below infinity.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0)) ++half;
    return static_cast<std::uint16_t>(sign | half);
}

float HalfToFloat(std::uint16_t half) {
    std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
    std::uint32_t exponent = (half >> 10) & 0x1Fu;
    std::uint32_t mantissa = half & 0x3FFu;
    // Infinity and NaN patterns, which FloatToHalf never makes; NaN lets the reader refuse them
    // with one test.
    if (exponent == 0x1F) return std::numeric_limits<float>::quiet_NaN();
    if (exponent == 0) {
        float value = static_cast<float>(mantissa) / 16777216.0f;
        return sign != 0 ? -value : value;
    }
    return std::bit_cast<float>(sign | (exponent - 15 + 127) << 23 | mantissa << 13);
}

bool WriteStream::SerializeCompactPosition(Engine::Vector3& value) {
    std::uint32_t x = 0, y = 0, z = 0;
    // One axis out of range or not finite sends all three raw; the flag goes first so the reader
    // knows which form follows.
    bool compact = CompactAxis(value.x, x) && CompactAxis(value.y, y) && CompactAxis(value.z, z);
    _writer.WriteBool(!compact);
    if (!compact) return SerializeVector3(value);
    _writer.WriteBits(x, CompactAxisBits);
    _writer.WriteBits(y, CompactAxisBits);
    _writer.WriteBits(z, CompactAxisBits);
    return !_writer.Failed();
}

bool ReadStream::SerializeCompactPosition(Engine::Vector3& value) {
    bool raw = false;
    if (!_reader.ReadBool(raw)) return false;
    if (raw) return SerializeVector3(value);
    std::uint32_t x = 0, y = 0, z = 0;
    if (!_reader.ReadBits(CompactAxisBits, x) || !_reader.ReadBits(CompactAxisBits, y) ||
        !_reader.ReadBits(CompactAxisBits, z)) {
        return false;
    }
    value = Engine::Vector3{ExpandAxis(x), ExpandAxis(y), ExpandAxis(z)};
    return true;
}

bool WriteStream::SerializeCompactRotation(Engine::Quaternion& value) {
    float q[4] = {value.x, value.y, value.z, value.w};
    float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Zero, near-zero and non-finite quaternions have no usable direction and go out as the
    // identity.
    if (!std::isfinite(length) || length < 1e-6f) {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
        length = 1.0f;
    }
    std::uint32_t largest = 0;
    for (std::uint32_t i = 1; i < 4; ++i) {
        if (std::fabs(q[i]) > std::fabs(q[largest])) largest = i;
    }
    // The three are sent as for the rotation whose largest component is positive; the sign bit
    // gives the receiver back the very quaternion, not only the same rotation.
    bool negative = q[largest] < 0.0f;
    // (0, 0, -0.6, -0.8) has its largest at index 3 and negative, so 0, 0, 0.6 are sent; the
    // reader gets about 0.8 back from sqrt(1 - 0.36) and flips all four signs.
    float scale = (negative ? -1.0f : 1.0f) / length;
    _writer.WriteBits(largest, 2);
    _writer.WriteBool(negative);
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (i != largest) _writer.WriteBits(PackComponent(q[i] * scale), RotationComponentBits);
    }
    return !_writer.Failed();
}

bool ReadStream::SerializeCompactRotation(Engine::Quaternion& value) {
    std::uint32_t largest = 0;
    bool negative = false;
    if (!_reader.ReadBits(2, largest) || !_reader.ReadBool(negative)) return false;
    float q[4] = {};
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (i == largest) continue;
        std::uint32_t packed = 0;
        if (!_reader.ReadBits(RotationComponentBits, packed)) return false;
        q[i] = UnpackComponent(packed);
        sum += q[i] * q[i];
    }
    q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    if (sum > 1.0f) {
        // No rotation packs so; made unit all the same, so nothing downstream sees a scaled one.
        float length = std::sqrt(sum);
        for (float& c : q) c /= length;
    }
    float sign = negative ? -1.0f : 1.0f;
    value = Engine::Quaternion{q[0] * sign, q[1] * sign, q[2] * sign, q[3] * sign};
    return true;
}

bool WriteStream::SerializeHalfFloat(float& value) {
    _writer.WriteBits(FloatToHalf(value), HalfFloatBits);
    return !_writer.Failed();
}

bool ReadStream::SerializeHalfFloat(float& value) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(HalfFloatBits, packed)) return false;
    float v = HalfToFloat(static_cast<std::uint16_t>(packed));
    // Only the NaN that HalfToFloat returns for exponent 31 ends here; value is left as it was.
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace Net
