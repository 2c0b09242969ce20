#include "netsession/NetworkPowerupBehaviour.h"

#include "app/ServiceLocator.h"
#include "combat/ItemGiver.h"
#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "netsession/PowerupProtocolToken.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

void NetworkPowerupBehaviour::Attached() {
    _giver = GetComponent<ItemGiver>();
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    const GameplaySettings defaults;
    const GameplaySettings& settings = gameplay != nullptr ? gameplay->Settings() : defaults;
    _setupTime = settings.powerupSetupTime;

    ItemGiver* giver = _giver.Get();
    const auto* token = entity() != nullptr ? dynamic_cast<const PowerupProtocolToken*>(entity()->AttachToken().get())
                                            : nullptr;
    if (token != nullptr && token->droppedOnDeath && token->lifetime > 0.0f) {
        if (giver != nullptr) giver->SetCountdown(token->lifetime);
        _setupTime = settings.dropWeaponOnDeathSetupTime;
    }

    IItemGiverState* s = state();
    if (s == nullptr) return;
    s->Transform().SetTransforms(transform());
    Engine::Ref<NetworkPowerupBehaviour> self(this);
    // The runtime raises a property's callbacks for the owner's own writes too; the owner's giver
    // is where the value comes from, and taking it back would cancel the set-up it is running.
    s->AddCallback(
        "CanBeGiven",
        [self] {
            NetworkPowerupBehaviour* behaviour = self.Get();
            if (behaviour == nullptr || behaviour->Giver() == nullptr || behaviour->state() == nullptr) return;
            if (behaviour->entity() == nullptr || behaviour->entity()->IsOwner()) return;
            behaviour->Giver()->SetReadyState(behaviour->state()->CanBeGiven());
        },
        this);
    if (giver == nullptr) return;
    // Only the owner's value replicates; a copy's own changes stay out of its state, which keeps
    // the owner's value, so the owner's next change always reaches the copy's giver.
    _canBeGivenToken = giver->OnCanBeGivenChanged.Subscribe([self](bool value) {
        NetworkPowerupBehaviour* behaviour = self.Get();
        if (behaviour == nullptr || behaviour->state() == nullptr || behaviour->entity() == nullptr) return;
        if (behaviour->entity()->IsOwner()) behaviour->state()->SetCanBeGiven(value);
    });
    if (entity() != nullptr && entity()->IsOwner())
        giver->StartSetupSequence(_setupTime);
    else
        // A copy that arrives during the owner's set-up starts from the owner's value, not from
        // the giver's own default.
        giver->SetReadyState(s->CanBeGiven());
}

void NetworkPowerupBehaviour::Detached() {
    if (ItemGiver* giver = _giver.Get()) giver->OnCanBeGivenChanged.Unsubscribe(_canBeGivenToken);
    _canBeGivenToken = 0;
    if (IItemGiverState* s = state()) s->RemoveCallback("CanBeGiven", this);
}

}  // namespace Marvane
