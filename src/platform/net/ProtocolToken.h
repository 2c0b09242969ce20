#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/net/BitStream.h"

namespace Net {

// The stream a token's Serialize runs on, writing or reading. Encodings: bool 1 bit; int32 and
// float 32 bits (the float's IEEE-754 bits); uint64 64 bits, the low half first; text a 16-bit
// byte count then that many bytes of UTF-8 (empty for none). A text past 65,535 bytes fails the
// write; a count that runs past the remaining input fails the read, and the packet is dropped.
class TokenStream {
public:
    static constexpr std::size_t MaxTextBytes = 65535;

    explicit TokenStream(BitWriter& writer) : _writer(&writer) {}
    explicit TokenStream(BitReader& reader) : _reader(&reader) {}

    bool IsWriting() const { return _writer != nullptr; }
    bool IsReading() const { return _reader != nullptr; }

    bool SerializeBool(bool& value);
    bool SerializeInt32(std::int32_t& value);
    bool SerializeFloat(float& value);
    bool SerializeUInt64(std::uint64_t& value);
    bool SerializeText(std::string& value);
    // An int32 count, then that many int32 values; a count that cannot fit in what remains of the
    // input fails the read before anything is allocated.
    bool SerializeInt32Array(std::vector<std::int32_t>& values);

    bool Failed() const;

private:
    bool Fail();
    BitWriter* _writer = nullptr;
    BitReader* _reader = nullptr;
    bool _failed = false;
};

// A small record of the game's own that travels with a connect, a disconnect or an entity's
// creation. It writes its fields in a fixed order, without tags or lengths, and reads them back in
// the same order: one Serialize for both directions.
class IProtocolToken {
public:
    virtual ~IProtocolToken() = default;
    // False when a value cannot be written or read (the stream says which).
    virtual bool Serialize(TokenStream& stream) = 0;
};

// The token classes a runtime can carry, each known on the wire by a 32-bit hash of its
// registered name, so that peers need not register their classes in the same order.
class TokenRegistry {
public:
    using Factory = std::function<std::shared_ptr<IProtocolToken>()>;

    // Registers T (default-constructible) under `name`; registering a class again is allowed and
    // does nothing. False, with an error logged, when another class already uses the name's hash.
    template <typename T>
    bool Register(std::string_view name) {
        return Register(std::type_index(typeid(T)), name, [] { return std::make_shared<T>(); });
    }
    bool Register(std::type_index type, std::string_view name, Factory factory);
    bool IsRegistered(const IProtocolToken& token) const;
    void Clear();

    // A token slot: a presence bit, then the class's hash and its fields. False (writer failed)
    // for an unregistered class or a field that cannot be written.
    bool Write(BitWriter& writer, const IProtocolToken* token) const;
    // False for an unknown class or malformed fields; `token` is none when none was sent.
    bool Read(BitReader& reader, std::shared_ptr<IProtocolToken>& token) const;

    static std::uint32_t HashName(std::string_view name);

private:
    struct Entry {
        std::string Name;
        std::type_index Type;
        Factory Make;
    };
    std::map<std::uint32_t, Entry> _byHash;
    std::map<std::type_index, std::uint32_t> _byType;
};

}  // namespace Net
