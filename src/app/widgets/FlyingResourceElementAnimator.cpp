/*
 * Launches reward icons that fly to a target and shake it on landing. A request for one icon
 * starts it directly, a larger one runs as a coroutine that launches icons at intervals, and a
 * larger one made while the component is inactive waits in _cachedItems until OnEnable. Each icon
 * is a ResourceFlyingItem that moves by its own tween, so stopping a burst halts further launches
 * but not icons already in the air. Bursts share _amountOfNeededItems, which sets both their
 * length and the flight time, and the dialog subscription that can cancel the current one.
 */
#include "app/widgets/FlyingResourceElementAnimator.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/CommonSpritesData.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "app/widgets/InterfaceAnimations.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Widgets {

namespace {
// Drops the depth, as records hold only x and y; a missing transform gives (0, 0).
Engine::Vector2 WorldXY(const Engine::Transform* t) {
    if (!t) return Engine::Vector2::Zero();
    Engine::Vector3 p = t->position();
    return {p.x, p.y};
}
}  // namespace

// A record of another kind leaves _data unset, and StartFlyingAnimation then calls back at once
// without moving.
void ResourceFlyingItem::InitInternal(const ItemDataPtr& data) {
    if (!std::dynamic_pointer_cast<CurrencyFlyingItemData>(data) && !std::dynamic_pointer_cast<ResourceFlyingItemData>(data)) {
        Engine::Debug::LogError("Impossible to cast object");
        return;
    }
    _data = data;
    if (!image) image = GetComponent<Engine::UI::Image>();
    if (image) image->sprite = _data->Icon;
    // Template fields written but not yet laid out would win over the world move.
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    if (rect) rect->SyncLayoutUpwards();
    transform()->SetPosition(Engine::Vector3(_data->StartPosition));
    if (rect) rect->SyncLayout();
}

void ResourceFlyingItem::StartFlyingAnimation(const FlyingAnimationProperties& properties, std::function<void()> callback) {
    _movementDuration = properties.Duration;
    if (!_data) {
        if (callback) callback();
        return;
    }
    Engine::Ref<ResourceFlyingItem> self(this);
    // The end position is read here, at launch, so a later change to the record does not redirect
    // this icon. The callback runs before the icon is destroyed, and also when the icon is already
    // gone.
    Tweening::DOMove(transform(), Engine::Vector3(_data->EndPosition), _movementDuration)->OnComplete([self, callback] {
        if (callback) callback();
        if (ResourceFlyingItem* item = self.Get()) Engine::Object::Destroy(item->gameObject());
    });
}

FlyingResourceElementAnimator::~FlyingResourceElementAnimator() = default;

void FlyingResourceElementAnimator::Awake() { _dialogManager = OptionalService<Dialogs::DialogManager>(); }

void FlyingResourceElementAnimator::OnDestroy() { UnsubscribeDialogChanges(); }

void FlyingResourceElementAnimator::ActivateFlyingAnimation(ItemDataPtr item, std::function<void()> callback) {
    if (!item) {
        if (callback) callback();
        return;
    }
    auto elementShaker = std::make_shared<UI::Animation::ElementShaker>();
    // The lambda shares ownership, so the ElementShaker lives as long as the stored function.
    // Icons look up the shaker on landing, so those still in flight use the one from the newest
    // request.
    shaker = [elementShaker](Engine::Transform* target) { elementShaker->Shake(target); };

    // The sprite found is written into the record, so a reused record skips the lookup.
    if (!item->Icon) {
        auto* data = OptionalService<DataManager>();
        const CommonSpritesData* sprites = data ? data->CommonSprites() : nullptr;
        if (auto currency = std::dynamic_pointer_cast<CurrencyFlyingItemData>(item)) {
            if (sprites) item->Icon = sprites->GetCurrencyItemSprite(currency->Type);
        } else if (auto resource = std::dynamic_pointer_cast<ResourceFlyingItemData>(item)) {
            if (sprites) item->Icon = sprites->GetResourceItemSprite(resource->Type);
        } else {
            Engine::Debug::LogError("Cannot get sprite for this itemData");
        }
    }

    // A single icon flies at once, whether or not the panel is shown.
    if (!item->Amount || *item->Amount <= 1) {
        // Must be set before StartAnimation, which takes the flight time from it: 0.99 s here. A
        // missing, zero or negative amount also flies one icon. On this path the callback runs
        // when the icon lands, unlike in a burst.
        _amountOfNeededItems = 1;
        StartAnimation(item, std::move(callback));
        PlayCountingSound(1);
        return;
    }

    // An amount of 50 becomes 20 icons, launched over about 1 s and each flying 0.8 s.
    _amountOfNeededItems = GetItemsAmount(*item->Amount);
    if (gameObject()->activeInHierarchy() && isActiveAndEnabled()) {
        _currentRoutine = StartCoroutine(StartMultipleAnimation(item, std::move(callback), true));
    } else {
        // The same record is kept only once. There is a single callback slot: the latest request's
        // callback replaces the earlier one and is handed to each deferred burst.
        if (std::find(_cachedItems.begin(), _cachedItems.end(), item) == _cachedItems.end()) _cachedItems.push_back(item);
        _endAnimationCallback = std::move(callback);
    }
    PlayCountingSound(_amountOfNeededItems);
}

