#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI
namespace Marvane::UI {
class GainKartPartsAnimation;
}

namespace Marvane {

class LootboxItemViewBehaviorBase;

// One card or cell of the loot-box screens: the reveal card and every summary cell. Its parts
// sit under fixed child paths of its template (SetFields); the optional ones may be missing.
class LootboxItem : public Engine::Component {
public:
    // Fade-in of the card, in seconds.
    static constexpr float FADE_DURATION = 0.4f;

    Engine::Transform* background = nullptr;
    Engine::UI::Image* border = nullptr;
    Engine::UI::Image* icon = nullptr;
    Engine::UI::Image* typeKartPartsIcon = nullptr;
    Engine::UI::Image* rewardIcon = nullptr;
    Engine::UI::Image* rarityBar = nullptr;
    Engine::UI::Text* rarityTitle = nullptr;
    Engine::UI::Text* title = nullptr;
    Engine::GameObject* kartsBarPanel = nullptr;
    Engine::UI::Text* partsGainedText = nullptr;
    Marvane::UI::GainKartPartsAnimation* kartPartsAnimation = nullptr;
    Engine::UI::Text* value = nullptr;
    Engine::GameObject* coinsProgress = nullptr;
    Engine::UI::Image* coinsProgressFill = nullptr;
    Engine::UI::Text* coinsProgressText = nullptr;
    Engine::UI::Text* badgeText = nullptr;
    Engine::UI::CanvasGroup* canvasGroup = nullptr;

    // Finds the parts under "Background", "Background/Border", "Icon", "TypePartsIcon",
    // "Reward/Icon", "RarityBar", "RarityBar/RarityTitle", "Title", "KartsBarPanel",
    // "KartsBarPanel/PartsGainedText", "KartsBarPanel/RewardsCount", "Reward/Value",
    // "CoinsProgress" ("Fill", "TextCoins"), "Badge/Text" and the card's own canvas group.
    void SetFields();
    // Hides the card.
    void Construct();
    void SetActive(bool active);
    // Shows `view` on the card.
    void Set(LootboxItemViewBehaviorBase& view);
    // From transparent to opaque over FADE_DURATION.
    void FadeIn();
    // Stops the fade and destroys the card's object.
    void Dispose();

    void Awake() override { SetFields(); }
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
