#include "progression/LootboxOpeningContext.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "app/widgets/InterfaceAnimations.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/LootboxItem.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

void LootboxPanel::SetActive(bool active) const {
    if (panel) panel->SetActive(active);
}

}  // namespace Marvane

namespace Marvane::Contexts {

namespace {
using Dialogs::DialogTypeId;
constexpr float SUMMARY_SCROLL_DURATION = 0.4f;

void SetShown(Engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void LootboxOpeningContext::InitImpl(Dialogs::DialogStatePtr state) {
    SetIgnoreSafeArea(true);
    BaseDialogContext::InitImpl(state);
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _analyticsManager = OptionalService<AnalyticsManager>();
    _state = std::dynamic_pointer_cast<LootboxOpeningState>(state);
    _autoOpenOnAvailable = false;
    if (!_state)
        _state = std::make_shared<LootboxOpeningState>(std::optional<LootboxOpeningState::Contents>(
                                                           LootboxOpeningState::Contents{}),
                                                       false, DailyRewardId::MiddleLootbox);
    SetLootboxSprite();
    ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr;
    _wasActiveResourcePanel = panel && panel->gameObject()->activeSelf();
    if (_analyticsManager) {
        AnalyticsManager* analytics = _analyticsManager;
        _analyticsToken = OnLootBoxSetContent.Subscribe(
            [analytics](const std::string& id, const std::vector<RewardItemContent>& content) {
                analytics->LootBoxOpened(id, content);
            });
    }
    Enable();
}

void LootboxOpeningContext::SetLootboxSprite() {
    if (_output2D == nullptr || _state == nullptr) return;
    if (_state->LootboxSprite) {
        _output2D->sprite = _state->LootboxSprite;
        return;
    }
    // Else the trophy road's picture of that box; without one the box keeps the template's.
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    if (data == nullptr) return;
    for (const auto& container : data->DailyRewardsData().dailyRewardContainers)
        if (container.dailyRewardId == _state->LootboxIconId) {
            if (container.claimSprite) _output2D->sprite = container.claimSprite;
            return;
        }
}

void LootboxOpeningContext::Enable() {
    BaseDialogContext::Enable();
    ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr;
    if (panel && _wasActiveResourcePanel) panel->Disable();
    if (_output2D) _output2D->gameObject()->SetActive(true);
    SetShown(_openButton, true);
    _currentItemIndex = -1;
    ClearGrid();
    if (!_state || !_state->Content) return;
    SetContent(*_state->Content);
    if (_state->SkipToSummary) OnOpenButtonClickHandler();
}

void LootboxOpeningContext::ClearGrid() {
    for (LootboxItem* cell : _gridItems) cell->Dispose();
    _gridItems.clear();
    _viewBehaviors.clear();
    if (_openItem) _openItem->Dispose();
    _openItem = nullptr;
}

void LootboxOpeningContext::SetContent(const std::vector<RewardItemContent>& contents) {
    ClearGrid();
    _content = contents;
    FillGrid();
    ShowPanel(LootboxPanelType::Main);
    if (_state && !_state->LootBoxID().empty()) OnLootBoxSetContent.Raise(_state->LootBoxID(), _content);
    if (_autoOpenOnAvailable) OnOpenButtonClickHandler();
}

const LootboxPanel* LootboxOpeningContext::ContainerFor(std::size_t count) const {
    LootboxPanelType type = count < 4    ? LootboxPanelType::ContainerSmall
                            : count == 4 ? LootboxPanelType::ContainerMedium
                                         : LootboxPanelType::ContainerBig;
    for (const auto& container : _itemContainers)
        if (container.type == type) return &container;
    return nullptr;
}

void LootboxOpeningContext::FillGrid() {
    const LootboxPanel* container = ContainerFor(_content.size());
    Engine::Transform* parent = nullptr;
    if (container && container->panel) {
        auto* scroll = container->panel->GetComponentInChildren<Engine::UI::ScrollRect>(true);
        Engine::Transform* content = scroll && scroll->content ? scroll->content : nullptr;
        parent = content ? content->Find("Items") : container->panel->transform()->Find("Items");
        if (!parent) parent = container->panel->transform();
    }
    for (std::size_t i = 0; i < _content.size(); ++i) {
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(gridItemTemplate, parent);
        auto* cell = go ? go->GetComponent<LootboxItem>() : nullptr;
        if (!cell) {
            Engine::Debug::LogError("The loot-box cell template '" + gridItemTemplate + "' has no cell");
            if (go) Engine::Object::Destroy(go);
            continue;
        }
        // A cell made under a hidden container wakes only when shown; its parts are needed now.
        cell->SetFields();
        cell->Construct();
        // The 1st, 3rd, 5th ... cell: positions counted from 1.
        auto view = LootboxItemViewBehaviorFactory::Create(_content[i], i % 2 == 0, {}, false);
        cell->Set(*view);
        cell->SetActive(true);
        _gridItems.push_back(cell);
        _viewBehaviors.push_back(std::move(view));
    }
    Engine::Transform* opening = nullptr;
    for (const auto& panel : _panels)
        if (panel.type == LootboxPanelType::Opening && panel.panel) opening = panel.panel->transform();
    Engine::GameObject* card = Engine::UI::ViewTemplates::Instantiate(openItemTemplate, opening);
    _openItem = card ? card->GetComponent<LootboxItem>() : nullptr;
    if (_openItem) {
        _openItem->SetFields();
        _openItem->Construct();
    }
    SetCounter(static_cast<int>(_content.size()));
}

void LootboxOpeningContext::SetCounter(int count) {
    if (_textCounter) _textCounter->text = std::to_string(count);
}

void LootboxOpeningContext::StopWaiting() {
    SetShown(_tapToContinue, true);
    SetShown(_loaderSpin, false);
    if (_shakingAnimation) _shakingAnimation->Stop();
    _autoOpenOnAvailable = false;
}

void LootboxOpeningContext::OnOpenButtonClickHandler() {
    if (_content.empty()) {
        SetShown(_tapToContinue, false);
        SetShown(_loaderSpin, true);
        if (_shakingAnimation) _shakingAnimation->Animate();
        _autoOpenOnAvailable = true;
        return;
    }
    StopWaiting();
    SetShown(_openButton, false);
    ShowPanel(LootboxPanelType::Opening);
    if (auto* sound = OptionalService<SoundManager>()) sound->PlaySound(SoundType::LootboxOpened);
}

void LootboxOpeningContext::ShowPanel(LootboxPanelType type) {
    _currentPanel = type;
    for (const auto& panel : _panels) panel.SetActive(panel.type == type);
    if (type == LootboxPanelType::Summary) {
        const LootboxPanel* chosen = ContainerFor(_gridItems.size());
        for (const auto& container : _itemContainers) container.SetActive(&container == chosen);
        for (LootboxItem* cell : _gridItems) cell->FadeIn();
        if (chosen && chosen->panel) {
            if (auto* scroll = chosen->panel->GetComponentInChildren<Engine::UI::ScrollRect>(true)) {
                Tweening::TweenManager::KillByTarget(scroll);
                scroll->SetHorizontalNormalizedPosition(0.5f);
                Engine::Ref<Engine::UI::ScrollRect> ref(scroll);
                auto tween = Tweening::To<float>(
                    [ref] { return ref.Get() ? ref.Get()->horizontalNormalizedPosition() : 0.0f; },
                    [ref](const float& v) {
                        if (auto* s = ref.Get()) s->SetHorizontalNormalizedPosition(v);
                    },
                    0.0f, SUMMARY_SCROLL_DURATION);
                tween->SetEase(Tweening::Ease::InOutSine);
                tween->SetTarget(scroll);
            }
        }
    } else if (type == LootboxPanelType::Opening) {
        ShowNextItem();
    }
    OnChangedPanel.Raise(_currentPanel);
    SetShown(_counter, type != LootboxPanelType::Summary);
}

void LootboxOpeningContext::Update() {
    if (_currentPanel == LootboxPanelType::Opening && Engine::UI::Input::GetPointerDown()) ShowNextItem();
}

void LootboxOpeningContext::ShowNextItem() {
    ++_currentItemIndex;
    if (_currentItemIndex < static_cast<int>(_content.size())) {
        ShowItem(_currentItemIndex);
    } else {
        ShowPanel(LootboxPanelType::Summary);
    }
}

void LootboxOpeningContext::ShowItem(int index) {
    SetCounter(static_cast<int>(_gridItems.size()) - index - 1);
    if (!_openItem) return;
    _openItem->SetActive(true);
    if (index < static_cast<int>(_viewBehaviors.size())) _openItem->Set(*_viewBehaviors[index]);
    _openItem->FadeIn();
}

void LootboxOpeningContext::OnCloseButtonClickHandler() {
    // Closing destroys this dialog; the state outlives it.
    auto state = _state;
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    auto* tutorial = OptionalService<TutorialManager>();
    if (dialogs) {
        if (tutorial && tutorial->IsTutorial()) {
            dialogs->CloseAll();
            dialogs->Open(DialogTypeId::LobbyDialog);
        } else {
            dialogs->CloseLast();
        }
    }
    if (state && state->DialogueClosedAction) state->DialogueClosedAction();
}

void LootboxOpeningContext::RestoreResourcePanel() {
    ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr;
    if (panel && _wasActiveResourcePanel) panel->Enable();
}

void LootboxOpeningContext::Disable() {
    BaseDialogContext::Disable();
    RestoreResourcePanel();
}

void LootboxOpeningContext::Destroy() {
    BaseDialogContext::Destroy();
    RestoreResourcePanel();
    if (_analyticsToken) OnLootBoxSetContent.Unsubscribe(_analyticsToken);
    _analyticsToken = 0;
}

}  // namespace Marvane::Contexts

namespace Marvane {

Contexts::LootboxOpeningContext* Lootbox::Open() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return nullptr;
    auto* dialog = dynamic_cast<Contexts::LootboxOpeningContext*>(
        dialogs->Open(Dialogs::DialogTypeId::LootboxOpeningDialog, _state));
    _dialog = dialog;
    return dialog;
}

void Lootbox::SetContent(std::vector<RewardItemContent> content) {
    _content = std::move(content);
    if (auto* dialog = _dialog.Get()) dialog->SetContent(_content);
}

void LootboxOpeningRenderer::SetActive(bool active) {
    if (_container) _container->SetActive(active);
}

void LootboxAnimation::Start() {
    _context = gameObject()->GetComponent<Contexts::LootboxOpeningContext>();
    if (auto* context = _context.Get()) {
        Engine::Ref<LootboxAnimation> self(this);
        _panelToken = context->OnChangedPanel.Subscribe([self](LootboxPanelType type) {
            if (auto* animation = self.Get()) animation->OnChangedPanelHandler(type);
        });
    }
    if (tapText) {
        _textTween = Tweening::DOScale(tapText, tapText->localScale() * scaleFactor, scaleDuration);
        _textTween->SetLoops(-1, Tweening::LoopType::Yoyo).SetEase(textEase);
    }
    if (rays) {
        _raysTween = Tweening::DOLocalRotate(rays, Engine::Vector3(0, 0, -360), rotateDuration,
                                             Tweening::RotateMode::LocalAxisAdd);
        _raysTween->SetLoops(-1, Tweening::LoopType::Incremental).SetEase(raysEase);
    }
}

void LootboxAnimation::OnChangedPanelHandler(LootboxPanelType type) {
    Engine::Debug::Log("OnChangedPanelHandler");
    if (type != LootboxPanelType::Summary) return;
    if (rays) rays->gameObject()->SetActive(false);
    if (tapText) tapText->gameObject()->SetActive(false);
}

void LootboxAnimation::OnDestroy() {
    if (_textTween) _textTween->Kill();
    if (_raysTween) _raysTween->Kill();
    if (auto* context = _context.Get(); context && _panelToken) context->OnChangedPanel.Unsubscribe(_panelToken);
    _panelToken = 0;
}

}  // namespace Marvane
