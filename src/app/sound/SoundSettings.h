#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/AnimationCurve.h"

namespace Marvane {

// The kinds of sound the game plays; callers name a kind, never a clip. The sound table may hold
// several rows of one kind.
enum class SoundType : int {
    MenuBackground = 0,
    GameplayBackground = 1,
    RaceEndBackground = 2,
    ButtonClickDefault = 3,
    ButtonClickFeatureLocked = 4,
    LootboxOpened = 5,
    RepairKitUsed = 6,
    InvincibilityUsed = 7,
    WeaponEquip = 8,
    SodaLauncherShot = 9,
    GameplayAmbient = 10,
    EnteringObjectiveZone = 11,
    ObjectiveChanged = 12,
    EngineStart = 13,
    EngineStopped = 14,
    ObstacleCollision = 15,
    KartCollision = 16,
    KartHitByProjectile = 17,
    DestroyingOrganic = 18,
    DestroyingWood = 19,
    LostMatch = 20,
    EnteringWZStation = 21,
    SodaLauncherImpact = 22,
    RollerGrillImpact = 23,
    DonutMinesImpact = 24,
    PizzaShieldImpact = 25,
    IceCannonImpact = 26,
    DonutMinesDrop = 27,
    RollerGrillShot = 28,
    PizzaShieldShot = 29,
    PizzaShieldAbsorbtion = 30,
    IceCannonShot = 31,
    Countdown = 32,
    MonsterWheelsUsed = 33,
    NitroUsed = 34,
    BrokenEngine = 35,
    KartOnFire = 36,
    ClaimingRewards = 37,
    SpendingCurrency = 38,
    GettingTrophyPoints = 39,
    ObjectiveRunningOut = 40,
    DrivingOnAsphalt = 41,
    DrivingOnGround = 42,
    DrivingOnMud = 43,
    DrivingOnSand = 44,
    BoosterPickedUp = 45,
    CurrencyCountingSingle = 46,
    CurrencyCountingMedium = 47,
    CurrencyCountingHuge = 48,
    OutOfObjectiveDamage = 49,
    BloodLustUsed = 50,
    PopcornShotgunShot = 51,
    PopcornShotgunReload = 52,
    PopcornShotgunImpact = 53,
};
inline constexpr Enumerators::EnumEntry<SoundType> SoundTypeNames[] = {
    {SoundType::MenuBackground, "MenuBackground"},
    {SoundType::GameplayBackground, "GameplayBackground"},
    {SoundType::RaceEndBackground, "RaceEndBackground"},
    {SoundType::ButtonClickDefault, "ButtonClickDefault"},
    {SoundType::ButtonClickFeatureLocked, "ButtonClickFeatureLocked"},
    {SoundType::LootboxOpened, "LootboxOpened"},
    {SoundType::RepairKitUsed, "RepairKitUsed"},
    {SoundType::InvincibilityUsed, "InvincibilityUsed"},
    {SoundType::WeaponEquip, "WeaponEquip"},
    {SoundType::SodaLauncherShot, "SodaLauncherShot"},
    {SoundType::GameplayAmbient, "GameplayAmbient"},
    {SoundType::EnteringObjectiveZone, "EnteringObjectiveZone"},
    {SoundType::ObjectiveChanged, "ObjectiveChanged"},
    {SoundType::EngineStart, "EngineStart"},
    {SoundType::EngineStopped, "EngineStopped"},
    {SoundType::ObstacleCollision, "ObstacleCollision"},
    {SoundType::KartCollision, "KartCollision"},
    {SoundType::KartHitByProjectile, "KartHitByProjectile"},
    {SoundType::DestroyingOrganic, "DestroyingOrganic"},
    {SoundType::DestroyingWood, "DestroyingWood"},
    {SoundType::LostMatch, "LostMatch"},
    {SoundType::EnteringWZStation, "EnteringWZStation"},
    {SoundType::SodaLauncherImpact, "SodaLauncherImpact"},
    {SoundType::RollerGrillImpact, "RollerGrillImpact"},
    {SoundType::DonutMinesImpact, "DonutMinesImpact"},
    {SoundType::PizzaShieldImpact, "PizzaShieldImpact"},
    {SoundType::IceCannonImpact, "IceCannonImpact"},
    {SoundType::DonutMinesDrop, "DonutMinesDrop"},
    {SoundType::RollerGrillShot, "RollerGrillShot"},
    {SoundType::PizzaShieldShot, "PizzaShieldShot"},
    {SoundType::PizzaShieldAbsorbtion, "PizzaShieldAbsorbtion"},
    {SoundType::IceCannonShot, "IceCannonShot"},
    {SoundType::Countdown, "Countdown"},
    {SoundType::MonsterWheelsUsed, "MonsterWheelsUsed"},
    {SoundType::NitroUsed, "NitroUsed"},
    {SoundType::BrokenEngine, "BrokenEngine"},
    {SoundType::KartOnFire, "KartOnFire"},
    {SoundType::ClaimingRewards, "ClaimingRewards"},
    {SoundType::SpendingCurrency, "SpendingCurrency"},
    {SoundType::GettingTrophyPoints, "GettingTrophyPoints"},
    {SoundType::ObjectiveRunningOut, "ObjectiveRunningOut"},
    {SoundType::DrivingOnAsphalt, "DrivingOnAsphalt"},
    {SoundType::DrivingOnGround, "DrivingOnGround"},
    {SoundType::DrivingOnMud, "DrivingOnMud"},
    {SoundType::DrivingOnSand, "DrivingOnSand"},
    {SoundType::BoosterPickedUp, "BoosterPickedUp"},
    {SoundType::CurrencyCountingSingle, "CurrencyCountingSingle"},
    {SoundType::CurrencyCountingMedium, "CurrencyCountingMedium"},
    {SoundType::CurrencyCountingHuge, "CurrencyCountingHuge"},
    {SoundType::OutOfObjectiveDamage, "OutOfObjectiveDamage"},
    {SoundType::BloodLustUsed, "BloodLustUsed"},
    {SoundType::PopcornShotgunShot, "PopcornShotgunShot"},
    {SoundType::PopcornShotgunReload, "PopcornShotgunReload"},
    {SoundType::PopcornShotgunImpact, "PopcornShotgunImpact"},
};
constexpr std::span<const Enumerators::EnumEntry<SoundType>> EnumTable(SoundType) { return SoundTypeNames; }

inline std::string ToString(SoundType type) { return std::string(Enumerators::EnumName(type)); }

// One row of the sound table.
struct SoundSettingsItem {
    SoundType soundType = SoundType::MenuBackground;
    Engine::AudioClipRef audioClip;
    float volume = 1;
    // 0 flat .. 1 fully positional.
    float spatialBlend = 1;
};

// Engine audio priorities: 0 is the most important, 256 the least.
struct SoundPriorities {
    int musicPriority = 0;
    // Ambience, countdowns, objective and station sounds.
    int ambientPriority = 10;
    int miscPriority = 128;
    // Subtracted from a source's priority when the caller asks for high priority.
    int highPriorityIncrease = 50;
};

struct SoundSettings {
    float musicVolume = 0.15f;
    // Seconds.
    float musicFadeOutDuration = 1;
    // The spatial blend of a high-priority positional sound (mostly the player's own kart).
    float spatialBlendHighPriority = 0.8f;
    Engine::AudioClipRef sportEngineLoop;
    Engine::AudioClipRef offroadEngineLoop;
    Engine::AudioClipRef battleEngineLoop;
    SoundPriorities priorities;
    std::vector<SoundSettingsItem> sounds;
    // Volume of positional sounds over the distance in metres; its last key is the audible range.
    Engine::AnimationCurve volumeOverDistance;
};

// The settings asset; the client and the match server each have one.
struct SoundSettingsContainer {
    SoundSettings soundSettings;

