/*
 * Carries tokens over a bit stream and maps their classes to the hashes that name them there.
 * TokenStream runs one Serialize in either direction, and its first failure sticks, so later
 * fields are neither written nor read. TokenRegistry writes a presence bit, the class hash and
 * then the fields; reading looks the hash up, makes an empty token and lets it fill itself. A
 * class must therefore be registered on both sides before its tokens can travel.
 */
#include "platform/net/ProtocolToken.h"

#include "platform/net/RuntimeLog.h"

namespace Net {

bool TokenStream::Fail() {
    _failed = true;
    // The writer is marked as well, so whoever owns the packet sees the failure; on the reading
    // side the stream's own flag carries it.
    if (_writer != nullptr) _writer->MarkFailed();
    return false;
}

bool TokenStream::Failed() const {
    return _failed || (_writer != nullptr && _writer->Failed()) || (_reader != nullptr && _reader->Failed());
}

bool TokenStream::SerializeBool(bool& value) {
    if (_failed) return false;
    if (_writer != nullptr) {
        _writer->WriteBool(value);
        // Fail returns false, so the right-hand side both records the failure and gives the
        // result.
        return !_writer->Failed() || Fail();
    }
    return _reader->ReadBool(value) || Fail();
}

bool TokenStream::SerializeInt32(std::int32_t& value) {
    if (_failed) return false;
    if (_writer != nullptr) {
        _writer->WriteBits(static_cast<std::uint32_t>(value), 32);
        return !_writer->Failed() || Fail();
    }
    // Read into a local first, so a failed read leaves the caller's value untouched.
    std::uint32_t bits = 0;
    if (!_reader->ReadBits(32, bits)) return Fail();
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool TokenStream::SerializeFloat(float& value) {
    if (_failed) return false;
    if (_writer != nullptr) {
        _writer->WriteFloat(value);
        return !_writer->Failed() || Fail();
    }
    return _reader->ReadFloat(value) || Fail();
}

bool TokenStream::SerializeUInt64(std::uint64_t& value) {
    if (_failed) return false;
    if (_writer != nullptr) {
        _writer->WriteUInt64(value);
        return !_writer->Failed() || Fail();
    }
    return _reader->ReadUInt64(value) || Fail();
}

bool TokenStream::SerializeText(std::string& value) {
    if (_failed) return false;
    if (_writer != nullptr) {
        if (value.size() > MaxTextBytes) {
            RuntimeLog::Error("A token text of " + std::to_string(value.size()) +
                              " bytes is longer than 65535 bytes and cannot be sent");
            return Fail();
        }
        WriteStream stream(*_writer);
        return stream.SerializeText(value, MaxTextBytes, TextEncoding::Utf8) || Fail();
    }
    ReadStream stream(*_reader);
    return stream.SerializeText(value, MaxTextBytes, TextEncoding::Utf8) || Fail();
}

bool TokenStream::SerializeInt32Array(std::vector<std::int32_t>& values) {
    if (_failed) return false;
    std::int32_t count = static_cast<std::int32_t>(values.size());
    if (_writer != nullptr && values.size() > 0x7FFFFFFFu) return Fail();
    if (!SerializeInt32(count)) return false;
    if (_reader != nullptr) {
        // Each value needs 32 bits, so with 320 bits left a count of 10 passes and 11 fails. The
        // sign test comes first because a negative count would turn into a huge size.
        if (count < 0 || static_cast<std::size_t>(count) > _reader->BitsRemaining() / 32) return Fail();
        values.assign(static_cast<std::size_t>(count), 0);
    }
    for (std::int32_t& value : values) {
        if (!SerializeInt32(value)) return false;
    }
    return true;
}

std::uint32_t TokenRegistry::HashName(std::string_view name) {
    // 32-bit FNV-1a: xor the byte in, then multiply, wrapping at 32 bits. Both peers must get the
    // same result, so changing this changes the wire format.
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast gives bytes above 127 the same hash whether char is signed or not.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

bool TokenRegistry::Register(std::type_index type, std::string_view name, Factory factory) {
    std::uint32_t hash = HashName(name);
    auto existing = _byHash.find(hash);
    if (existing != _byHash.end()) {
        if (existing->second.Type == type) return true;
        RuntimeLog::Error("Token class \"" + std::string(name) + "\" clashes with \"" + existing->second.Name +
                          "\"; it is not registered");
        return false;
    }
    // A class already registered under another name keeps that name, and the new one is not added.
    if (_byType.contains(type)) return true;
    _byHash.emplace(hash, Entry{std::string(name), type, std::move(factory)});
    _byType.emplace(type, hash);
    return true;
}

bool TokenRegistry::IsRegistered(const IProtocolToken& token) const {
    return _byType.contains(std::type_index(typeid(token)));
}

void TokenRegistry::Clear() {
    _byHash.clear();
    _byType.clear();
}

bool TokenRegistry::Write(BitWriter& writer, const IProtocolToken* token) const {
    writer.WriteBool(token != nullptr);
    if (token == nullptr) return !writer.Failed();
    // The dereferenced token yields its concrete class, not the interface, which is what the map
    // is keyed by.
    auto it = _byType.find(std::type_index(typeid(*token)));
    if (it == _byType.end()) {
        RuntimeLog::Error(std::string("Token class ") + typeid(*token).name() + " is not registered and cannot be sent");
        writer.MarkFailed();
        return false;
    }
    writer.WriteBits(it->second, 32);
    TokenStream stream(writer);
    // Serialize only reads the fields while writing; the token stays as the caller made it.
    return const_cast<IProtocolToken*>(token)->Serialize(stream) && !stream.Failed();
}

bool TokenRegistry::Read(BitReader& reader, std::shared_ptr<IProtocolToken>& token) const {
    token.reset();
    bool present = false;
    if (!reader.ReadBool(present)) return false;
    if (!present) return true;
    std::uint32_t hash = 0;
    if (!reader.ReadBits(32, hash)) return false;
    auto it = _byHash.find(hash);
    // Without a length on the wire, the fields of an unknown class cannot be skipped, so the whole
    // read fails.
    if (it == _byHash.end()) return false;
    auto made = it->second.Make();
    TokenStream stream(reader);
    // Failed is asked too, in case a Serialize ignores the result of one of its fields.
    if (!made->Serialize(stream) || stream.Failed()) return false;
    token = std::move(made);
    return true;
}

}  // namespace Net
