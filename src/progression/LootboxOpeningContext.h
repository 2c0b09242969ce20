#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "progression/LootboxItemViews.h"
#include "progression/LootboxOpeningState.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Image;
class RawImage;
class Text;
}  // namespace Engine::UI
namespace Marvane::UI::Animation {
class RectShakingAnimation;
}

namespace Marvane {

class LootboxItem;
class LootboxOpeningRenderer;
class ResourcePanelManager;
class AnalyticsManager;

enum class LootboxPanelType : int {
    Main = 0,
    Opening = 1,
    Summary = 2,
    ContainerSmall = 3,
    ContainerMedium = 4,
    ContainerBig = 5,
};

// A panel or grid container of the loot-box screen and the object it switches.
struct LootboxPanel {
    LootboxPanelType type = LootboxPanelType::Main;
    Engine::GameObject* panel = nullptr;
    void SetActive(bool active) const;
};

}  // namespace Marvane

namespace Marvane::Contexts {

// The loot-box screen: the closed box (Main), the reveal of one content after the other at each
// press of the pointer (Opening), then the grid of all of them (Summary). It may open before the
// contents are known: a tap on the box then shows the spinner and shakes the box, and the box
// opens by itself once SetContent brings them. It grants nothing.
class LootboxOpeningContext : public Dialogs::BaseDialogContext {
public:
    static constexpr bool USE_3D_RENDERER = false;

    // The view's parts, set by its template.
    std::string openItemTemplate;
    std::string gridItemTemplate;
    Engine::UI::Image* _output2D = nullptr;
    Engine::UI::RawImage* _output = nullptr;
    Marvane::UI::Animation::RectShakingAnimation* _shakingAnimation = nullptr;
    Engine::GameObject* _counter = nullptr;
    Engine::UI::Text* _textCounter = nullptr;
    Engine::GameObject* _loaderSpin = nullptr;
    Engine::GameObject* _tapToContinue = nullptr;
    Engine::GameObject* _openButton = nullptr;
    std::vector<LootboxPanel> _panels;
    std::vector<LootboxPanel> _itemContainers;
    LootboxOpeningRenderer* _renderer = nullptr;

    Engine::Event<LootboxPanelType> OnChangedPanel;
    Engine::Event<const std::string&, const std::vector<RewardItemContent>&> OnLootBoxSetContent;

    // Fills the grid, shows the closed box and opens it at once when it was tapped before.
    void SetContent(const std::vector<RewardItemContent>& contents);
    void OnOpenButtonClickHandler();
    void OnCloseButtonClickHandler();

    void Enable() override;
    void Disable() override;
    void Destroy() override;
    void Update() override;
    bool WantsUpdate() const override { return true; }

    // For the screens and tests that look at it.
    LootboxPanelType CurrentPanel() const { return _currentPanel; }
    int CurrentItemIndex() const { return _currentItemIndex; }
    const std::vector<LootboxItem*>& GridItems() const { return _gridItems; }
    LootboxItem* OpenItem() const { return _openItem; }
    const std::shared_ptr<LootboxOpeningState>& State() const { return _state; }
    bool WaitsForContent() const { return _autoOpenOnAvailable; }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void SetLootboxSprite();
    void FillGrid();
    void ClearGrid();
    void ShowPanel(LootboxPanelType type);
    void ShowNextItem();
    void ShowItem(int index);
    void SetCounter(int count);
    void StopWaiting();
    void RestoreResourcePanel();
    // The container for `count` contents: small below 4, medium at 4, big above.
    const LootboxPanel* ContainerFor(std::size_t count) const;

    ResourcePanelManager* _resourcePanelManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    Engine::EventToken _analyticsToken = 0;
    std::shared_ptr<LootboxOpeningState> _state;
    std::vector<RewardItemContent> _content;
    std::vector<LootboxItem*> _gridItems;
    std::vector<std::unique_ptr<LootboxItemViewBehaviorBase>> _viewBehaviors;
    LootboxItem* _openItem = nullptr;
    int _currentItemIndex = -1;
    LootboxPanelType _currentPanel = LootboxPanelType::Main;
    bool _wasActiveResourcePanel = false;
    bool _autoOpenOnAvailable = false;
};

}  // namespace Marvane::Contexts

namespace Marvane {

// Ties an opening state to the dialog opened with it, so a caller can open the box first and
// hand the contents over when its claim or purchase answers.
class Lootbox {
public:
    Lootbox(std::vector<RewardItemContent> content, const GameBackend::CatalogItem* catalogItem,
            std::shared_ptr<LootboxOpeningState> state)
        : _state(std::move(state)), _content(std::move(content)), _catalogItem(catalogItem) {}
    Lootbox(const GameBackend::CatalogItem* catalogItem, std::shared_ptr<LootboxOpeningState> state)
        : _state(std::move(state)), _catalogItem(catalogItem) {}

    // Opens the loot-box screen with the state; the dialog, or none when it could not open.
    Contexts::LootboxOpeningContext* Open();
    // Keeps the contents and hands them to the open dialog, when it still is.
    void SetContent(std::vector<RewardItemContent> content);

private:
    std::shared_ptr<LootboxOpeningState> _state;
    std::vector<RewardItemContent> _content;
    const GameBackend::CatalogItem* _catalogItem = nullptr;
    Engine::Ref<Contexts::LootboxOpeningContext> _dialog;
};

// The 3D box scene of the loot-box screens. This build draws no 3D: the container is switched,
// no texture is rendered and animator triggers are only remembered.
class LootboxOpeningRenderer : public Engine::Component {
public:
    Engine::GameObject* _container = nullptr;

    void SetActive(bool active);
    // The camera's target texture; empty (none) without a renderer.
    std::string GetTexture() const { return {}; }
    void Animate(const std::string& trigger) { _lastTrigger = trigger; }
    const std::string& LastTrigger() const { return _lastTrigger; }
    bool WantsUpdate() const override { return false; }

private:
    std::string _lastTrigger;
};

// The closed box's endless motion: the tap text breathes, the rays turn. It stops on the summary.
class LootboxAnimation : public Engine::Component {
public:
    float rotateDuration = 10;
    Tweening::Ease raysEase = Tweening::Ease::Linear;
    float scaleFactor = 1.1f;
    float scaleDuration = 1;
    Tweening::Ease textEase = Tweening::Ease::InOutSine;
    Engine::Transform* tapText = nullptr;
    Engine::Transform* rays = nullptr;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnChangedPanelHandler(LootboxPanelType type);
    Engine::Ref<Contexts::LootboxOpeningContext> _context;
    Engine::EventToken _panelToken = 0;
    Tweening::TweenHandle _textTween;
    Tweening::TweenHandle _raysTween;
};

}  // namespace Marvane
