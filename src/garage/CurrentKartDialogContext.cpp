/*
 * Runs the screen around one previewed kart and keeps the card list, the 3D model, the texts, the
 * stat bars, the action button and the squad star in step with it. A clicked card or a squad
 * change goes through UpdateUI, which sets the texts, moves the preview and then redraws the
 * widgets that depend on it; changes in the user's data redraw the action button alone. InitImpl
 * subscribes and draws for the first time, while Destroy settles the selection, unsubscribes and
 * sends the squad changes. Centring runs as a coroutine whose closing tween leads to the tutorial
 * check.
 */
#include "garage/CurrentKartDialogContext.h"
#include "garage/PerksGroup.h"

#include <algorithm>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/commands/KartSelectCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "garage/CurrentKartDialogState.h"
#include "garage/CurrentKartFavouriteButtonContext.h"
#include "garage/GarageTexts.h"
#include "garage/Kart3dRendererContext.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartTypeToggle.h"
#include "garage/KartVehicleStatContainerContext.h"
#include "garage/SkinDialogState.h"
#include "garage/UIKartRotator.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/ScrollRect.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;
using Enumerators::KartId;

void CurrentKartDialogContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseDialogContext::DeclareProperties(t);
    using T = CurrentKartDialogContext;
    t.Add("KartName", this, &T::KartName);
    t.Add("KartType", this, &T::KartType);
    t.Add("KartTypeImage", this, &T::KartTypeImage);
    t.Add("KartRarity", this, &T::KartRarity);
    t.Add("KartRarityClr", this, &T::KartRarityClr);
    t.Add("SquadLabel", this, &T::SquadLabel);
}

::Model::User* CurrentKartDialogContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

void CurrentKartDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    _dataManager = OptionalService<DataManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _tutorialManager = OptionalService<TutorialManager>();

    KartCardsContainerContext* cards = kartCardsContainerContext.Get();
    if (::Model::User* user = CurrentUser()) {
        // Kept for comparison: Unsubscribe and Destroy touch this user only while it is still the
        // current one.
        _subscribedUser = user;
        user->KartsDataContainer().OnSelectedChanged.Subscribe([this](::Model::UserKartData& kart) { OnSelectedChanged(kart); },
                                                              this);
        user->GameResourceContainer().OnChanged.Subscribe([this] { OnGameResourceChanged(); }, this);
    }
    // Subscribed before the list is set up below, so an event raised during that set-up already
    // reaches the screen.
    if (cards) {
        cards->OnClicked.Subscribe([this](KartCartItemContext* card) { OnPreviewSelectedChanged(card); }, this);
        cards->OnAddedToSquad.Subscribe([this](KartCartItemContext* card, bool added) { FavouritesChangedHandler(card, added); },
                                        this);
    }
    // A renderer assigned beforehand is kept; the shared instance is only the fallback.
    if (!_rendererContext) _rendererContext = Kart3dRendererContext::Instance();
    Engine::Ref<CurrentKartDialogContext> self(this);
    // Destroy does not take this listener off the toggles, so it holds a Ref instead of this and
    // does nothing once the screen is gone.
    auto listener = [self](bool isOn) {
        if (CurrentKartDialogContext* screen = self.Get()) screen->OnToggleSwitch(isOn);
    };
    // The casts to the common base let the three type toggles share one list with the favourites
    // toggle.
    for (::CustomToggle* toggle : {static_cast<::CustomToggle*>(sportcarToggle.Get()), static_cast<::CustomToggle*>(offroadToggle.Get()),
                                   static_cast<::CustomToggle*>(battlecarToggle.Get()), favoriteToggle.Get()})
        if (toggle) toggle->AddListener(listener);

    if (cards) cards->Init(GetCardsFilter(), KartCardBackgroundStyleId::EvenNotEven);
    if (CurrentKartActionButtonContext* button = actionButtonContext.Get()) {
        // The button needs its services before Refresh makes it draw, and its activity event has
        // to be connected by then too, or the perks group would miss the first state.
        button->Init();
        button->OnActiveChanged.Subscribe([this](bool isActive) { OnActionButtonActiveChanged(isActive); }, this);
    }
    // The argument true includes inactive children, so bars that are hidden at this moment are
    // collected as well.
    for (KartVehicleStatContainerContext* bar : gameObject()->GetComponentsInChildren<KartVehicleStatContainerContext>(true))
        _statsContainers.emplace_back(bar);
    // The data event is subscribed only after this call, so changes made by the first refresh do
    // not come back through it as extra redraws.
    Refresh(state);
    if (::Model::User* user = CurrentUser())
        user->KartsDataContainer().OnDataChanged.Subscribe([this] { OnKartsDataHandlerChanged(); }, this);
    // After the card list's set-up, so every kart with a card has a record in the snapshot.
    _oldKarts = CreateCopyKarts();
}

