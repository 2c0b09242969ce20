#pragma once

#include <cstdint>
#include <optional>

#include "app/SceneLoadingSettings.h"
#include "platform/net/SessionProperties.h"

namespace Marvane {

// The custom properties a match host sets on its session, and the token classes every peer of a
// match registers with its runtime.
struct MatchSessionProperties {
    static constexpr const char TYPE_KEY[] = "type";
    static constexpr const char TYPE_VALUE[] = "game01";
    // The gameplay scene as a SceneName (number and value name).
    static constexpr const char MAP_KEY[] = "map";
    // int32 seed of the match's shared WzRandom.
    static constexpr const char RANDOM_SEED_KEY[] = "randomSeed";

    // "type" = "game01", "map" and "randomSeed", all shown in the listing; the session open and visible.
    static Net::SessionProperties Build(SceneName map, std::int32_t randomSeed);
    // The session's "randomSeed" when it carries one as a number.
    static std::optional<std::int32_t> ReadRandomSeed(const Net::SessionProperties& properties);
    // A fresh seed from the system's secure random source; none when that source fails.
    static std::optional<std::int32_t> NewRandomSeed();

    // Registers ClientProtocolToken, DisconnectProtocolToken, PowerupProtocolToken and
    // ProjectileProtocolToken (the runtime needs every class it carries registered on both ends).
    // False when any registration failed (logged by the runtime).
    // Pass the runtime's Tokens().
    static bool RegisterTokens(Net::TokenRegistry& tokens);
};

}  // namespace Marvane
