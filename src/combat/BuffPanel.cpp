/*
 * Shows the own kart's stat buffs as countdown slots taken from a fixed pool. The panel follows
 * the spawned kart's buff controller, waits until the end of the frame in which a buff was added,
 * then picks a slot and starts it. The slot runs its own ring tween and text, restarts them when
 * the buff reports a new duration, and frees itself when the tween completes or the panel hears
 * that the buff was removed. Setters publish each shown value to the bindings. Objects that may
 * vanish first are reached through weak references.
 */
#include "combat/BuffPanel.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BuffController.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/i18n/NumberFormat.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

// ---- BuffPanelItem ------------------------------------------------------------------------------

BuffPanelItem::~BuffPanelItem() = default;

void BuffPanelItem::DeclareProperties(Binding::PropertyTable& table) {
    table.Add("Icon", this, &BuffPanelItem::Icon);
    table.Add("CountdownText", this, &BuffPanelItem::CountdownText);
    table.Add("RingFill", this, &BuffPanelItem::RingFill);
    table.Add("Slot", this, &BuffPanelItem::Slot);
}

void BuffPanelItem::Awake() {
    // Only the first missing part is named, in the order icon, ring fill, countdown text.
    const char* missing = icon == nullptr ? "icon" : fill == nullptr ? "ring fill" : countdown == nullptr ? "countdown text" : nullptr;
    if (missing != nullptr) {
        // Once, here: an incomplete template would otherwise fail at every buff.
        Engine::Debug::LogError("BuffPanelItem '" + gameObject()->name() + "' has no " + missing +
                                " in its template; the slot stays inert");
        _inert = true;
    }
}

void BuffPanelItem::StartCountdown(Engine::UI::SpriteRef sprite, float duration, IBuff* buff) {
    if (_inert) return;
    IsBusy = true;
    gameObject()->SetActive(true);
    transform()->SetAsLastSibling();
    // Read after the move to the end, so the slot number matches the new position.
    SetSlot(transform()->GetSiblingIndex());
    // A slot can be taken over while it still shows another buff. The old subscription has to end
    // before _statBuff is overwritten, since that is how the old buff is found.
    UnsubscribeBuff();
    Buff = buff;
    SetIcon(std::move(sprite));
    OnDurationUpdated(duration);
    AffectedStats.clear();
    if (auto* stat = dynamic_cast<StatModifierBuff*>(buff)) {
        // Held weakly, so the slot never prolongs the buff's life.
        _statBuff = stat->weak_from_this();
        Engine::Ref<BuffPanelItem> self(this);
        stat->OnDurationUpdated.Subscribe([self](float seconds) {
            if (BuffPanelItem* item = self.Get()) item->OnDurationUpdated(seconds);
        }, this);
        const auto& modifiers = stat->Settings().Modifiers();
        // Only the first modifier's stat is recorded, the same one ShowAddedBuff compares when it
        // looks for a slot to take over.
        if (!modifiers.empty()) AffectedStats.push_back(modifiers.front().affectedStat);
    }
}

void BuffPanelItem::ShowSeconds() { SetCountdownText(I18n::FormatNumber("{0:0.0}s", _duration, I18n::NumberCulture::Invariant)); }

void BuffPanelItem::OnDurationUpdated(float duration) {
    // The previous tween must be stopped first, or its OnComplete would free the slot while the
    // new countdown is still running.
    ResetFill();
    _duration = duration;
    ShowSeconds();
    Engine::Ref<BuffPanelItem> self(this);
    _ringTween = Tweening::To<float>([self] { return self.Get() ? self.Get()->_ringFill : 0.0f; },
                                     [self](const float& value) {
                                         if (BuffPanelItem* item = self.Get()) item->SetRingFill(value);
                                     },
                                     1.0f, duration);
    _ringTween->From(0.0f);
    _ringTween->SetLink(this);
    _ringTween->SetTarget(fill);
    _ringTween->SetEase(Tweening::Ease::Linear);
    _ringTween->OnUpdate([self] {
        BuffPanelItem* item = self.Get();
        if (item == nullptr) return;
        // The last frame may overshoot the end; the clamp keeps the text from going below zero.
        item->_duration = std::max(item->_duration - Engine::Time::DeltaTime(), 0.0f);
        item->ShowSeconds();
    });
    _ringTween->OnComplete([self] {
        if (BuffPanelItem* item = self.Get()) item->Dispose();
    });
}

void BuffPanelItem::ResetFill() {
    if (_ringTween) _ringTween->Kill();
    _ringTween.reset();
    SetRingFill(0);
}

void BuffPanelItem::UnsubscribeBuff() {
    // If the lock fails, the buff is gone together with its event, and nothing is left to
    // unsubscribe from.
    if (auto stat = _statBuff.lock()) stat->OnDurationUpdated.UnsubscribeOwner(this);
    _statBuff.reset();
}

void BuffPanelItem::Dispose() {
    if (_inert) return;
    UnsubscribeBuff();
    AffectedStats.clear();
    // Buff is a raw pointer that ShowAddedBuff casts, so it must not outlast the buff. Clearing it
    // also keeps a later removal notice from matching this slot.
    Buff = nullptr;
    IsBusy = false;
    ResetFill();
    gameObject()->SetActive(false);
    SetCountdownText("");
}

void BuffPanelItem::OnDestroy() {
    UnsubscribeBuff();
    if (_ringTween) _ringTween->Kill();
}

void BuffPanelItem::SetIcon(Engine::UI::SpriteRef value) {
    _icon = std::move(value);
    OnPropertyChanged(this, &BuffPanelItem::Icon);
}