::Model::UserKartData* CurrentKartDialogContext::CurrentPreviewKart() {
    ::Model::User* user = CurrentUser();
    // Null without a user, or when nothing is previewed and no kart is selected; callers then skip
    // their drawing.
    if (!user) return nullptr;
    auto& karts = user->KartsDataContainer();
    // With no preview yet, the selected kart becomes the preview and stays it even if the
    // selection changes later. Only the id is set here; the static data, the model and the cards
    // follow in SetCurrentPreviewKart.
    if (!_previewKart) {
        ::Model::UserKartData* selected = karts.SelectedKart();
        if (!selected) return nullptr;
        _previewKart = selected->id;
    }
    return &karts.Get(*_previewKart);
}

void CurrentKartDialogContext::SetCurrentPreviewKart(KartId kartId) {
    _previewKart = kartId;
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    // Null when the static data is not loaded or does not know the kart; the action button accepts
    // that.
    _previewStatic = staticData ? staticData->KartsData().Get(kartId) : nullptr;
    Kart3dRendererContext* renderer = _rendererContext.Get();
    if (renderer) renderer->UpdateBy(kartId);
    if (KartCardsContainerContext* cards = kartCardsContainerContext.Get()) cards->UpdatePreview(kartId);
    // Has to follow UpdateBy above, since the rotator takes the model the renderer holds at this
    // moment.
    if (UIKartRotator* rotator = kartRotator.Get()) rotator->SetKart(renderer ? renderer->Kart() : nullptr, true);
}

void CurrentKartDialogContext::Refresh(Dialogs::DialogStatePtr state) {
    // With another kind of state, or none, the preview stays as it is, and on first use
    // CurrentPreviewKart falls back to the selected kart.
    if (auto s = std::dynamic_pointer_cast<Dialogs::CurrentKartDialogState>(state)) SetCurrentPreviewKart(s->PreviewSelectedKart);
    UpdateKartVehicleStats();
    // The handler ignores its arguments; it is called for its effects, which are a valid squad
    // selection, a full redraw of the texts and widgets, and the squad label.
    FavouritesChangedHandler(nullptr, false);
    StartCentring();
    SetSettingsButton(false);
}

void CurrentKartDialogContext::Enable() {
    BaseDialogContext::Enable();
    if (::Model::UserKartData* kart = CurrentPreviewKart()) {
        const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
        if (const auto* kartStatic = staticData ? staticData->KartsData().Get(kart->id) : nullptr)
            UpdateUI(*kartStatic, kart->id);
    }
    Kart3dRendererContext* renderer = _rendererContext.Get();
    // Repeats what UpdateUI does, so that the rotator also gets the model when there was no kart
    // or no static data to draw.
    if (UIKartRotator* rotator = kartRotator.Get()) rotator->SetKart(renderer ? renderer->Kart() : nullptr, true);
    SetSettingsButton(false);
}

