#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

// The bit stream every match packet goes through. Bits are packed least significant first into
// little-endian bytes. A writer never grows past its capacity and a reader never reads past its
// input: either one fails instead, and stays failed, so a caller checks once at the end.
//
// Game types describe their wire form once, in a `template <typename Stream> bool Serialize(Stream&)`
// routine, and run it with a WriteStream to send and a ReadStream to receive; the two directions
// therefore cannot drift. Every Serialize* call of a ReadStream checks the value's range, length or
// encoding before it stores anything, and returns false on malformed input.
namespace Net {

enum class TextEncoding : std::uint8_t { Ascii, Utf8 };

// The low `bits` bits set (1..32).
constexpr std::uint32_t LowMask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u); }

// Bits needed to carry every number from 0 to maxValue (1 for 0 and 1, 7 for 64, 13 for 4096).
constexpr int BitsRequired(std::uint32_t maxValue) {
    int bits = 1;
    while (bits < 32 && (maxValue >> bits) != 0) ++bits;
    return bits;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// True when every byte is 0x7F or below.
bool IsAscii(std::string_view text);

class BitWriter {
public:
    // capacityBytes: the most the writer may hold; writing past it fails the writer.
    explicit BitWriter(std::size_t capacityBytes = 1200);

    // Writes the low `bits` bits of value (1..32).
    void WriteBits(std::uint32_t value, int bits);
    void WriteBool(bool value) { WriteBits(value ? 1u : 0u, 1); }
    void WriteUInt64(std::uint64_t value);
    // The float's 32 bits unchanged.
    void WriteFloat(float value);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    // Appends the first `bits` bits of what another writer wrote (its Data() after Flush), as if
    // they were written here one by one.
    void WriteBitsFrom(std::span<const std::uint8_t> data, std::size_t bits);

    // Pads with zero bits to the next byte boundary.
    void AlignToByte();
    // Ends the stream; Data() is complete only after this.
    void Flush();

    bool Failed() const { return _failed; }
    std::size_t BitsWritten() const { return _bitsWritten; }
    std::size_t BytesWritten() const { return (_bitsWritten + 7) / 8; }
    std::size_t BitsAvailable() const { return _capacityBits - _bitsWritten; }
    std::span<const std::uint8_t> Data() const { return {_bytes.data(), _stored}; }
    void Reset();
    // Fails the writer, so that nothing it holds is sent.
    void MarkFailed() { _failed = true; }

private:
    void StoreWord(std::uint32_t word);

    std::vector<std::uint8_t> _bytes;
    std::size_t _stored = 0;  // bytes of _bytes holding finished data
    std::uint64_t _scratch = 0;
    int _scratchBits = 0;
    std::size_t _bitsWritten = 0;
    std::size_t _capacityBits;
    bool _failed = false;
};

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data);

    // Reads `bits` bits (1..32); false, and the reader fails, when fewer remain.
    bool ReadBits(int bits, std::uint32_t& value);
    bool ReadBool(bool& value);
    bool ReadUInt64(std::uint64_t& value);
    bool ReadFloat(float& value);
    bool ReadBytes(std::span<std::uint8_t> out);
    // Skips the padding up to the next byte boundary.
    bool AlignToByte();

    bool Failed() const { return _failed; }
    std::size_t BitsRead() const { return _bitsRead; }
    std::size_t BitsRemaining() const { return _totalBits - _bitsRead; }

private:
    std::span<const std::uint8_t> _data;
    std::size_t _totalBits;
    std::size_t _bitsRead = 0;
    bool _failed = false;
};

class WriteStream {
public:
    static constexpr bool IsWriting = true;
    static constexpr bool IsReading = false;

    explicit WriteStream(BitWriter& writer) : _writer(writer) {}

