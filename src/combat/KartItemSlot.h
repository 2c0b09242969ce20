#pragma once

namespace TarnwellKartPhysics {
class ItemCaster;
}

namespace Marvane {

// What a kart's weapon and booster slots share: the kart's item caster they cast through,
// whether the kart is the local player's own, and the id the kart's replicated state carries.
class KartItemSlot {
public:
    // What the kart's replicated state carries for the slot: the held kind's number, -1 for none.
    int Id = -1;

    TarnwellKartPhysics::ItemCaster* Caster() const { return _caster; }
    bool IsMyVehicle() const { return _isMyVehicle; }
    // The caster's kart is a copy another peer drives: the only copies replicated ids reach.
    bool OnProxy() const;
    // Called when the own kart is destroyed; the slot takes no more input afterwards.
    void Dispose() { _disposed = true; }
    bool IsDisposed() const { return _disposed; }

protected:
    KartItemSlot(TarnwellKartPhysics::ItemCaster* caster, bool isMyVehicle) : _caster(caster), _isMyVehicle(isMyVehicle) {}

private:
    TarnwellKartPhysics::ItemCaster* _caster = nullptr;
    bool _isMyVehicle = false;
    bool _disposed = false;
};

}  // namespace Marvane
