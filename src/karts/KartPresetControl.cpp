/*
 * Moves tuning values between preset objects and the kart on the same game object. One macro
 * stamps out a load and a save method for each group, and both walk that group's field table from
 * KartPresets.h, so the two directions cover the same fields. Awake can run all the loads, using
 * the presets held in the class.
 */
#include "karts/KartPresetControl.h"

#include "karts/Kart.h"

namespace TarnwellKartPhysics {

#define KART_COPY_TO_KART(type, name, vehicleDefault, presetDefault) target->name = preset->name;
#define KART_COPY_TO_PRESET(type, name, vehicleDefault, presetDefault) preset->name = target->name;

// With Speed as the group, the first row becomes target->maxSpeed = preset->maxSpeed in the load
// and the reverse in the save. A missing kart or preset makes either call do nothing.
#define KART_PRESET_PAIR(Group, Type, FIELDS)                 \
    void KartPresetControl::Load##Group##Preset(const Type* preset) { \
        Kart* target = GetComponent<Kart>();                   \
        if (!target || !preset) return;                        \
        FIELDS(KART_COPY_TO_KART)                              \
    }                                                          \
    void KartPresetControl::Save##Group##Preset(Type* preset) { \
        Kart* target = GetComponent<Kart>();                   \
        if (!target || !preset) return;                        \
        FIELDS(KART_COPY_TO_PRESET)                            \
    }

KART_PRESET_PAIR(Dimensions, KartDimensionsPreset, KART_DIMENSIONS_FIELDS)
KART_PRESET_PAIR(Speed, KartSpeedPreset, KART_SPEED_FIELDS)
KART_PRESET_PAIR(Steer, KartSteerPreset, KART_STEER_FIELDS)
KART_PRESET_PAIR(Suspension, KartSuspensionPreset, KART_SUSPENSION_FIELDS)
KART_PRESET_PAIR(Wheels, KartWheelsPreset, KART_WHEELS_FIELDS)
KART_PRESET_PAIR(Jump, KartJumpPreset, KART_JUMP_FIELDS)
KART_PRESET_PAIR(Drift, KartDriftPreset, KART_DRIFT_FIELDS)
KART_PRESET_PAIR(Boost, KartBoostPreset, KART_BOOST_FIELDS)
KART_PRESET_PAIR(Walls, KartWallsPreset, KART_WALLS_FIELDS)

// Presets are loaded only while the game plays, which is whenever an engine runs here.
void KartPresetControl::Awake() {
    kart = GetComponent<Kart>();
    if (!loadOnAwake) return;
    // An unset preset arrives as null, so its group keeps the kart's current values.
    LoadDimensionsPreset(dimensionsPreset.get());
    LoadSpeedPreset(speedPreset.get());
    LoadSteerPreset(steerPreset.get());
    LoadSuspensionPreset(suspensionPreset.get());
    LoadWheelsPreset(wheelsPreset.get());
    LoadJumpPreset(jumpPreset.get());
    LoadDriftPreset(driftPreset.get());
    LoadBoostPreset(boostPreset.get());
    LoadWallsPreset(wallsPreset.get());
}

}  // namespace TarnwellKartPhysics