// One icon plays the single sound, 2 to 5 the medium one, 6 or more the huge one.
void FlyingResourceElementAnimator::PlayCountingSound(int count) const {
    auto* sound = OptionalService<SoundManager>();
    if (!sound) return;
    if (count <= 1)
        sound->PlaySound(SoundType::CurrencyCountingSingle);
    else if (count <= 5)
        sound->PlaySound(SoundType::CurrencyCountingMedium);
    else
        sound->PlaySound(SoundType::CurrencyCountingHuge);
}

// The callback runs right after the last icon has started, not when the icons land. A screen
// change stops only the burst recorded as current (`isCurrent`); the others run to their end.
Engine::Routine FlyingResourceElementAnimator::StartMultipleAnimation(ItemDataPtr item, std::function<void()> callback,
                                                                    bool isCurrent) {
    // The item and callback are taken by value because the coroutine outlives the call that starts
    // it.
    SubscribeDialogChanges();
    // The count is read anew at every step: a newer request changes it for this burst too.
    for (int c = 0; c < _amountOfNeededItems; ++c) {
        StartAnimation(item, nullptr);
        // The pause also follows the last icon: three icons start at about 0, 0.05 and 0.10 s, and
        // the callback comes at the end of a frame after 0.15 s.
        co_await Engine::WaitForSeconds(DelayBetweenAnimationCycle);
    }
    co_await Engine::WaitForEndOfFrame();
    if (isCurrent) _currentRoutine = {};
    if (callback) callback();
}

// When the template or its ResourceFlyingItem is missing, the callback still runs, so a caller
// waiting on it is not left hanging.
void FlyingResourceElementAnimator::StartAnimation(const ItemDataPtr& item, std::function<void()> callback) {
    Engine::Transform* parent = item->Parent.Get();
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(iconTemplate, parent);
    if (!go) {
        if (callback) callback();
        return;
    }
    if (!parent) go->transform()->SetPositionAndRotation(Engine::Vector3(item->StartPosition), Engine::Quaternion::Identity());
    auto* element = go->GetComponent<ResourceFlyingItem>();
    if (!element) {
        Engine::Object::Destroy(go);
        if (callback) callback();
        return;
    }
    element->InitElement(item);
    Engine::Ref<FlyingResourceElementAnimator> self(this);
    FlyingAnimationProperties properties;
    properties.Duration = GetAnimationSpeed();
    // The lambda holds the record until landing, but only weak references to the animator and the
    // target: if either is gone the shake is skipped and the callback still runs.
    element->Fly(properties, [self, item, callback] {
        FlyingResourceElementAnimator* animator = self.Get();
        if (Engine::Transform* target = item->Target.Get(); target && animator && animator->shaker)
            animator->shaker(target);
        if (callback) callback();
    });
}

void FlyingResourceElementAnimator::SubscribeDialogChanges() {
    // Drops the previous subscription first, so at most one is held however many bursts start.
    UnsubscribeDialogChanges();
    if (!_dialogManager) _dialogManager = OptionalService<Dialogs::DialogManager>();
    if (!_dialogManager) return;
    Engine::Ref<FlyingResourceElementAnimator> self(this);
    _dialogToken = _dialogManager->OnChanged.Subscribe([self] {
        if (FlyingResourceElementAnimator* animator = self.Get()) animator->OnDialogChanged();
    });
}

void FlyingResourceElementAnimator::UnsubscribeDialogChanges() {
    // The registry may already have disposed the screen stack at shutdown.
    if (_dialogToken && _dialogManager && OptionalService<Dialogs::DialogManager>() == _dialogManager)
        _dialogManager->OnChanged.Unsubscribe(_dialogToken);
    _dialogToken = 0;
}

// Handles one change per subscription; the next burst subscribes again. A burst stopped here never
// reaches its callback.
void FlyingResourceElementAnimator::OnDialogChanged() {
    UnsubscribeDialogChanges();
    if (_currentRoutine.IsRunning()) StopCoroutine(_currentRoutine);
    _currentRoutine = {};
}

void FlyingResourceElementAnimator::OnEnable() { StartCoroutine(FlyCachedItems()); }

Engine::Routine FlyingResourceElementAnimator::FlyCachedItems() {
    co_await Engine::WaitForSeconds(DeferredBurstDelay);
    if (_cachedItems.empty()) co_return;
    auto* panels = OptionalService<ResourcePanelManager>();
    ResourcePanelContext* panel = panels ? panels->ResourcePanel() : nullptr;
    // Moved to a local list, so a request that adds to _cachedItems meanwhile cannot disturb the
    // loop.
    std::vector<ItemDataPtr> items = std::move(_cachedItems);
    _cachedItems.clear();
    for (const ItemDataPtr& item : items) {
        // The start is looked up again now that the panel is shown; without a sender or a panel
        // the record's own start stays.
        if (item->senderType != SenderType::None && panel) item->StartPosition = panel->GetEndPositionBySender(item->senderType);
        if (!item->Target) {
            auto currency = std::dynamic_pointer_cast<CurrencyFlyingItemData>(item);
            if (currency && panel)
                item->Target = panel->GetTransformIconByCurrencyId(currency->Type);
            else if (!currency)
                Engine::Debug::LogError("Cannot get target for this itemData");
        }
        // Replaces the end given with the request by the target's present position, also when the
        // caller supplied the target. The bursts are all started in this loop, so they overlap
        // instead of queuing.
        item->EndPosition = WorldXY(item->Target.Get());
        StartCoroutine(StartMultipleAnimation(item, _endAnimationCallback, false));
    }
}

}  // namespace Marvane::Widgets
