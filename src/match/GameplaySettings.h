#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Enumerators.h"
#include "app/SceneLoadingSettings.h"

namespace Marvane {

// A kart and one of its skins.
struct KartTypeModel {
    Enumerators::KartId kartId = Enumerators::KartId::SportKart1;
    // A skin id of that kart.
    int skinId = 0;
};

// The tunable match numbers, authored in content ("gameplay/GameplaySettings"). The defaults
// are the constructor's; the content replaces the members it names. No title data reaches them.
struct GameplaySettings {
    static constexpr const char* Address = "gameplay/GameplaySettings";

    // Template name of the arrow that points the own kart to the active zone; empty for none.
    std::string objectiveArrowTemplate;
    // Seconds the host waits after its own gameplay scene load for the expected clients.
    int matchStartLimit = 40;
    // The maps the host may choose.
    SceneLoadingSettings sceneLoadingSettings;
    // Percent of maximum health: at or below, light smoke.
    int mediumHealthThreshold = 50;
    // Percent of maximum health: at or below, heavy smoke; bots call such a kart low on health.
    int lowHealthThreshold = 25;
    // Factor of the push a fast kart gets on contact with another kart.
    float collisionForce = 1.5f;
    bool useCollisionForce = true;
    // Percent of its maximum speed a kart needs for a boost pad to boost it.
    float maxSpeedPercentage = 30.0f;
    // Degrees: the kart's heading must be this close to the reverse of the pad's forward axis.
    float maxAngleDifference = 60.0f;
    // Height of the arc of a weapon dropped by a dying kart.
    float dropWeaponOnDeathHeight = 10.0f;
    // Seconds of that arc.
    float dropWeaponOnDeathDuration = 2.0f;
    // Seconds a dropped weapon pickup lives.
    float dropWeaponOnDeathLifetime = 10.0f;
    // Seconds before a dropped weapon pickup can be given.
    float dropWeaponOnDeathSetupTime = 3.0f;
    // Seconds before any other spawned pickup can be given.
    float powerupSetupTime = 1.0f;
    // Seconds of the unstuck wait.
    int unstuckDuration = 6;
    int trainDamage = 50;
    // The first tutorial starts by itself only when set.
    bool enableTutorialOnStart = true;
    // The own kart in the tutorial match; none when not authored.
    std::optional<KartTypeModel> playerKart;
    // The tutorial opponent's kart; none when not authored.
    std::optional<KartTypeModel> botKart;

    // {"matchStartLimit": 40, "sceneLoadingSettings": {"defaultGameplayScene": "BiomeDesert",
    //   "gameplayScenes": [{"sceneName": "BiomeCity", "loadProbability": 50}, ...]},
    //   "playerKart": {"kartId": "BattleKart1", "skinId": 0}, ...}
    // None (with `error`) for malformed text: a member of the wrong type, an unknown member, an
    // unknown scene or kart name, a chance outside 0..100 or a negative time limit.
    static std::shared_ptr<GameplaySettings> FromJson(const std::string& text, std::string& error);
};

}  // namespace Marvane
