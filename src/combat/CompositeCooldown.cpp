/*
 * Counts a weapon's charges and its two waits, the short one between shots and the long one for an
 * empty magazine. UseCharge spends a charge, starts the countdown if it is idle and schedules the
 * return; Tick lowers both waits each frame, while the delayed actions restore the charges. Stop
 * is the common reset, which Start, StartCustom, assignment and the last returning charge all go
 * through.
 */
#include "combat/CompositeCooldown.h"

#include <algorithm>

#include "app/AppModel.h"
#include "app/Utilities.h"
#include "platform/engine/Time.h"

namespace Marvane {

CompositeCooldown::CompositeCooldown(const CompositeCooldown& other)
    : Charges(other.Charges),
      ChargeCooldown(other.ChargeCooldown),
      UsageCooldown(other.UsageCooldown),
      IncreaseChargesAfterCooldown(other.IncreaseChargesAfterCooldown),
      _currentCharges(other.Charges) {}

CompositeCooldown& CompositeCooldown::operator=(const CompositeCooldown& other) {
    if (this == &other) return *this;
    // Ends this object's own timers first, so a return scheduled under the old values cannot add a
    // charge to the new magazine.
    Stop();
    Charges = other.Charges;
    ChargeCooldown = other.ChargeCooldown;
    UsageCooldown = other.UsageCooldown;
    IncreaseChargesAfterCooldown = other.IncreaseChargesAfterCooldown;
    _currentCharges = Charges;
    return *this;
}

CompositeCooldown::~CompositeCooldown() {
    Unsubscribe();
    for (auto& pending : _pending) Utilities::KillSequence(pending->sequence);
}

CompositeCooldown& CompositeCooldown::Init(float usageCooldown, float singleChargeCooldown, int charges,
                                           bool increaseChargesAfterChargeCooldown) {
    Charges = charges;
    _currentCharges = charges;
    IncreaseChargesAfterCooldown = increaseChargesAfterChargeCooldown;
    UsageCooldown = usageCooldown;
    // With charges 1, usage 0.5 and single charge 4, the charge cooldown becomes 0.5.
    ChargeCooldown = charges < 2 ? usageCooldown : singleChargeCooldown;
    return *this;
}

void CompositeCooldown::Start() {
    Stop();
    Subscribe();
}

void CompositeCooldown::Stop() {
    Unsubscribe();
    _cooldown = 0;
    _usageCooldown = 0;
    _currentCharges = Charges;
    // The list is emptied before the kills, so _pending already reads as empty while they run.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& entry : pending) Utilities::KillSequence(entry->sequence);
}

void CompositeCooldown::StartCustom(float cooldown) {
    Stop();
    Subscribe();
    // Set after Stop, which zeroes both. Both get the value because RemainingCooldown reads one or
    // the other depending on the charges left.
    _cooldown = cooldown;
    _usageCooldown = cooldown;
}

float CompositeCooldown::UseCharge() {
    if (_currentCharges <= 0) return _cooldown;
    // Start refills the magazine, so it has to come before the charge is spent.
    if (!_started) Start();
    --_currentCharges;
    OnChargesChanged.Raise(_currentCharges);
    // Scheduled before SetRemainingTime, which needs the entry when this was the only charge. The
    // reset mode goes the other way round: its refill delay is the remaining time just set.
    if (IncreaseChargesAfterCooldown) Schedule(ChargeCooldown, &CompositeCooldown::ChargeReturned);
    SetRemainingTime();
    if (!IncreaseChargesAfterCooldown && _currentCharges < 1)
        Schedule(RemainingCooldown(), &CompositeCooldown::MagazineRefilled);
    return _currentCharges > 0 ? _usageCooldown : _cooldown;
}

void CompositeCooldown::SetRemainingTime() {
    if (_currentCharges > 0) {
        _usageCooldown = UsageCooldown;
        return;
    }
    if (!_pending.empty()) {
        // Blocked until the oldest pending charge returns, never less than one usage cooldown.
        const auto& first = _pending.front();
        const float elapsed = static_cast<float>(Engine::Time::TimeSinceStart() - first->startedAt);
        // With a charge cooldown of 5, a usage cooldown of 1 and shots at seconds 0, 1 and 2 from
        // three charges, the last shot waits 5 - 2 = 3 seconds.
        _cooldown = std::max(ChargeCooldown - elapsed, UsageCooldown);
    } else if (!IncreaseChargesAfterCooldown) {
        _cooldown = ChargeCooldown;
    }
    _usageCooldown = _cooldown;
}

std::shared_ptr<CompositeCooldown::Pending> CompositeCooldown::Schedule(
    float delay, void (CompositeCooldown::*action)(const std::shared_ptr<Pending>&)) {
    auto pending = std::make_shared<Pending>();
    pending->startedAt = Engine::Time::TimeSinceStart();
    // The callback holds the entry weakly, so once the entry is dropped a late call does nothing.
    std::weak_ptr<Pending> weak = pending;
    _pending.push_back(pending);
    // The cooldown kills every pending entry before it goes, so `this` outlives the call.
    pending->sequence = Utilities::DoActionDelayed(
        [this, weak, action] {
            if (auto entry = weak.lock()) (this->*action)(entry);
        },
        delay);
    return pending;
}

void CompositeCooldown::Forget(const std::shared_ptr<Pending>& pending) { std::erase(_pending, pending); }

void CompositeCooldown::ChargeReturned(const std::shared_ptr<Pending>& pending) {
    // Removed first, so the Stop below does not kill the sequence that is running this call. The
    // caller's own shared pointer keeps the entry alive.
    Forget(pending);
    if (IncreaseChargesAfterCooldown) {
        ++_currentCharges;
        OnChargesChanged.Raise(_currentCharges);
    }
    if (_currentCharges >= Charges) {
        Stop();
        OnAllChargesReady.Raise();
    }
    if (_usageCooldown <= 0) OnCooldownExpired.Raise();
}

void CompositeCooldown::MagazineRefilled(const std::shared_ptr<Pending>& pending) {
    Forget(pending);
    _currentCharges = Charges;
}

void CompositeCooldown::Subscribe() {
    Model::AppModel* root = Model::AppModel::InstanceIfAny();
    // Set even without a root; otherwise each UseCharge would call Start again and refill the
    // magazine.
    _started = true;
    if (root == nullptr) return;
    _root = root;
    _updateToken = root->OnUpdate.Subscribe([this] { Tick(); }, this);
}

void CompositeCooldown::Unsubscribe() {
    if (Model::AppModel* root = _root.Get()) root->OnUpdate.Unsubscribe(_updateToken);
    _root.Reset();
    _updateToken = 0;
    _started = false;
}

void CompositeCooldown::Tick() {
    const float dt = Engine::Time::DeltaTime();
    if (_cooldown > 0) _cooldown -= dt;
    if (_usageCooldown > 0) {
        _usageCooldown -= dt;
        // With an empty magazine the weapon still cannot fire, so the event is left to
        // ChargeReturned.
        if (_usageCooldown <= 0 && _currentCharges > 0) OnCooldownExpired.Raise();
    }
}

}  // namespace Marvane