    bool SerializeBits(std::uint32_t& value, int bits);
    bool SerializeBool(bool& value);
    // value + offset travels in `bits` bits; a value outside min..max is clamped first.
    bool SerializeInteger(std::int32_t& value, int bits, int offset, int min, int max);
    // A full 32-bit integer, any value.
    bool SerializeInt32(std::int32_t& value);
    // Travels as trunc((value + offset) / step) in `bits` bits, after clamping to min..max.
    bool SerializeQuantized(float& value, int bits, float offset, float step, float min, float max);
    // Raw 32 bits.
    bool SerializeFloat(float& value);
    bool SerializeUInt64(std::uint64_t& value);
    // Byte count in BitsRequired(maxBytes) bits, then the bytes. A text longer than maxBytes, or one
    // that is not valid in its encoding, fails the write: setters keep stored texts within both.
    bool SerializeText(std::string& text, std::size_t maxBytes, TextEncoding encoding);
    bool SerializeVector3(Engine::Vector3& value);
    bool SerializeQuaternion(Engine::Quaternion& value);
    // The compact forms of replicated states (see CompactPositionBits and the others below).
    // A position outside the compact range, or not finite, travels raw behind its escape bit.
    bool SerializeCompactPosition(Engine::Vector3& value);
    // The rotation is normalised first; a zero or non-finite one travels as the identity.
    bool SerializeCompactRotation(Engine::Quaternion& value);
    // Beyond the half's range the value travels as its largest finite value; a non-finite one as 0.
    bool SerializeHalfFloat(float& value);

    bool Failed() const { return _writer.Failed(); }
    BitWriter& Writer() { return _writer; }

private:
    bool Fail();
    BitWriter& _writer;
};

class ReadStream {
public:
    static constexpr bool IsWriting = false;
    static constexpr bool IsReading = true;

    explicit ReadStream(BitReader& reader) : _reader(reader) {}

    bool SerializeBits(std::uint32_t& value, int bits);
    bool SerializeBool(bool& value);
    // Fails when the packed number minus offset lies outside min..max.
    bool SerializeInteger(std::int32_t& value, int bits, int offset, int min, int max);
    bool SerializeInt32(std::int32_t& value);
    // Fails when the packed number lies above what the largest value in min..max packs to.
    bool SerializeQuantized(float& value, int bits, float offset, float step, float min, float max);
    // Fails on a NaN or an infinity: no game value is one, and they poison physics and smoothing.
    bool SerializeFloat(float& value);
    bool SerializeUInt64(std::uint64_t& value);
    // Fails when the count is above maxBytes, runs past the input, or the bytes break the encoding
    // (ASCII: a byte above 0x7F; UTF-8: any malformed sequence).
    bool SerializeText(std::string& text, std::size_t maxBytes, TextEncoding encoding);
    bool SerializeVector3(Engine::Vector3& value);
    bool SerializeQuaternion(Engine::Quaternion& value);
    // Any packed position is a valid one (a raw one must be finite).
    bool SerializeCompactPosition(Engine::Vector3& value);
    // Always yields a unit quaternion, even from three components no rotation has.
    bool SerializeCompactRotation(Engine::Quaternion& value);
    // Fails on a half infinity or NaN, as SerializeFloat does.
    bool SerializeHalfFloat(float& value);

    bool Failed() const { return _reader.Failed(); }
    BitReader& Reader() { return _reader; }

private:
    BitReader& _reader;
};

// Compact forms of the values replicated states carry every step.
// A position: an escape bit, then each axis as a signed count of 1/512 m (about 2 mm) in 21 bits,
// so within 2048 m of the origin on every axis; past that, or not finite, three raw floats.
inline constexpr int CompactAxisBits = 21;
inline constexpr float CompactAxisStepsPerUnit = 512.0f;
inline constexpr int CompactPositionBits = 1 + 3 * CompactAxisBits;
inline constexpr int CompactPositionMaxBits = 1 + 3 * 32;
// A rotation as its smallest three: the largest component's place (2 bits) and sign (1 bit),
// then the other three, each within +-1/sqrt(2), in 11 bits (all four within 0.13 degree of the rotation sent).
inline constexpr int RotationComponentBits = 11;
inline constexpr int CompactRotationBits = 2 + 1 + 3 * RotationComponentBits;
// A float in IEEE half precision: three significant digits, up to 65504.
inline constexpr int HalfFloatBits = 16;
std::uint16_t FloatToHalf(float value);
// NaN for a half infinity or NaN.
float HalfToFloat(std::uint16_t half);

// The packed number a quantised float travels as (the integer part, towards zero, of
// (value + offset) / step), with value clamped to min..max first.
std::uint32_t QuantizeFloat(float value, float offset, float step, float min, float max);
// packed x step - offset, as the nearest float that packs to `packed` again, so a received value
// re-sent (a host relaying it) travels unchanged.
float DequantizeFloat(std::uint32_t packed, float offset, float step);