    // Content form: {"soundSettings": {"musicVolume": 0.15, ..., "sportEngineLoop": "<clip>",
    //   "priorities": {...}, "sounds": [{"soundType": "MenuBackground", "audioClip": "<clip>",
    //   "volume": 1, "spatialBlend": 0}], "volumeOverDistance": [{"time": 0, "value": 1}, ...]}}.
    // Clips are named from the clip library; an unknown clip name leaves the row without a clip
    // and an unknown kind drops the row, each with a warning. None (with `error`) for malformed text.
    static std::shared_ptr<SoundSettingsContainer> FromJson(const std::string& text, std::string& error);
};

// The options of one play call.
class SoundParameters {
public:
    bool Loop = false;
    float Volume = 1;
    // Muted by the music switch; a new music play fades the previous music out.
    bool IsMusic = false;
    // A live source of the same kind is stopped at once before the new one starts.
    bool DropOldSound = false;
    // Nothing is played while a source of the same kind is live.
    bool IsUnique = false;
    // A random row of the kind instead of the first.
    bool IsRandom = false;
    // Priority lowered by the increase; positional sounds take the high-priority blend.
    bool HighPriority = false;
    int Priority = 128;
    // Negative: the row's value.
    float SpatialBlend = -1;
};

using SoundParametersPtr = std::shared_ptr<SoundParameters>;

}  // namespace Marvane
