#include "netsession/MatchSessionProperties.h"

#include <random>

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
    if (property == nullptr || property->Type != Net::SessionProperties::Kind::Int) return std::nullopt;
    return property->IntValue;
}

std::int32_t MatchSessionProperties::NewRandomSeed() {
    static thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::uint64_t high = engine();
    std::uint64_t low = engine();
    // Folding the identifier's four 32-bit words, as an identifier's hash code does.
    std::uint32_t hash = static_cast<std::uint32_t>(high >> 32) ^ static_cast<std::uint32_t>(high) ^
                         static_cast<std::uint32_t>(low >> 32) ^ static_cast<std::uint32_t>(low);
    return static_cast<std::int32_t>(hash);
}

bool MatchSessionProperties::RegisterTokens(Net::TokenRegistry& tokens) {
    bool ok = tokens.Register<ClientProtocolToken>("ClientProtocolToken");
    ok = tokens.Register<DisconnectProtocolToken>("DisconnectProtocolToken") && ok;
    ok = tokens.Register<PowerupProtocolToken>("PowerupProtocolToken") && ok;
    ok = tokens.Register<ProjectileProtocolToken>("ProjectileProtocolToken") && ok;
    return ok;
}

}  // namespace Marvane
