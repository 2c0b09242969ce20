#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Marvane::Model {
class AppModel;
}

namespace Marvane {

// Paces a weapon: a short usage cooldown between two shots on top of a magazine of charges that
// refill over time. In the increase mode each spent charge comes back on its own after the charge
// cooldown; in the reset mode nothing comes back until the magazine is empty, and then all of it
// at once. The countdown rides on the application root's frame event, in game time, and only
// while the cooldown counts; charge returns are delayed actions on the root.
class CompositeCooldown {
public:
    CompositeCooldown() = default;
    // A copy takes the four pacing values only: timers and subscriptions belong to one object.
    CompositeCooldown(const CompositeCooldown& other);
    CompositeCooldown& operator=(const CompositeCooldown& other);
    ~CompositeCooldown();

    // The usage cooldown ran out with charges left, or a charge came back while none ran.
    Engine::Event<> OnCooldownExpired;
    // The magazine is full again (increase mode).
    Engine::Event<> OnAllChargesReady;
    // The charge count changed by a use or an increase-mode return; the new count.
    Engine::Event<int> OnChargesChanged;

    int Charges = 0;
    float ChargeCooldown = 0;
    float UsageCooldown = 0;
    bool IncreaseChargesAfterCooldown = false;

    bool IsCooldown() const { return _usageCooldown > 0; }
    float RemainingCooldown() const { return _currentCharges <= 0 ? _cooldown : _usageCooldown; }
    int CurrentCharges() const { return _currentCharges; }
    // The countdown is subscribed.
    bool IsStarted() const { return _started; }
    int PendingReturns() const { return static_cast<int>(_pending.size()); }

    // A magazine of fewer than two charges takes the usage cooldown as its charge cooldown.
    // Running timers and pending returns are left as they are.
    CompositeCooldown& Init(float usageCooldown, float singleChargeCooldown, int charges,
                            bool increaseChargesAfterChargeCooldown);
    void Start();
    // Back to idle with a full magazine; pending returns are killed and no event is raised.
    void Stop();
    // A fixed block of that many seconds with a full magazine.
    void StartCustom(float cooldown);
    // Spends one charge; the time until the slot may fire again.
    float UseCharge();
    bool IsNeedResetCharges() const { return _currentCharges <= 0 && !IncreaseChargesAfterCooldown; }

private:
    struct Pending {
        Tweening::SequenceHandle sequence;
        double startedAt = 0;  // game time the return was scheduled at
    };

    void Subscribe();
    void Unsubscribe();
    void Tick();
    void ChargeReturned(const std::shared_ptr<Pending>& pending);
    void SetRemainingTime();
    std::shared_ptr<Pending> Schedule(float delay, void (CompositeCooldown::*action)(const std::shared_ptr<Pending>&));
    void MagazineRefilled(const std::shared_ptr<Pending>& pending);
    void Forget(const std::shared_ptr<Pending>& pending);

    int _currentCharges = 0;
    float _cooldown = 0;
    float _usageCooldown = 0;
    std::vector<std::shared_ptr<Pending>> _pending;
    bool _started = false;
    Engine::Ref<Model::AppModel> _root;
    Engine::EventToken _updateToken = 0;
};

}  // namespace Marvane
