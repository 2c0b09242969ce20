#include "platform/net/BitStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

bool WriteStream::SerializeQuantized(float& value, int bits, float offset, float step, float min, float max) {
    std::uint32_t packed = QuantizeFloat(value, offset, step, min, max);
    if (packed > LowMask(bits)) packed = LowMask(bits);
    _writer.WriteBits(packed, bits);
    return !_writer.Failed();
}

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
    if (packed < QuantizeFloat(min, offset, step, min, max) || packed > QuantizeFloat(max, offset, step, min, max)) {
        return false;
    }
    value = DequantizeFloat(packed, offset, step);
    return true;
}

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

}  // namespace Net