// Off while this screen is in use, on again in Destroy. Without the panel or its manager the call
// has no effect.
void CurrentKartDialogContext::SetSettingsButton(bool enabled) {
    if (!_resourcePanelManager) return;
    if (ResourcePanelContext* panel = _resourcePanelManager->ResourcePanel()) panel->SetSettingsButtonEnable(enabled);
}

void CurrentKartDialogContext::UpdateKartVehicleStats() {
    // Called for its side effect too: it fills _previewKart, which the lookup below dereferences.
    if (!CurrentPreviewKart()) return;
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* kart = staticData ? staticData->KartsData().Get(*_previewKart) : nullptr;
    if (!kart) return;
    for (const auto& bar : _statsContainers)
        if (KartVehicleStatContainerContext* container = bar.Get()) container->Init(*kart);
}

// Draws everything that depends on the previewed kart. The texts need only the static data and
// come first; the widgets after SetCurrentPreviewKart need the preview already moved.
void CurrentKartDialogContext::UpdateUI(const StaticDatas::Karts::KartStaticData& kartStaticData, KartId kartId) {
    // Translated first and shortened afterwards, so that the length limits apply to the text the
    // player sees.
    _kartName = GetShortKartName(Garage::Translate(_localizationManager, kartStaticData.localizationKey));
    OnPropertyChanged(this, &CurrentKartDialogContext::KartName);
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    // Without settings the type has no image and the rarity falls back to white.
    const auto* settings = staticData ? &staticData->KartsData().KartCardSettings() : nullptr;
    _kartType = std::string(Enumerators::EnumName(kartStaticData.type));
    _kartTypeImage = settings ? settings->GetKartTypeSprite(kartStaticData.type) : nullptr;
    OnPropertyChanged(this, &CurrentKartDialogContext::KartType);
    OnPropertyChanged(this, &CurrentKartDialogContext::KartTypeImage);
    // The key ends in the enum name in lower case: a rarity named Rare would ask for
    // "shop_parts_rarity_rare".
    _kartRarity = Garage::Translate(_localizationManager, "shop_parts_rarity_" +
                                                              Garage::Lower(std::string(Enumerators::EnumName(kartStaticData.rarity))));
    _kartRarityClr = settings ? settings->GetRarityColor(kartStaticData.rarity) : Engine::Color::White();
    OnPropertyChanged(this, &CurrentKartDialogContext::KartRarity);
    OnPropertyChanged(this, &CurrentKartDialogContext::KartRarityClr);
    // Comes before the redraws below: they work with the card list's preview, and the action
    // button also takes the id and static data stored here. In the reverse order they would show
    // the previous kart.
    SetCurrentPreviewKart(kartId);
    RedrawActionButton();
    if (PerksGroup* group = perksGroup.Get()) group->UpdateView(kartCardsContainerContext.Get());
    // The screen hosts the squad star and hands it the previewed kart with every redraw.
    if (CurrentKartFavouriteButtonContext* star = favouriteButton.Get())
        star->UpdateView(kartId, kartCardsContainerContext.Get());
    UpdateKartVehicleStats();
}

void CurrentKartDialogContext::RedrawActionButton() {
    CurrentKartActionButtonContext* button = actionButtonContext.Get();
    // Without a preview there is no kart to hand over, so the button keeps its last look.
    if (!button || !_previewKart) return;
    button->UpdateView(*_previewKart, _previewStatic, kartCardsContainerContext.Get());
}

