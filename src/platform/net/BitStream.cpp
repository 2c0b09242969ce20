#include "platform/net/BitStream.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Net {

namespace {
constexpr std::uint32_t LowMask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u); }
}  // namespace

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
    _bytes.reserve(capacityBytes);
}

void BitWriter::WriteBits(std::uint32_t value, int bits) {
    if (_failed) return;
    if (bits <= 0 || bits > 32 || _bitsWritten + static_cast<std::size_t>(bits) > _capacityBits) {
        _failed = true;
        return;
    }
    _scratch |= static_cast<std::uint64_t>(value & LowMask(bits)) << _scratchBits;
    _scratchBits += bits;
    _bitsWritten += static_cast<std::size_t>(bits);
    while (_scratchBits >= 32) {
        auto word = static_cast<std::uint32_t>(_scratch);
        std::uint8_t out[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                               static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
        _bytes.insert(_bytes.end(), out, out + 4);
        _scratch >>= 32;
        _scratchBits -= 32;
    }
}

void BitWriter::WriteUInt64(std::uint64_t value) {
    WriteBits(static_cast<std::uint32_t>(value), 32);
    WriteBits(static_cast<std::uint32_t>(value >> 32), 32);
}

void BitWriter::WriteFloat(float value) { WriteBits(std::bit_cast<std::uint32_t>(value), 32); }

void BitWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) WriteBits(b, 8);
}

void BitWriter::AlignToByte() {
    int pad = static_cast<int>((8 - _bitsWritten % 8) % 8);
    if (pad > 0) WriteBits(0, pad);
}

void BitWriter::Flush() {
    while (_scratchBits > 0) {
        _bytes.push_back(static_cast<std::uint8_t>(_scratch));
        _scratch >>= 8;
        _scratchBits = _scratchBits > 8 ? _scratchBits - 8 : 0;
    }
    _scratch = 0;
}

void BitWriter::Reset() {
    _bytes.clear();
    _scratch = 0;
    _scratchBits = 0;
    _bitsWritten = 0;
    _failed = false;
}

// ---- BitReader ------------------------------------------------------------------------------

BitReader::BitReader(std::span<const std::uint8_t> data) : _data(data), _totalBits(data.size() * 8) {}

bool BitReader::ReadBits(int bits, std::uint32_t& value) {
    if (_failed || bits <= 0 || bits > 32 || static_cast<std::size_t>(bits) > _totalBits - _bitsRead) {
        _failed = true;
        return false;
    }
    std::uint64_t result = 0;
    int got = 0;
    while (got < bits) {
        std::size_t byteIndex = _bitsRead / 8;
        int bitInByte = static_cast<int>(_bitsRead % 8);
        int take = std::min(8 - bitInByte, bits - got);
        std::uint64_t piece = (static_cast<std::uint64_t>(_data[byteIndex]) >> bitInByte) & ((1u << take) - 1u);
        result |= piece << got;
        got += take;
        _bitsRead += static_cast<std::size_t>(take);
    }
    value = static_cast<std::uint32_t>(result);
    return true;
}

bool BitReader::ReadBool(bool& value) {
    std::uint32_t bit = 0;
    if (!ReadBits(1, bit)) return false;
    value = bit != 0;
    return true;
}