// ---- The per-value calls, inline: they run for every property of every packet ------------------

// Eight bytes, least significant first, whatever the machine's byte order.
inline std::uint64_t LoadLittle64(const std::uint8_t* in) {
    std::uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, in, 8);
    } else {
        for (int b = 0; b < 8; ++b) value |= static_cast<std::uint64_t>(in[b]) << (8 * b);
    }
    return value;
}

inline void StoreLittle64(std::uint8_t* out, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &value, 8);
    } else {
        for (int b = 0; b < 8; ++b) out[b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
}

inline void BitWriter::StoreWord(std::uint32_t word) {
    std::uint8_t out[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                           static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    std::memcpy(_bytes.data() + _stored, out, 4);
    _stored += 4;
}

inline void BitWriter::WriteBits(std::uint32_t value, int bits) {
    if (_failed) return;
    if (bits <= 0 || bits > 32 || _bitsWritten + static_cast<std::size_t>(bits) > _capacityBits) {
        _failed = true;
        return;
    }
    _scratch |= static_cast<std::uint64_t>(value & LowMask(bits)) << _scratchBits;
    _scratchBits += bits;
    _bitsWritten += static_cast<std::size_t>(bits);
    if (_scratchBits >= 32) {
        StoreWord(static_cast<std::uint32_t>(_scratch));
        _scratch >>= 32;
        _scratchBits -= 32;
    }
}

inline void BitWriter::WriteBitsFrom(std::span<const std::uint8_t> data, std::size_t bits) {
    if (_failed) return;
    if (bits > data.size() * 8 || _bitsWritten + bits > _capacityBits) {
        _failed = true;
        return;
    }
    // Eight bytes at a time go through the scratch word as WriteBits would put them (fewer than 32
    // bits ever wait there between calls), the capacity checked once above; each store holds 64
    // finished bits. Kept in locals: a store through a byte pointer could alias the members.
    const std::uint8_t* in = data.data();
    std::uint8_t* out = _bytes.data() + _stored;
    std::uint64_t scratch = _scratch;
    const int waiting = _scratchBits;
    std::size_t chunks = bits / 64;
    for (std::size_t c = 0; c < chunks; ++c, in += 8, out += 8) {
        std::uint64_t chunk = LoadLittle64(in);
        StoreLittle64(out, scratch | chunk << waiting);
        scratch = waiting == 0 ? 0 : chunk >> (64 - waiting);
    }
    _scratch = scratch;
    _stored += chunks * 8;
    _bitsWritten += chunks * 64;
    // The last bits (fewer than 64) in one load where eight bytes remain to be read, else byte by byte.
    auto rest = static_cast<int>(bits - chunks * 64);
    if (rest == 0) return;
    std::uint64_t tail = 0;
    if (static_cast<std::size_t>(data.data() + data.size() - in) >= 8) {
        tail = LoadLittle64(in);
    } else {
        for (int b = 0; b * 8 < rest; ++b) tail |= static_cast<std::uint64_t>(in[b]) << (8 * b);
    }
    if (rest > 32) {
        WriteBits(static_cast<std::uint32_t>(tail), 32);
        WriteBits(static_cast<std::uint32_t>(tail >> 32), rest - 32);
    } else {
        WriteBits(static_cast<std::uint32_t>(tail), rest);
    }
}

inline void BitWriter::WriteUInt64(std::uint64_t value) {
    WriteBits(static_cast<std::uint32_t>(value), 32);
    WriteBits(static_cast<std::uint32_t>(value >> 32), 32);
}

inline bool BitReader::ReadBits(int bits, std::uint32_t& value) {
    if (_failed || bits <= 0 || bits > 32 || static_cast<std::size_t>(bits) > _totalBits - _bitsRead) {
        _failed = true;
        return false;
    }
    // At most 7 + 32 bits are needed: one load of up to 8 bytes, never past the input.
    std::size_t byteIndex = _bitsRead / 8;
    std::uint64_t word = 0;
    if (std::endian::native == std::endian::little && _data.size() - byteIndex >= 8) {
        std::memcpy(&word, _data.data() + byteIndex, 8);
    } else {
        std::size_t available = std::min<std::size_t>(8, _data.size() - byteIndex);
        for (std::size_t i = available; i-- > 0;) word = (word << 8) | _data[byteIndex + i];
    }
    value = static_cast<std::uint32_t>(word >> (_bitsRead % 8)) & LowMask(bits);
    _bitsRead += static_cast<std::size_t>(bits);
    return true;
}

inline bool BitReader::ReadBool(bool& value) {
    std::uint32_t bit = 0;
    if (!ReadBits(1, bit)) return false;
    value = bit != 0;
    return true;
}

inline bool BitReader::ReadUInt64(std::uint64_t& value) {
    std::uint32_t low = 0, high = 0;
    if (!ReadBits(32, low) || !ReadBits(32, high)) return false;
    value = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

inline bool BitReader::ReadFloat(float& value) {
    std::uint32_t bits = 0;
    if (!ReadBits(32, bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

inline bool WriteStream::SerializeBits(std::uint32_t& value, int bits) {
    _writer.WriteBits(value, bits);
    return !_writer.Failed();
}

inline bool WriteStream::SerializeBool(bool& value) {
    _writer.WriteBool(value);
    return !_writer.Failed();
}

inline bool WriteStream::SerializeInteger(std::int32_t& value, int bits, int offset, int min, int max) {
    std::int64_t clamped = value < min ? min : (value > max ? max : value);
    std::int64_t packed = clamped + offset;
    if (packed < 0 || packed > static_cast<std::int64_t>(LowMask(bits))) return Fail();
    _writer.WriteBits(static_cast<std::uint32_t>(packed), bits);
    return !_writer.Failed();
}

inline bool WriteStream::SerializeInt32(std::int32_t& value) {
    _writer.WriteBits(static_cast<std::uint32_t>(value), 32);
    return !_writer.Failed();
}

inline bool WriteStream::SerializeFloat(float& value) {
    // Receivers refuse non-finite floats, so they never leave: one stray NaN would otherwise get
    // every later update of the same property dropped.
    _writer.WriteFloat(std::isfinite(value) ? value : 0.0f);
    return !_writer.Failed();
}

inline bool WriteStream::SerializeUInt64(std::uint64_t& value) {
    _writer.WriteUInt64(value);
    return !_writer.Failed();
}

inline bool WriteStream::SerializeVector3(Engine::Vector3& value) {
    return SerializeFloat(value.x) && SerializeFloat(value.y) && SerializeFloat(value.z);
}

inline bool WriteStream::SerializeQuaternion(Engine::Quaternion& value) {
    return SerializeFloat(value.x) && SerializeFloat(value.y) && SerializeFloat(value.z) && SerializeFloat(value.w);
}

inline bool ReadStream::SerializeInteger(std::int32_t& value, int bits, int offset, int min, int max) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(bits, packed)) return false;
    std::int64_t v = static_cast<std::int64_t>(packed) - offset;
    if (v < min || v > max) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

inline bool ReadStream::SerializeInt32(std::int32_t& value) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(32, packed)) return false;
    value = static_cast<std::int32_t>(packed);
    return true;
}

inline bool ReadStream::SerializeFloat(float& value) {
    float v = 0;
    if (!_reader.ReadFloat(v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

inline bool ReadStream::SerializeVector3(Engine::Vector3& value) {
    Engine::Vector3 v;
    if (!SerializeFloat(v.x) || !SerializeFloat(v.y) || !SerializeFloat(v.z)) return false;
    value = v;
    return true;
}

inline bool ReadStream::SerializeQuaternion(Engine::Quaternion& value) {
    Engine::Quaternion q;
    if (!SerializeFloat(q.x) || !SerializeFloat(q.y) || !SerializeFloat(q.z) || !SerializeFloat(q.w)) return false;
    value = q;
    return true;
}

inline void BitWriter::WriteFloat(float value) { WriteBits(std::bit_cast<std::uint32_t>(value), 32); }

inline bool ReadStream::SerializeBits(std::uint32_t& value, int bits) { return _reader.ReadBits(bits, value); }

inline bool ReadStream::SerializeBool(bool& value) { return _reader.ReadBool(value); }

inline bool ReadStream::SerializeUInt64(std::uint64_t& value) { return _reader.ReadUInt64(value); }

}  // namespace Net
