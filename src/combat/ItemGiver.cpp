#include "combat/ItemGiver.h"

#include "app/Utilities.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"

namespace Marvane {

void ItemGiver::SetCanBeGiven(bool value) {
    if (_canBeGiven == value) return;
    _canBeGiven = value;
    OnCanBeGivenChanged.Raise(value);
}

void ItemGiver::SetReadyState(bool ready) {
    _setup = Utilities::KillSequence(_setup);
    SetCanBeGiven(ready);
}

void ItemGiver::StartSetupSequence(float setupTime) {
    _setup = Utilities::KillSequence(_setup);
    SetCanBeGiven(false);
    Engine::Ref<ItemGiver> self(this);
    _setup = Utilities::DoActionDelayed(
        [self] {
            if (ItemGiver* giver = self.Get()) {
                giver->_setup = nullptr;
                giver->SetCanBeGiven(true);
            }
        },
        setupTime);
}

// The countdown panel belongs to the map's pickup view, which a headless scene does not have.
void ItemGiver::SetCountdown(float time) {
    _countdown = Utilities::KillSequence(_countdown);
    _countdownEnd = Engine::Time::TimeSinceStart() + time;
    Engine::Ref<ItemGiver> self(this);
    _countdown = Utilities::DoActionDelayed(
        [self] {
            ItemGiver* giver = self.Get();
            if (giver == nullptr) return;
            giver->_countdown = nullptr;
            giver->_countdownEnd = -1;
            Engine::Ref<Engine::GameObject> object(giver->gameObject());
            Tweening::DOScale(giver->transform(), 0.0f, ShrinkDuration)->OnComplete([object] {
                if (Engine::GameObject* pickup = object.Get()) pickup->SetActive(false);
            });
        },
        time);
}

float ItemGiver::CountdownLeft() const {
    if (_countdownEnd < 0) return -1;
    return static_cast<float>(_countdownEnd - Engine::Time::TimeSinceStart());
}

void ItemGiver::OnDestroy() {
    _setup = Utilities::KillSequence(_setup);
    _countdown = Utilities::KillSequence(_countdown);
}

}  // namespace Marvane
