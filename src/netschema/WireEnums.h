#pragma once

#include <cstdint>

// Enumerations whose numbers travel in match events. The numbers are part of the wire format.
namespace Marvane {

// Pickup kinds: weapons 1..99, boosters 100..255.
enum class PowerupType : int {
    None = -1,
    Random = 0,
    SodaLauncher = 1,
    PizzaShield = 2,
    RollerGrillArtillery = 3,
    DonutMinesDispenser = 4,
    IceCannon = 5,
    MachineGum = 6,
    PopcornShotgun = 7,
    Nitro = 100,
    RepairKit = 101,
    Invincibility = 102,
    MonsterWheels = 103,
    Bloodlust = 104,
    StatModifier = 105,
};

enum class DamageReasonId : int {
    Suicide = 0,
    RamKill = 1,
    CollisionWithEnvironment = 2,
    WeaponFromAnotherKart = 3,
    OutOfZone = 4,
    CollisionWithTrain = 5,
};

enum class KillEventTypeId : int {
    None = 0,
    Kill = 1,
    RamKill = 2,
    FirstBlood = 3,
    DoubleKill = 4,
    KillingSpree = 5,
    HeadHunting = 6,
    Shutdown = 7,
    Eliminated = 8,
    LastVictim = 9,
};

enum class CollisionType : int {
    Kart = 0,
    Obstacle = 1,
};

// The weapons a projectile can belong to (SodaLauncher .. PopcornShotgun).
constexpr bool IsWeaponPowerup(int type) { return type >= 1 && type <= 7; }

}  // namespace Marvane
