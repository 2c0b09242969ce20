#include "progression/LootboxItem.h"

#include "garage/GainKartPartsAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "progression/LootboxItemViews.h"

namespace Marvane {

namespace {
template <typename T>
T* Part(Engine::Transform* root, const char* path) {
    Engine::Transform* at = root->Find(path);
    return at ? at->gameObject()->GetComponent<T>() : nullptr;
}
Engine::GameObject* ObjectAt(Engine::Transform* root, const char* path) {
    Engine::Transform* at = root->Find(path);
    return at ? at->gameObject() : nullptr;
}
}  // namespace

void LootboxItem::SetFields() {
    Engine::Transform* root = transform();
    background = root->Find("Background");
    border = Part<Engine::UI::Image>(root, "Background/Border");
    icon = Part<Engine::UI::Image>(root, "Icon");
    typeKartPartsIcon = Part<Engine::UI::Image>(root, "TypePartsIcon");
    rewardIcon = Part<Engine::UI::Image>(root, "Reward/Icon");
    rarityBar = Part<Engine::UI::Image>(root, "RarityBar");
    rarityTitle = Part<Engine::UI::Text>(root, "RarityBar/RarityTitle");
    title = Part<Engine::UI::Text>(root, "Title");
    kartsBarPanel = ObjectAt(root, "KartsBarPanel");
    partsGainedText = Part<Engine::UI::Text>(root, "KartsBarPanel/PartsGainedText");
    kartPartsAnimation = Part<Marvane::UI::GainKartPartsAnimation>(root, "KartsBarPanel/RewardsCount");
    value = Part<Engine::UI::Text>(root, "Reward/Value");
    coinsProgress = ObjectAt(root, "CoinsProgress");
    coinsProgressFill = Part<Engine::UI::Image>(root, "CoinsProgress/Fill");
    coinsProgressText = Part<Engine::UI::Text>(root, "CoinsProgress/TextCoins");
    badgeText = Part<Engine::UI::Text>(root, "Badge/Text");
    canvasGroup = gameObject()->GetComponent<Engine::UI::CanvasGroup>();
}

void LootboxItem::Construct() { SetActive(false); }

void LootboxItem::SetActive(bool active) { gameObject()->SetActive(active); }

void LootboxItem::Set(LootboxItemViewBehaviorBase& view) { view.UpdateView(*this); }

void LootboxItem::FadeIn() {
    if (!canvasGroup) return;
    Tweening::TweenManager::KillByTarget(canvasGroup);
    canvasGroup->alpha = 0;
    Tweening::DOFade(canvasGroup, 1, FADE_DURATION);
}

void LootboxItem::Dispose() {
    if (canvasGroup) Tweening::TweenManager::KillByTarget(canvasGroup);
    Engine::Object::Destroy(gameObject());
}

}  // namespace Marvane
