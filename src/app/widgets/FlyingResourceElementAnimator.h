#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Image;
}
namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane::Widgets {

// The lobby button a reward comes from; its icons start there while the lobby is open.
enum class FlyingSenderType : int { None = 0, Store = 1, DailyReward = 2, DailyQuest = 3, Achievements = 4, LevelUp = 5 };

// One reward to fly: where its icons start and land, what they look like and how many.
class ItemDataBase {
public:
    virtual ~ItemDataBase() = default;

    // None: looked up by the record's kind when the burst is asked for.
    Engine::UI::SpriteRef Icon;
    // World positions (x, y).
    Engine::Vector2 StartPosition;
    Engine::Vector2 EndPosition;
    // Shaken on every landing; none for no shake.
    Engine::Ref<Engine::Transform> Target;
    // The icons are created under it; none for the scene root.
    Engine::Ref<Engine::Transform> Parent;
    // The reward's amount; decides how many icons fly.
    std::optional<int> Amount;
    FlyingSenderType senderType = FlyingSenderType::None;
};

// Coins or keys.
class CurrencyFlyingItemData : public ItemDataBase {
public:
    Enumerators::GameResourceId Type = Enumerators::GameResourceId::SoftCurrency;
};

// Any other granted content, e.g. experience flying to the lobby's level bar.
class ResourceFlyingItemData : public ItemDataBase {
public:
    Enumerators::StoreItemContentType Type = Enumerators::StoreItemContentType::XP;
};

using ItemDataPtr = std::shared_ptr<ItemDataBase>;

struct FlyingAnimationProperties {
    // Seconds of one icon's flight.
    float Duration = 0.5f;
};

template <typename T>
class IFlyingElementAnimator {
public:
    virtual ~IFlyingElementAnimator() = default;
    // `callback` (may be none) runs once the burst has launched its last icon.
    virtual void ActivateFlyingAnimation(std::shared_ptr<T> item, std::function<void()> callback) = 0;
};

class IFlyingElement {
public:
    virtual ~IFlyingElement() = default;
    virtual void InitElement(const ItemDataPtr& data) = 0;
    // `callback` runs when the element lands.
    virtual void Fly(const FlyingAnimationProperties& properties, std::function<void()> callback) = 0;
};

// A scene element that flies one record.
template <typename T>
class FlyingElementAbstract : public Engine::Component, public IFlyingElement {
public:
    void InitElement(const ItemDataPtr& data) override { InitInternal(data); }
    void Fly(const FlyingAnimationProperties& properties, std::function<void()> callback) override {
        StartFlyingAnimation(properties, std::move(callback));
    }
    bool WantsUpdate() const override { return false; }

protected:
    virtual void InitInternal(const ItemDataPtr& data) = 0;
    virtual void StartFlyingAnimation(const FlyingAnimationProperties& properties, std::function<void()> callback) = 0;

    std::shared_ptr<T> _data;
};

// One flying icon: moves in a straight line to its record's end, then destroys itself.
class ResourceFlyingItem : public FlyingElementAbstract<ItemDataBase> {
public:
    Engine::UI::Image* image = nullptr;
    // Seconds; set from the properties at each flight.
    float _movementDuration = 0.5f;

    const ItemDataBase* Data() const { return _data.get(); }

protected:
    // Accepts a currency or a content record only; any other logs and leaves the icon unset.
    void InitInternal(const ItemDataPtr& data) override;
    void StartFlyingAnimation(const FlyingAnimationProperties& properties, std::function<void()> callback) override;
};

// Bursts of reward icons flying to the resource panel. Lives on the panel's object. A burst
// launches min(amount, 20) icons 0.05 s apart, each flying 1 - 0.01 x count seconds; a request
// made while the panel is hidden keeps its sound at once and flies 1 s after the panel shows.
// One icon count and one current burst for the whole animator: the newest request sets both.
class FlyingResourceElementAnimator : public Engine::Component, public IFlyingElementAnimator<ItemDataBase> {
public:
    using SenderType = FlyingSenderType;

    static constexpr int MaxItemsAmount = 20;
    // Seconds of game time between two icons of one burst.
    static constexpr float DelayBetweenAnimationCycle = 0.05f;
    // Seconds of game time after the panel shows before the bursts asked for while hidden fly.
    static constexpr float DeferredBurstDelay = 1.0f;
    // The view template copied for every icon (a ResourceFlyingItem with an image).
    static constexpr const char* DefaultIconTemplate = "ResourceFlyingItem";

    std::string iconTemplate = DefaultIconTemplate;

    ~FlyingResourceElementAnimator() override;

    void ActivateFlyingAnimation(ItemDataPtr item, std::function<void()> callback) override;

    // min(amount, 20).
    static int GetItemsAmount(int amount) { return amount < MaxItemsAmount ? amount : MaxItemsAmount; }
    // The flight time in seconds: 0.99 for one icon, 0.8 for 20.
    float GetAnimationSpeed() const { return 1.0f - 0.01f * static_cast<float>(_amountOfNeededItems); }

    int AmountOfNeededItems() const { return _amountOfNeededItems; }
    std::size_t CachedCount() const { return _cachedItems.size(); }
    bool IsBurstRunning() const { return _currentRoutine.IsRunning(); }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine StartMultipleAnimation(ItemDataPtr item, std::function<void()> callback, bool isCurrent);
    Engine::Routine FlyCachedItems();
    void StartAnimation(const ItemDataPtr& item, std::function<void()> callback);
    void OnDialogChanged();
    void SubscribeDialogChanges();
    void UnsubscribeDialogChanges();
    void PlayCountingSound(int count) const;

    int _amountOfNeededItems = 0;
    // Shakes a landing target; made anew for each request.
    std::function<void(Engine::Transform*)> shaker;
    std::vector<ItemDataPtr> _cachedItems;
    std::function<void()> _endAnimationCallback;
    Dialogs::DialogManager* _dialogManager = nullptr;
    Engine::EventToken _dialogToken = 0;
    Engine::RoutineHandle _currentRoutine;
};

}  // namespace Marvane::Widgets