// Shortens a name for display on one or two lines. Names of three or more words get a line break
// first, and whatever is still too long is then cut and ends in dots.
std::string CurrentKartDialogContext::GetShortKartName(const std::string& name) {
    std::string text = name;
    std::vector<std::string> words;
    // Splits at each single blank. Two blanks in a row give an empty word, and a name without
    // blanks gives one word, so the list is never empty.
    for (std::size_t start = 0;;) {
        const std::size_t blank = name.find(' ', start);
        words.push_back(name.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    if (name.size() >= 10 && words.size() >= 3) {
        // The middle word counts on both sides, so the first and third words decide, and the break
        // goes next to the longer one. "Crimson Desert Fox" compares 13 with 9 and breaks after
        // "Crimson"; "Red Old Thunder" compares 6 with 10 and breaks after "Old".
        const bool firstLonger = words[0].size() + words[1].size() > words[1].size() + words[2].size();
        text.clear();
        for (std::size_t i = 0; i < words.size(); ++i) {
            text += words[i] + " ";
            if ((i == 0 && firstLonger) || (i == 1 && !firstLonger)) text += "\n";
        }
    }
    if (text.size() < 12) return text;
    if (text.find('\n') == std::string::npos) return text.substr(0, 11) + "...";
    if (text.size() < 22) return text;
    return text.substr(0, 20) + "...";
}

void CurrentKartDialogContext::FavouritesChangedHandler(KartCartItemContext*, bool) {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    const auto favourites = user->KartsDataContainer().FavoriteKarts();
    const bool noneSelected = std::none_of(favourites.begin(), favourites.end(), [](const auto& kart) { return kart->selected; });
    // Keeps a squad kart selected. A squad of one selects its kart in any case; a squad of two or
    // more selects the first, but only if none of them is selected; an empty squad leaves the
    // selection alone.
    if (favourites.size() == 1 || (favourites.size() >= 2 && noneSelected))
        ::Model::Commands::UserCommands::KartSelectCommand(*user, favourites.front()->id).Execute();
    // The preview is redrawn, not moved: the command above may have selected a different kart from
    // the one on show.
    if (::Model::UserKartData* kart = CurrentPreviewKart()) {
        const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
        if (const auto* kartStatic = staticData ? staticData->KartsData().Get(kart->id) : nullptr)
            UpdateUI(*kartStatic, kart->id);
    }
    // Squad size over available slots: two favourites with five slots give "2/5".
    _squadLabel = std::to_string(favourites.size()) + "/" + std::to_string(user->NumberOfStationKartSlots);
    OnPropertyChanged(this, &CurrentKartDialogContext::SquadLabel);
}

void CurrentKartDialogContext::OnPreviewSelectedChanged(KartCartItemContext* card) {
    // A card without static data changes nothing, so the former kart stays previewed.
    if (!card || !card->KartStaticData()) return;
    UpdateUI(*card->KartStaticData(), card->KartId());
}

KartCardsFilter CurrentKartDialogContext::GetCardsFilter() const {
    KartCardsFilter filter;
    filter.isFavourite = favoriteToggle && favoriteToggle->IsToggleOn();
    // Favourites exclude the type filter: with that toggle on, the type list stays empty whatever
    // the other toggles say. With all toggles off, both parts are empty, which OnToggleSwitch
    // reads as the unfiltered list.
    if (filter.isFavourite) return filter;
    for (UI::KartTypeToggle* toggle : {sportcarToggle.Get(), offroadToggle.Get(), battlecarToggle.Get()})
        if (toggle && toggle->IsToggleOn()) filter.kartTypeIds.push_back(toggle->KartTypeId);
    return filter;
}

void CurrentKartDialogContext::OnToggleSwitch(bool isOn) {
    KartCardsContainerContext* cards = kartCardsContainerContext.Get();
    if (!cards) return;
    const KartCardsFilter filter = GetCardsFilter();
    cards->ReorderItems(filter);
    if (filter.isFavourite) cards->UpdateUISquadButtons();
    // Only the return to the unfiltered list centres again, when a toggle goes off and no other is
    // on. If sportcarToggle goes off while offroadToggle is on, the filter still holds one type
    // and the position is left alone.
    if (!isOn && !filter.isFavourite && filter.kartTypeIds.empty()) StartCentring();
}

void CurrentKartDialogContext::OnSkinsButtonClicked() {
    if (!_dialogManager || !_previewKart) return;
    _dialogManager->Open(DialogTypeId::SkinDialog, std::make_shared<Dialogs::SkinDialogState>(*_previewKart));
}

// The selection, the wallet and the kart records can each change what the button offers, so these
// three events redraw it and leave the preview and the texts as they are.
void CurrentKartDialogContext::OnSelectedChanged(::Model::UserKartData&) { RedrawActionButton(); }
void CurrentKartDialogContext::OnGameResourceChanged() { RedrawActionButton(); }
void CurrentKartDialogContext::OnKartsDataHandlerChanged() { RedrawActionButton(); }

void CurrentKartDialogContext::OnActionButtonActiveChanged(bool isActive) {
    if (Engine::GameObject* group = perksGroupContext.Get()) group->SetActive(!isActive);
}

// The records are copied by value, because the live ones change while the screen is open, and a
// list of pointers would show no difference at closing. Fields not copied here keep their
// defaults, so the snapshot is good only for comparing these five.
std::vector<::Model::UserKartData> CurrentKartDialogContext::CreateCopyKarts() const {
    std::vector<::Model::UserKartData> copies;
    ::Model::User* user = CurrentUser();
    if (!user) return copies;
    for (const auto& kart : user->KartsDataContainer().Karts) {
        ::Model::UserKartData copy;
        copy.id = kart->id;
        copy.bought = kart->bought;
        copy.selected = kart->selected;
        copy.favourite = kart->favourite;
        copy.favouriteIndex = kart->favouriteIndex;
        copies.push_back(copy);
    }
    return copies;
}

// Maps the index evenly from a quarter of the width down to minus a quarter. With 5 items and a
// width of 1000, index 0 gives 250, index 2 gives 0 and index 4 gives -250.
float CurrentKartDialogContext::CenteredX(int index, int count, float width) {
    // One item would divide by zero below; it, like an empty list, stays in the middle.
    if (count <= 1) return 0;
    const float lo = width * 0.5f;
    const float hi = width * -0.5f;
    return (static_cast<float>(index) / static_cast<float>(count - 1) * (hi - lo) + lo) * 0.5f;
}

void CurrentKartDialogContext::StartCentring() {
    if (!isActiveAndEnabled()) return;
    // Two routines at once would both move the list, so the newer request replaces the older one.
    if (_centring.IsRunning()) StopCoroutine(_centring);
    _centring = StartCoroutine(MoveElementsToPreviewRoutine());
}

Engine::Routine CurrentKartDialogContext::MoveElementsToPreviewRoutine() {
    // The width is read one frame later, when a layout pass for cards just built or reordered has
    // had a chance to run.
    co_await Engine::NextFrame();
    KartCardsContainerContext* cards = kartCardsContainerContext.Get();
    if (!cards) co_return;
    auto* rect = static_cast<Engine::RectTransform*>(cards->transform());
    const float width = rect->rect().width + CenteringWidthPadding;
    const auto items = cards->BaseItems();
    // Stays 0 if the previewed kart is not among the items, for example when a filter hides it;
    // the list is then placed as for its first card.
    int index = 0;
    const int count = items ? static_cast<int>(items->Count()) : 0;
    for (int i = 0; i < count; ++i) {
        auto* card = dynamic_cast<KartCartItemContext*>((*items)[i].get());
        if (card && _previewKart && card->KartId() == *_previewKart) {
            index = i;
            break;
        }
    }
    rect->anchoredPosition = {CenteredX(index, count, width), rect->anchoredPosition.y};
    Engine::UI::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) co_return;
    // An earlier tween on the same scroll view would compete with the new one for its position.
    Tweening::TweenManager::KillByTarget(scroll);
    Engine::Ref<Engine::UI::ScrollRect> scrollRef(scroll);
    Engine::Ref<CurrentKartDialogContext> self(this);
    // The getter and setter use the plain pointer, so the tween is linked to the scroll view and
    // ends with it. The completion callback also needs the screen and therefore checks both Refs.
    Tweening::To<float>([scroll] { return scroll->horizontalNormalizedPosition(); },
                        [scroll](const float& v) { scroll->SetHorizontalNormalizedPosition(v); }, 0.0f, CenteringDuration)
        ->SetLink(scroll)
        .SetTarget(scroll)
        .OnComplete([self, scrollRef] {
            CurrentKartDialogContext* screen = self.Get();
            if (!screen || !scrollRef) return;
            // The lesson is set up before the event, so listeners find scrolling and highlight
            // already in their final state.
            screen->CheckTutorial();
            screen->OnAnimationFinished.Raise();
        });
}

// Null when there is no card list or the kart has no card in it; both tutorial set-ups then stop.
KartCartItemContext* CurrentKartDialogContext::FirstCardOf(KartId kartId) const {
    KartCardsContainerContext* cards = kartCardsContainerContext.Get();
    if (!cards) return nullptr;
    for (const auto& card : cards->KartItems())
        if (card->KartId() == kartId) return card.get();
    return nullptr;
}

void CurrentKartDialogContext::SetScrolling(bool enabled) {
    if (Engine::UI::ScrollRect* scroll = scrollRect.Get()) scroll->SetEnabled(enabled);
}

void CurrentKartDialogContext::HighlightUpgrader(KartCartItemContext& card, int index, TutorialSectionType section) {
    KartCardUpgraderContext* upgrader = card.KartUpgrader.Get();
    if (!upgrader) return;
    auto* highlight = upgrader->GetComponent<TutorialHighlightObject>();
    // An existing highlight is reused, so repeated set-ups after further centring do not pile up
    // components on the upgrader.
    if (!highlight) highlight = upgrader->gameObject()->AddComponent<TutorialHighlightObject>();
    highlight->SetData(index, section);
}

// Runs after each completed centring, so the set-ups it calls have to bear being repeated. A
// running tutorial takes precedence; the perks lesson gets its turn only outside it and while it
// is not done.
void CurrentKartDialogContext::CheckTutorial() {
    if (!_tutorialManager) return;
    const bool perksDone = _tutorialManager->IsPerksTutorialDone();
    if (_tutorialManager->IsTutorial())
        SetUpDialogForGarageTutorial();
    else if (!perksDone)
        SetUpDialogForPerkTutorial();
}

void CurrentKartDialogContext::SetUpDialogForGarageTutorial() {
    KartCartItemContext* card = FirstCardOf(TutorialManager::KART_FOR_GARAGE_TUTORIAL);
    if (!card) return;
    Engine::Debug::Log("Found " + std::string(Enumerators::EnumName(card->KartId())));
    // Scrolling is locked so that the highlighted card cannot be moved out of view.
    SetScrolling(false);
    HighlightUpgrader(*card, 1, TutorialSectionType::Garage);
}

void CurrentKartDialogContext::SetUpDialogForPerkTutorial() {
    KartCartItemContext* card = FirstCardOf(TutorialManager::KART_FOR_PERKS_TUTORIAL);
    if (!card) {
        Engine::Debug::LogError("Available kart not found!");
        return;
    }
    const KartCardUpgraderContext* upgrader = card->KartUpgrader.Get();
    // The lesson needs an upgrade that is possible now. Otherwise it leaves before anything is
    // changed: scrolling stays as it was and no section is started.
    if (!upgrader || upgrader->UpgradePossibilityState != Enumerators::UpgradeState::CanUpgrade) {
        Engine::Debug::Log("Upgrade is not possible!");
        return;
    }
    card->DisableActionButton();
    SetScrolling(false);
    HighlightUpgrader(*card, 0, TutorialSectionType::Perks);
    _tutorialManager->ChangeTutorialSection(TutorialSectionType::Perks, TutorialStageState::Started);
    // Removed before it is added, so that a repeated set-up still leaves a single handler.
    _tutorialManager->OnStageCompleted.UnsubscribeOwner(this);
    _tutorialManager->OnStageCompleted.Subscribe(
        [this](TutorialManager* manager, std::optional<TutorialSectionType> section, std::optional<TutorialStepId>) {
            OnPerksTutorialFinished(manager, section);
        },
        this);
    if (CurrentKartActionButtonContext* button = actionButtonContext.Get()) button->RefreshContentText();
}

void CurrentKartDialogContext::OnPerksTutorialFinished(TutorialManager*, std::optional<TutorialSectionType> section) {
    // Other sections may finish while this handler is connected. An empty optional is unequal to
    // Perks as well and is ignored too.
    if (section != TutorialSectionType::Perks) return;
    if (_tutorialManager) _tutorialManager->OnStageCompleted.UnsubscribeOwner(this);
    // Releases the lock that SetUpDialogForPerkTutorial put on the card list.
    SetScrolling(true);
}

void CurrentKartDialogContext::SelectFirstFavKart(::Model::User& user) {
    const auto favourites = user.KartsDataContainer().FavoriteKarts();
    // An empty squad has nothing to select, and a first kart that is selected already needs no
    // command.
    if (favourites.empty() || favourites.front()->selected) return;
    ::Model::Commands::UserCommands::KartSelectCommand(user, favourites.front()->id).Execute();
}

void CurrentKartDialogContext::Unsubscribe() {
    // A logout replaces the mirror with its events; only the live one is left to unsubscribe.
    if (_subscribedUser && CurrentUser() == _subscribedUser) {
        _subscribedUser->KartsDataContainer().OnSelectedChanged.UnsubscribeOwner(this);
        _subscribedUser->KartsDataContainer().OnDataChanged.UnsubscribeOwner(this);
        _subscribedUser->GameResourceContainer().OnChanged.UnsubscribeOwner(this);
    }
    if (KartCardsContainerContext* cards = kartCardsContainerContext.Get()) {
        cards->OnClicked.UnsubscribeOwner(this);
        cards->OnAddedToSquad.UnsubscribeOwner(this);
    }
    // The service is compared before use, so a manager that has been replaced since InitImpl is
    // not touched.
    if (_tutorialManager && OptionalService<TutorialManager>() == _tutorialManager)
        _tutorialManager->OnStageCompleted.UnsubscribeOwner(this);
}

// Closes the screen in a fixed order: settle the selection, unsubscribe, give the shared model
// back to the selected kart, send the squad changes, then stop what is still moving.
void CurrentKartDialogContext::Destroy() {
    ::Model::User* user = _subscribedUser && CurrentUser() == _subscribedUser ? _subscribedUser : nullptr;
    // Comes before the renderer update below, so that the model returns to the kart finally
    // selected and not to the one last previewed.
    if (user) SelectFirstFavKart(*user);
    Unsubscribe();
    if (user)
        if (Kart3dRendererContext* renderer = _rendererContext.Get())
            if (::Model::UserKartData* selected = user->KartsDataContainer().SelectedKart()) renderer->UpdateBy(selected->id);
    SetSettingsButton(true);
    // The only place where this screen's squad changes reach the backend: one write of the
    // records whose squad flag or place differs from the snapshot.
    if (user) user->KartsDataContainer().TrySendUpdatedFavKarts(_oldKarts);
    // Cleared only after the last use, so that a second call finds no user and sends nothing
    // again.
    _subscribedUser = nullptr;
    // Stops a scroll still under way, which would otherwise go on moving the list of a closed
    // screen.
    if (Engine::UI::ScrollRect* scroll = scrollRect.Get()) Tweening::TweenManager::KillByTarget(scroll);
    StopAllCoroutines();
    // This handler captures a plain this, so it must not stay connected after the screen is gone.
    if (CurrentKartActionButtonContext* button = actionButtonContext.Get()) button->OnActiveChanged.UnsubscribeOwner(this);
    BaseDialogContext::Destroy();
}

}  // namespace Marvane::Contexts
