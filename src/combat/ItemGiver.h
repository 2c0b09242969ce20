#pragma once

#include <string>

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Net {
class NetworkEntity;
}

namespace TarnwellKartPhysics {
class ItemManager;
class Kart;
}

namespace Model::StaticDatas {
struct ItemGiver;
}

namespace Marvane {

class GameplayManager;
class PowerupCountdownPanel;

// A pickup on the map: a host-owned network entity that hands one weapon or booster to the first
// kart that drives through it while it is ready. Only the host decides that it was taken; a
// client hides it at the touch and waits for the host's word.
class ItemGiver : public Engine::Component {
public:
    // Seconds the pickup takes to shrink away when its countdown ends.
    static constexpr float ShrinkDuration = 0.3f;
    // The ground snap: cast length down, and the height the pickup stands above the hit (metres).
    static constexpr float SnapCastLength = 10.0f;
    static constexpr float SnapHeight = 2.2f;
    // A dropped weapon's toss ends this far above where it lands (metres).
    static constexpr float DropLandingHeight = 0.5f;
    // DropItem refuses a place with more than one pickup within this radius (metres).
    static constexpr float DropPlaceRadius = 3.0f;
    // The interact effect plays this far above the pickup (metres).
    static constexpr float EffectHeight = 2.0f;

    // Raised on every peer when any pickup wakes, and when any is destroyed.
    static Engine::Event<ItemGiver*>& OnAwaken();
    static Engine::Event<ItemGiver*>& OnDestroyed();

    // Effect template played where the pickup disappears; empty for none.
    std::string interactEffect;
    // Raised on the host once a taken pickup is gone (the spawner listens).
    Engine::Event<ItemGiver*> OnItemGiven;
    // The ready flag was written with a new value.
    Engine::Event<bool> OnCanBeGivenChanged;

    // The weapon or booster kind the pickup gives.
    PowerupType powerupType = PowerupType::None;
    // Tells apart templates of one type with different buffs; spawn points choose by it.
    std::string buffId;
    // Charges handed to the kart.
    int charges = 1;
    // Seconds between taking this pickup and the spawner's refill pass (boosters only).
    float cooldown = 5.0f;

    bool CanBeGiven() const { return _canBeGiven; }
    void SetCanBeGiven(bool value);
    // Givable or not from now on; a pending set-up is cancelled.
    void SetReadyState(bool ready);
    // Not givable now, givable after `setupTime` seconds (a pending set-up is cancelled).
    void StartSetupSequence(float setupTime);
    // The ground snap: on the host during a running round, a ray 10 m down against "Default"
    // (triggers ignored) puts the pickup 2.2 m above the hit. No hit leaves it where it is.
    void FixPosition();
    // Where the snap put the pickup; zero until snapped.
    Engine::Vector3 FixedPosition() const { return _fixedPosition; }
    // Puts a pickup just made where it belongs. The runtime builds it (and so wakes and snaps it)
    // where its template stands; that snap says nothing of the new place and is forgotten.
    void PlaceAt(Engine::Vector3 position);
    // After `time` seconds the pickup shrinks to nothing; the owner then destroys it.
    void SetCountdown(float time);
    // Seconds until the countdown ends; negative when none runs.
    float CountdownLeft() const;
    // Destroys the pickup when this peer owns its entity; elsewhere nothing.
    void Deactivate();
    // The toss of a dropped weapon (host): up by the settings' height, then down to 0.5 m above
    // the snapped position, or above `finalPosition` when the pickup was never snapped.
    void DropAnimation(Engine::Vector3 finalPosition);
    // Host: places a pickup of `item` 1 m in front of this one with `itemCharges` charges, unless
    // more than one pickup already stands within 3 m.
    void DropItem(PowerupType item, int itemCharges);
    // A kart took it (host).
    bool IsItemGiven() const { return _isItemGiven; }
    // The host's word that `kart` took a pickup of that kind: the guard expects the owner's state
    // of the new kind, and every peer hears PowerupPickedUp (the owner and the host equip it).
    // False, with the error logged, for a kart without an entity.
    static bool Give(TarnwellKartPhysics::Kart* kart, PowerupType type, int charges);

    // Copies a template record's values onto the pickup.
    void Configure(const ::Model::StaticDatas::ItemGiver& record);

    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Net::NetworkEntity* Entity() const;
    bool IsHostCopy() const;
    void AddProgress(TarnwellKartPhysics::Kart* kart) const;
    void PlayInteractEffect();

    bool _isItemGiven = false;
    bool _canBeGiven = false;
    Tweening::SequenceHandle _setup;
    Tweening::SequenceHandle _countdown;
    double _countdownEnd = -1;
    Engine::Ref<PowerupCountdownPanel> _countdownPanel;
    TarnwellKartPhysics::ItemManager* _itemManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::Vector3 _fixedPosition{};
};

}  // namespace Marvane
