#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/staticdata/WZStationSettingsObject.h"
#include "combat/BuffStats.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Object.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class BuffController;
class IBuff;
class KartManager;
class StatModifierBuff;

// One icon slot of the buff panel: the buff's picture, a ring that fills over the buff's time
// and the seconds left ("4.0s", the same in every language). Bound properties: the icon, the
// text, the ring's fill and the slot (its place among the panel's items).
class BuffPanelItem : public MonoContext {
public:
    ~BuffPanelItem() override;

    // Editor.
    Engine::UI::Image* icon = nullptr;
    Engine::UI::Image* fill = nullptr;
    Engine::UI::Text* countdown = nullptr;

    bool IsBusy = false;
    IBuff* Buff = nullptr;
    // The stat the shown buff changes first; empty when none.
    std::vector<VehicleStat> AffectedStats;

    Engine::UI::SpriteRef Icon() const { return _icon; }
    std::string CountdownText() const { return _countdownText; }
    float RingFill() const { return _ringFill; }
    int Slot() const { return _slot; }
    // Seconds left as shown.
    float Duration() const { return _duration; }
    // Its template lacked a part it needs: it shows nothing.
    bool IsInert() const { return _inert; }

    void StartCountdown(Engine::UI::SpriteRef sprite, float duration, IBuff* buff);
    void OnDurationUpdated(float duration);
    void ResetFill();
    void Dispose();

    void Awake() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetIcon(Engine::UI::SpriteRef value);
    void SetCountdownText(std::string value);
    void SetRingFill(float value);
    void SetSlot(int value);
    void ShowSeconds();
    void UnsubscribeBuff();

    Engine::UI::SpriteRef _icon;
    std::string _countdownText;
    float _ringFill = 0;
    int _slot = -1;
    float _duration = 0;
    bool _inert = false;
    Tweening::ValueTweenHandle<float> _ringTween;
    // The stat buff whose refreshes it follows; weak, since the buff may end first.
    std::weak_ptr<StatModifierBuff> _statBuff;
};

// The row of the own kart's stat-modifier buffs in the HUD, one fixed set of slots.
class BuffPanel : public Engine::Component {
public:
    // Editor: the icon slots, all hidden at start.
    std::vector<BuffPanelItem*> pool;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void MyKartSpawnedHandler(TarnwellKartPhysics::Kart* kart);
    void ResetController();
    void BuffAddedHandler(IBuff* buff);
    void BuffRemovedHandler(IBuff* buff);

private:
    void ShowAddedBuff(const std::shared_ptr<StatModifierBuff>& buff);

    BuffController* _buffController = nullptr;
    // The controller lives in its kart: it is touched only while the kart does.
    Engine::Ref<TarnwellKartPhysics::Kart> _buffControllerKart;
    std::vector<::Model::StaticDatas::PowerupItemIcon> _icons;
    KartManager* _kartManager = nullptr;
};

}  // namespace Marvane
