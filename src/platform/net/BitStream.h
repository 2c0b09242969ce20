#pragma once

#include <cstddef>
#include <cstdint>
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

    // Pads with zero bits to the next byte boundary.
    void AlignToByte();
    // Ends the stream; Data() is complete only after this.
    void Flush();

    bool Failed() const { return _failed; }
    std::size_t BitsWritten() const { return _bitsWritten; }
    std::size_t BytesWritten() const { return (_bitsWritten + 7) / 8; }
    std::size_t BitsAvailable() const { return _capacityBits - _bitsWritten; }
    std::span<const std::uint8_t> Data() const { return _bytes; }
    void Reset();
    // Fails the writer, so that nothing it holds is sent.
    void MarkFailed() { _failed = true; }

private:
    std::vector<std::uint8_t> _bytes;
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

    bool Failed() const { return _reader.Failed(); }
    BitReader& Reader() { return _reader; }

private:
    BitReader& _reader;
};

// The packed number a quantised float travels as (the integer part, towards zero, of
// (value + offset) / step), with value clamped to min..max first.
std::uint32_t QuantizeFloat(float value, float offset, float step, float min, float max);
// packed x step - offset, as the nearest float that packs to `packed` again, so a received value
// re-sent (a host relaying it) travels unchanged.
float DequantizeFloat(std::uint32_t packed, float offset, float step);

}  // namespace Net