bool BitReader::ReadUInt64(std::uint64_t& value) {
    std::uint32_t low = 0, high = 0;
    if (!ReadBits(32, low) || !ReadBits(32, high)) return false;
    value = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

bool BitReader::ReadFloat(float& value) {
    std::uint32_t bits = 0;
    if (!ReadBits(32, bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool BitReader::ReadBytes(std::span<std::uint8_t> out) {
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
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(scaled);
}

float DequantizeFloat(std::uint32_t packed, float offset, float step) {
    // packed x step - offset, raised by the few ulps it can take for the value to pack to the same
    // number again: 0.15 with step 0.01 reads back as 0.149999991, which truncates to 14, so a host
    // relaying what it received would otherwise drop one step at every hop.
    float value = static_cast<float>(packed) * step - offset;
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

bool WriteStream::SerializeBits(std::uint32_t& value, int bits) {
    _writer.WriteBits(value, bits);
    return !_writer.Failed();
}

bool WriteStream::SerializeBool(bool& value) {
    _writer.WriteBool(value);
    return !_writer.Failed();
}

bool WriteStream::SerializeInteger(std::int32_t& value, int bits, int offset, int min, int max) {
    std::int64_t clamped = value < min ? min : (value > max ? max : value);
    std::int64_t packed = clamped + offset;
    if (packed < 0 || packed > static_cast<std::int64_t>(LowMask(bits))) return Fail();
    _writer.WriteBits(static_cast<std::uint32_t>(packed), bits);
    return !_writer.Failed();
}

bool WriteStream::SerializeInt32(std::int32_t& value) {
    _writer.WriteBits(static_cast<std::uint32_t>(value), 32);
    return !_writer.Failed();
}

bool WriteStream::SerializeQuantized(float& value, int bits, float offset, float step, float min, float max) {
    std::uint32_t packed = QuantizeFloat(value, offset, step, min, max);
    if (packed > LowMask(bits)) packed = LowMask(bits);
    _writer.WriteBits(packed, bits);
    return !_writer.Failed();
}

bool WriteStream::SerializeFloat(float& value) {
    // Receivers refuse non-finite floats, so they never leave: one stray NaN would otherwise get
    // every later update of the same property dropped.
    _writer.WriteFloat(std::isfinite(value) ? value : 0.0f);
    return !_writer.Failed();
}

bool WriteStream::SerializeUInt64(std::uint64_t& value) {
    _writer.WriteUInt64(value);
    return !_writer.Failed();
}

bool WriteStream::SerializeText(std::string& text, std::size_t maxBytes, TextEncoding encoding) {
    if (text.size() > maxBytes) return Fail();
    if (encoding == TextEncoding::Ascii ? !IsAscii(text) : !IsValidUtf8(text)) return Fail();
    _writer.WriteBits(static_cast<std::uint32_t>(text.size()), BitsRequired(static_cast<std::uint32_t>(maxBytes)));
    _writer.WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return !_writer.Failed();
}

bool WriteStream::SerializeVector3(Engine::Vector3& value) {
    return SerializeFloat(value.x) && SerializeFloat(value.y) && SerializeFloat(value.z);
}

bool WriteStream::SerializeQuaternion(Engine::Quaternion& value) {
    return SerializeFloat(value.x) && SerializeFloat(value.y) && SerializeFloat(value.z) && SerializeFloat(value.w);
}

// ---- ReadStream -------------------------------------------------------------------------------

bool ReadStream::SerializeBits(std::uint32_t& value, int bits) { return _reader.ReadBits(bits, value); }

bool ReadStream::SerializeBool(bool& value) { return _reader.ReadBool(value); }

bool ReadStream::SerializeInteger(std::int32_t& value, int bits, int offset, int min, int max) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(bits, packed)) return false;
    std::int64_t v = static_cast<std::int64_t>(packed) - offset;
    if (v < min || v > max) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool ReadStream::SerializeInt32(std::int32_t& value) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(32, packed)) return false;
    value = static_cast<std::int32_t>(packed);
    return true;
}

bool ReadStream::SerializeQuantized(float& value, int bits, float offset, float step, float min, float max) {
    std::uint32_t packed = 0;
    if (!_reader.ReadBits(bits, packed)) return false;
    if (packed < QuantizeFloat(min, offset, step, min, max) || packed > QuantizeFloat(max, offset, step, min, max)) {
        return false;
    }
    value = DequantizeFloat(packed, offset, step);
    return true;
}

bool ReadStream::SerializeFloat(float& value) {
    float v = 0;
    if (!_reader.ReadFloat(v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ReadStream::SerializeUInt64(std::uint64_t& value) { return _reader.ReadUInt64(value); }

bool ReadStream::SerializeText(std::string& text, std::size_t maxBytes, TextEncoding encoding) {
    std::uint32_t length = 0;
    if (!_reader.ReadBits(BitsRequired(static_cast<std::uint32_t>(maxBytes)), length)) return false;
    if (length > maxBytes || static_cast<std::size_t>(length) * 8 > _reader.BitsRemaining()) return false;
    std::string bytes(length, '\0');
    if (!_reader.ReadBytes({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()})) return false;
    if (encoding == TextEncoding::Ascii ? !IsAscii(bytes) : !IsValidUtf8(bytes)) return false;
    text = std::move(bytes);
    return true;
}

bool ReadStream::SerializeVector3(Engine::Vector3& value) {
    Engine::Vector3 v;
    if (!SerializeFloat(v.x) || !SerializeFloat(v.y) || !SerializeFloat(v.z)) return false;
    value = v;
    return true;
}

bool ReadStream::SerializeQuaternion(Engine::Quaternion& value) {
    Engine::Quaternion q;
    if (!SerializeFloat(q.x) || !SerializeFloat(q.y) || !SerializeFloat(q.z) || !SerializeFloat(q.w)) return false;
    value = q;
    return true;
}

}  // namespace Net
