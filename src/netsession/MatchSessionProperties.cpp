/*
 * Builds and reads the properties a match session is listed with, draws its seed and registers the
 * token classes. A seed from NewRandomSeed handed to Build is stored under the key that
 * ReadRandomSeed looks up.
 */
#include "netsession/MatchSessionProperties.h"

#include <array>

#include "platform/crypto/SecureRandom.h"

#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/PowerupProtocolToken.h"
#include "netsession/ProjectileProtocolToken.h"

namespace Marvane {

Net::SessionProperties MatchSessionProperties::Build(SceneName map, std::int32_t randomSeed) {
    Net::SessionProperties properties;
    properties.IsOpen = true;
    properties.IsVisible = true;
    properties.AddText(TYPE_KEY, TYPE_VALUE);
    properties.AddEnum(MAP_KEY, static_cast<std::int32_t>(map), ToString(map));
    properties.AddInt(RANDOM_SEED_KEY, randomSeed);
    return properties;
}

std::optional<std::int32_t> MatchSessionProperties::ReadRandomSeed(const Net::SessionProperties& properties) {
    const auto* property = properties.Find(RANDOM_SEED_KEY);
    // A property of another kind under this key counts as absent, so IntValue is not read from it.
    if (property == nullptr || property->Type != Net::SessionProperties::Kind::Int) return std::nullopt;
    return property->IntValue;
}

std::optional<std::int32_t> MatchSessionProperties::NewRandomSeed() {
    std::array<std::uint8_t, 4> bytes{};
    if (!Crypto::SecureRandom::Fill(bytes)) return std::nullopt;
    // The least significant byte comes first: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
                          std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

bool MatchSessionProperties::RegisterTokens(Net::TokenRegistry& tokens) {
    bool ok = tokens.Register<ClientProtocolToken>("ClientProtocolToken");
    // The call stands left of "&& ok" so that it runs even after an earlier failure; the other way
    // round would skip the remaining registrations.
    ok = tokens.Register<DisconnectProtocolToken>("DisconnectProtocolToken") && ok;
    ok = tokens.Register<PowerupProtocolToken>("PowerupProtocolToken") && ok;
    ok = tokens.Register<ProjectileProtocolToken>("ProjectileProtocolToken") && ok;
    return ok;
}

}  // namespace Marvane
