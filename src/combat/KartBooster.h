#pragma once

#include <memory>

#include "combat/ItemFamilies.h"
#include "combat/KartItemSlot.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class Kart;
class ItemManager;
}  // namespace TarnwellKartPhysics

namespace Marvane {

class PerksManager;
class SoundManager;

// A kart's booster slot: one held booster, consumed by its use. The use casts the booster on the
// own kart, starts the slot's cooldown, tells the other peers and, on the match server, counts
// the player's quest progress.
class KartBooster : public KartItemSlot {
public:
    explicit KartBooster(TarnwellKartPhysics::ItemCaster* caster = nullptr, bool isMyVehicle = false);
    ~KartBooster();
    KartBooster(const KartBooster&) = delete;
    KartBooster& operator=(const KartBooster&) = delete;

    // Raised with the kart whenever any kart uses its booster.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> BoosterUsed;

    Engine::Event<> OnEquipped;
    Engine::Event<> OnRemoved;
    Engine::Event<> OnCooldownExpired;
    Engine::Event<KartBooster*> OnUsed;

    PowerupType Type = PowerupType::None;
    bool IsCooldown = false;
    std::shared_ptr<BoosterProperties> Props;

    void Use();
    void UseWithProps(std::shared_ptr<BoosterProperties> props);
    void UpdateLocally(int value, std::shared_ptr<BoosterProperties> props);
    void RemoveLocally() { UpdateLocally(-1, nullptr); }
    // The owner's replicated slot id, on a copy another peer drives: a booster kind becomes the
    // slot's id and kind, nothing is equipped; any other value (-1 included: such a copy's slot
    // empties through the replayed use or the kart's death), and any value on the owner's copy, is
    // ignored.
    void UpdateFromNetwork(int id);
    // -1: the record's duration.
    void StartCooldown(float customCooldown);
    void ResetCooldown(bool throwEvent);
    void Give(PowerupType type);
    void AddQuestProgress();
    void Dispose();

private:
    TarnwellKartPhysics::Kart* OwnKart() const;

    Tweening::SequenceHandle _cooldownSequence;
    TarnwellKartPhysics::ItemManager* _itemManager = nullptr;
    PerksManager* _perksManager = nullptr;
    SoundManager* _soundManager = nullptr;
    Engine::EventToken _pressToken = 0;
    Engine::EventToken _usedToken = 0;
};

}  // namespace Marvane