void BuffPanelItem::SetCountdownText(std::string value) {
    // The text is rebuilt on each tween update but has one decimal, so many updates yield the same
    // string; bindings hear only of real changes.
    if (value == _countdownText) return;
    _countdownText = std::move(value);
    OnPropertyChanged(this, &BuffPanelItem::CountdownText);
}

void BuffPanelItem::SetRingFill(float value) {
    if (value == _ringFill) return;
    _ringFill = value;
    OnPropertyChanged(this, &BuffPanelItem::RingFill);
}

void BuffPanelItem::SetSlot(int value) {
    if (value == _slot) return;
    _slot = value;
    OnPropertyChanged(this, &BuffPanelItem::Slot);
}

// ---- BuffPanel ----------------------------------------------------------------------------------

void BuffPanel::Awake() {
    Engine::Ref<BuffPanel> self(this);
    _kartManager = ServiceLocator::TryGet<KartManager>();
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
        if (BuffPanel* panel = self.Get()) panel->MyKartSpawnedHandler(kart);
    }, this);
    auto* data = ServiceLocator::TryGet<DataManager>();
    // Without a DataManager the icons come from the loader's current static data; with neither,
    // _icons is left as it was and no buff finds its icon.
    const auto* staticData = data != nullptr ? data->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    if (staticData != nullptr) _icons = staticData->PowerupIcons().powerups;
}

void BuffPanel::MyKartSpawnedHandler(TarnwellKartPhysics::Kart* kart) {
    Engine::Ref<BuffPanel> self(this);
    if (kart == nullptr) {
        Engine::Debug::LogError("My Kart BuffController is null:(");
        return;
    }
    // Drops the previous kart's subscriptions, so a respawn does not leave the panel listening to
    // two controllers.
    ResetController();
    _buffController = &kart->Buffs;
    _buffControllerKart = kart;
    _buffController->OnBuffAdded.Subscribe([self](IBuff* buff) {
        if (BuffPanel* panel = self.Get()) panel->BuffAddedHandler(buff);
    }, this);
    _buffController->OnBuffRemoved.Subscribe([self](IBuff* buff) {
        if (BuffPanel* panel = self.Get()) panel->BuffRemovedHandler(buff);
    }, this);
}

void BuffPanel::ResetController() {
    // The controller is a member of the kart, so it may be touched only while the kart reference
    // still resolves.
    if (_buffController != nullptr && _buffControllerKart.Get() != nullptr) {
        _buffController->OnBuffAdded.UnsubscribeOwner(this);
        _buffController->OnBuffRemoved.UnsubscribeOwner(this);
    }
    _buffController = nullptr;
    _buffControllerKart = nullptr;
}

void BuffPanel::BuffAddedHandler(IBuff* buff) {
    auto* stat = dynamic_cast<StatModifierBuff*>(buff);
    if (stat == nullptr) return;
    // Added before it is applied: it has no timer yet. A buff gone by the end of the frame is
    // not shown.
    std::weak_ptr<StatModifierBuff> weak = stat->weak_from_this();
    Engine::Ref<BuffPanel> self(this);
    Utilities::DoActionEndOfFrame([self, weak] {
        BuffPanel* panel = self.Get();
        auto shown = weak.lock();
        if (panel != nullptr && shown != nullptr) panel->ShowAddedBuff(shown);
    });
}

void BuffPanel::ShowAddedBuff(const std::shared_ptr<StatModifierBuff>& buff) {
    const BuffSettings& settings = buff->Settings();
    const auto& modifiers = settings.Modifiers();
    const float secondsLeft = buff->GetExpirationTime();
    const ::Model::StaticDatas::PowerupItemIcon* row = nullptr;
    for (const auto& each : _icons)
        if (each.type == settings.buffSource) {
            row = &each;
            break;
        }
    BuffPanelItem* slot = nullptr;
    // First choice is a slot already showing the same stat whose buff expires no later than the
    // new one. If it returns 2 and the new buff 5, the slot is taken over; if it returns 8, the
    // search moves on. Inert slots never hold a buff, so they are passed over here.
    if (!modifiers.empty()) {
        const VehicleStat stat = modifiers.front().affectedStat;
        for (BuffPanelItem* item : pool) {
            auto* shown = dynamic_cast<StatModifierBuff*>(item->Buff);
            if (shown == nullptr) continue;
            const auto& stats = item->AffectedStats;
            if (std::find(stats.begin(), stats.end(), stat) != stats.end() && shown->GetExpirationTime() <= secondsLeft) {
                slot = item;
                break;
            }
        }
    }
    // Otherwise the first idle, working slot is used; when none is left, the buff is not shown.
    if (slot == nullptr)
        for (BuffPanelItem* item : pool)
            if (!item->IsBusy && !item->IsInert()) {
                slot = item;
                break;
            }
    if (row == nullptr || slot == nullptr || row->buffIcon == nullptr) return;
    slot->StartCountdown(row->buffIcon, settings.effectDuration, buff.get());
}

// Matches by address. A buff whose slot was taken over finds no match, so its removal leaves the
// newer countdown running.
void BuffPanel::BuffRemovedHandler(IBuff* buff) {
    for (BuffPanelItem* item : pool)
        if (item->Buff == buff) {
            item->Dispose();
            return;
        }
}

void BuffPanel::OnDestroy() {
    ResetController();
    // The stored pointer is used only if the locator still exists and still returns the same
    // manager; during teardown either may already have changed.
    if (_kartManager != nullptr && ServiceLocator::Exists() && ServiceLocator::TryGet<KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.UnsubscribeOwner(this);
}

}  // namespace Marvane
