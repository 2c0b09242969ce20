#pragma once

#include <array>
#include <string_view>

namespace Marvane {

// The numbering of the spawnable entity templates, shared by host and clients: the runtime sends
// a template's id when an entity is created from it. 0 is no template.
namespace SpawnableEntityIds {
inline constexpr int MatchPlayerEntity = 1;
inline constexpr int BloodlustGiver = 2;
inline constexpr int InvincibilityGiver = 3;
inline constexpr int MonsterWheelsGiver = 4;
inline constexpr int NitroGiver = 5;
inline constexpr int RepairKitGiver = 6;
inline constexpr int Train = 7;
inline constexpr int Kart_Container = 8;
inline constexpr int DonutMineDispenserGiver = 9;
inline constexpr int DonutMinesDispenserProjectile = 10;
inline constexpr int GroundDonutMineProjectile = 11;
inline constexpr int IceCannonGiver = 12;
inline constexpr int MachineGumGiver = 13;
inline constexpr int MachineGumItemProjectile = 14;
inline constexpr int PizzaShieldGiver = 15;
inline constexpr int PizzaShieldProjectile = 16;
inline constexpr int PopcornShotgunGiver = 17;
inline constexpr int RollerGrillArtilleryGiver = 18;
inline constexpr int RollerGrillArtilleryProjectile = 19;
inline constexpr int SodaLauncherGiver = 20;
inline constexpr int SodaLauncherProjectile = 21;

inline constexpr int First = MatchPlayerEntity;
inline constexpr int Last = SodaLauncherProjectile;

// The template names in id order (index 0 is no template).
inline constexpr std::array<std::string_view, Last + 1> Names = {
    "",
    "MatchPlayerEntity",
    "BloodlustGiver",
    "InvincibilityGiver",
    "MonsterWheelsGiver",
    "NitroGiver",
    "RepairKitGiver",
    "Train",
    "Kart_Container",
    "DonutMineDispenserGiver",
    "DonutMinesDispenserProjectile",
    "GroundDonutMineProjectile",
    "IceCannonGiver",
    "MachineGumGiver",
    "MachineGumItemProjectile",
    "PizzaShieldGiver",
    "PizzaShieldProjectile",
    "PopcornShotgunGiver",
    "RollerGrillArtilleryGiver",
    "RollerGrillArtilleryProjectile",
    "SodaLauncherGiver",
    "SodaLauncherProjectile",
};

// The projectile templates: the entities a client creates when it fires.
inline constexpr std::array<int, 6> Projectiles = {
    DonutMinesDispenserProjectile, GroundDonutMineProjectile,      MachineGumItemProjectile,
    PizzaShieldProjectile,         RollerGrillArtilleryProjectile, SodaLauncherProjectile,
};

constexpr bool IsProjectile(int id) {
    for (int p : Projectiles) {
        if (p == id) return true;
    }
    return false;
}

// The templates a client may create: its kart and the projectiles it fires. Match players,
// item givers and the train come from the host alone.
constexpr bool ClientMayCreate(int id) { return id == Kart_Container || IsProjectile(id); }

// The state type id (see the states) an entity of this template carries; 0 for no template.
constexpr int StateTypeIdOf(int id) {
    if (id == MatchPlayerEntity) return 50;
    if (id == Train) return 54;
    if (id == Kart_Container) return 45;
    if (IsProjectile(id)) return 46;
    if (id >= First && id <= Last) return 39;
    return 0;
}
}  // namespace SpawnableEntityIds

}  // namespace Marvane
