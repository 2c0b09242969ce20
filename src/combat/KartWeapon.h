#pragma once

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class ItemCaster;
class Kart;
}  // namespace TarnwellKartPhysics

namespace Marvane {

// A kart's weapon slot, made by the kart's set-up around the kart's item caster. The slot's
// behaviour comes with combat; what others read is the type, the replicated id and the equip
// notice.
class KartWeapon {
public:
    explicit KartWeapon(TarnwellKartPhysics::ItemCaster* caster = nullptr, bool isMyVehicle = false)
        : _caster(caster), _isMyVehicle(isMyVehicle) {}

    // Raised with the kart whenever a weapon is set on any kart.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> WeaponEquipped;

    // What the kart's replicated state carries for the slot: the held kind's number, -1 for none.
    int Id = -1;
    PowerupType Type = PowerupType::None;

    TarnwellKartPhysics::ItemCaster* Caster() const { return _caster; }
    bool IsMyVehicle() const { return _isMyVehicle; }
    // Called when the own kart is destroyed; the slot takes no more input afterwards.
    void Dispose() { _disposed = true; }
    bool IsDisposed() const { return _disposed; }

private:
    TarnwellKartPhysics::ItemCaster* _caster = nullptr;
    bool _isMyVehicle = false;
    bool _disposed = false;
};

}  // namespace Marvane
