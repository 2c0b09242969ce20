/*
 * Runs the station dialog from the entrance view to the moment the player drives out. InitImpl
 * hooks up the countdowns, the back button and the objective event; OnEnterButtonClick then starts
 * the stay, builds tiles and cards and records the kart's loadout in _kartState. Tiles and cards
 * hold choices until OnBackClickHandler, reached by the back button and by the stay countdown,
 * which applies them. It runs SwitchKart before CheckSelectedItems, because chosen items must land
 * on the kart driven after the switch. Most callbacks carry a weak handle to _alive, so events
 * that come after the dialog's destruction are dropped.
 */
#include "matchui/WZStationDialogContext.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSettings.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "combat/BuffStats.h"
#include "combat/ItemCaster.h"
#include "combat/ItemFamilies.h"
#include "combat/ItemManager.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "matchui/Countdown.h"
#include "matchui/WZStationBtnContex.h"
#include "matchui/WZStationItem.h"
#include "matchui/WZStationKart.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

namespace {

using TarnwellKartPhysics::Kart;

constexpr int kTutorialLeaveCooldown = 15;

// Inside the dialog class the member Karts() hides this function, which is why the methods there
// write Marvane::Karts().
KartManager* Karts() { return OptionalService<KartManager>(); }

// Null both without a KartManager and when the manager has no kart, so callers check the result
// before using it.
Kart* MyKart() {
    KartManager* karts = Karts();
    return karts != nullptr ? karts->MyKart() : nullptr;
}

GameplayManager* Gameplay() { return OptionalService<GameplayManager>(); }

// A missing link in the chain gives null, which callers take as having no station to work with.
WZStationsController* Stations() {
    GameplayManager* gameplay = Gameplay();
    return gameplay != nullptr ? gameplay->WZStationsController() : nullptr;
}

// Null stands for "no objective running" as well as for a missing manager or controller;
// ObjectiveStartedHandler and LeaveCooldown accept it as such.
const Objective* CurrentObjective() {
    GameplayManager* gameplay = Gameplay();
    ObjectivesController* objectives = gameplay != nullptr ? gameplay->ObjectivesController() : nullptr;
    return objectives != nullptr ? objectives->CurrentObjective() : nullptr;
}

// Either sign is enough: the tutorial manager saying so, or the match running in the tutorial
// gameplay mode.
bool IsTutorial() {
    if (auto* tutorial = OptionalService<TutorialManager>(); tutorial != nullptr && tutorial->IsTutorial()) return true;
    GameplayManager* gameplay = Gameplay();
    return gameplay != nullptr && gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial;
}

::Model::StaticDatas::StaticData* Static() {
    auto* data = OptionalService<DataManager>();
    return data != nullptr ? data->StaticData() : nullptr;
}

// Both bounds belong to the range. SetWzStationItems sorts by this test, so an item with value 99
// lands in _weaponItems and one with value 100 in _boosterItems.
bool IsWeapon(PowerupType type) {
    const int value = static_cast<int>(type);
    return value >= 1 && value <= 99;
}

}  // namespace

WZStationDialogContext::WZStationDialogContext() = default;
// Unsubscribe may already have run in OnDestroy. It clears its tokens as it goes, so this second
// call finds nothing left to do.
WZStationDialogContext::~WZStationDialogContext() { Unsubscribe(); }

Engine::UI::Button* WZStationDialogContext::EnterBtn() const {
    return _enterBtnContext != nullptr ? _enterBtnContext->Button() : nullptr;
}

// The dialog keeps ownership. The pointers should not be held across SetWzStationItems or
// OnDestroy, which both empty the list they come from.
std::vector<WZStationItem*> WZStationDialogContext::WeaponItems() const {
    std::vector<WZStationItem*> items;
    for (const auto& item : _weaponItems) items.push_back(item.get());
    return items;
}

std::vector<WZStationItem*> WZStationDialogContext::BoosterItems() const {
    std::vector<WZStationItem*> items;
    for (const auto& item : _boosterItems) items.push_back(item.get());
    return items;
}

// The cards belong to the dialog through unique_ptr, so these pointers dangle after the next
// UpdateKarts or OnDestroy.
std::vector<WZStationKart*> WZStationDialogContext::Karts() const {
    std::vector<WZStationKart*> cards;
    for (const auto& card : _karts) cards.push_back(card.get());
    return cards;
}

// The mode is recognised by the type of the death controller. A null controller makes the cast
// null as well and so counts as not being in the lives mode.
bool WZStationDialogContext::IsLivesMode() const {
    KartManager* karts = Marvane::Karts();
    return karts != nullptr && dynamic_cast<DeathControllerImmortal*>(karts->DeathController()) != nullptr;
}

// ---- Opening ----

void WZStationDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    // A state of another type leaves both fields untouched. With _settings still null, the stay
    // falls back to 10 and the weapon cooldown on leaving to 5.
    if (auto station = std::dynamic_pointer_cast<WZStationDialogState>(state)) {
        _settings = station->Settings;
        _isRespawning = station->Respawning;
    }
    _weapons.clear();
    for (int value = 1; value <= 99; ++value)
        if (IsWeaponPowerup(value)) _weapons.push_back(static_cast<PowerupType>(value));
    if (_enterBtnContext != nullptr) _enterBtnContext->Init(_enterBtnCountdown, _localizationManager);
    // _alive is a member and dies with the dialog. An expired handle tells a callback that its
    // captured this must no longer be used.
    std::weak_ptr<int> alive = _alive;
    if (_backButton != nullptr) {
        // The button looks the dialog up through a Ref at the time of the click and does nothing
        // when that comes back null.
        Engine::Ref<WZStationDialogContext> self(this);
        _backButton->onClick.Subscribe([self] {
            if (WZStationDialogContext* dialog = self.Get()) dialog->OnBackClickHandler();
        }, this);
    }
    // Subscribes a member function to a countdown event and stores the token next to a Ref to that
    // countdown, so that Unsubscribe can tell whether the countdown still exists.
    auto follow = [this, alive](Countdown* countdown, Engine::Event<>& event, void (WZStationDialogContext::*handler)()) {
        _countdownTokens.emplace_back(countdown, event.Subscribe([this, alive, handler] {
            if (!alive.expired()) (this->*handler)();
        }));
    };
    // The end of the stay takes the same path as the back button, so choices made by then are
    // applied and not lost.
    if (_countdown != nullptr) follow(_countdown, _countdown->OnFinished, &WZStationDialogContext::OnCountdownFinishedHandler);
    if (_enterBtnCountdown != nullptr) {
        follow(_enterBtnCountdown, _enterBtnCountdown->OnStarted, &WZStationDialogContext::EnterCooldownStartedHandler);
        follow(_enterBtnCountdown, _enterBtnCountdown->OnFinished, &WZStationDialogContext::EnterCooldownFinishedHandler);
    }
    if (GameplayManager* gameplay = Gameplay())
        if (ObjectivesController* objectives = gameplay->ObjectivesController())
            _objectiveToken = objectives->OnObjectiveStarted.Subscribe([this, alive](Objective& objective) {
                if (!alive.expired()) ObjectiveStartedHandler(&objective);
            });
    // The event reports only objectives that start from now on, so the one already running is
    // applied by hand. Without this the entrance would show its template state until the next
    // objective.
    ObjectiveStartedHandler(CurrentObjective());
    // The same catching up for the entrance cooldown, which may have started before this dialog
    // subscribed to it.
    UpdateEnterBtnUI();
    UpdateLocalization();
}

// Entry is open during a reach objective; the classic settings may keep it open throughout.
void WZStationDialogContext::ObjectiveStartedHandler(const Objective* objective) {
    // With no objective the entrance counts as closed. The classic settings below can only open
    // it, never close it: a null objective with wzStationsAlwaysOpen set still ends as open.
    bool open = objective != nullptr && objective->type == Enumerators::ObjectiveType::ReachZone;
    if (const ObjectiveZonesSettings* zones = ObjectiveZonesSettings::Instance())
        if (zones->useClassicSettings && zones->classicSettings.wzStationsAlwaysOpen) open = true;
    _entryOpen = open;
    // The button and the closed notice are switched as opposites, so the player sees one or the
    // other.
    if (Engine::UI::Button* enter = EnterBtn()) enter->gameObject()->SetActive(open);
    if (_closedNotification != nullptr) _closedNotification->SetActive(!open);
}

// Derives the button's state from the time left rather than from an event. A missing countdown
// counts as a finished one, which leaves the button ready.
void WZStationDialogContext::UpdateEnterBtnUI() {
    if (_enterBtnContext == nullptr) return;
    if (_enterBtnCountdown != nullptr && _enterBtnCountdown->currentCountdown > 0)
        _enterBtnContext->EnterCooldownStartedHandler();
    else
        _enterBtnContext->EnterCooldownFinishedHandler();
}

void WZStationDialogContext::EnterCooldownStartedHandler() {
    if (_enterBtnContext != nullptr) _enterBtnContext->EnterCooldownStartedHandler();
}

void WZStationDialogContext::EnterCooldownFinishedHandler() {
    if (_enterBtnContext != nullptr) _enterBtnContext->EnterCooldownFinishedHandler();
}

// Entries whose text object is not set are skipped, so a view template may leave some of them out.
void WZStationDialogContext::UpdateLocalization() {
    for (const LocalizedText& entry : localizedTexts)
        if (entry.text != nullptr) entry.text->SetText(GetTranslation(entry.key));
}

// ---- Going in ----

void WZStationDialogContext::OnEnterButtonClick() {
    OnEnterClick.Raise();
    if (wzStationPanel != nullptr) wzStationPanel->SetActive(true);
    // One value feeds both the countdown and the fill tween, so the image runs from 1 to 0 over
    // the same stay that the countdown measures.
    const float stay = _settings != nullptr ? static_cast<float>(_settings->stationStayDuration) : 10.0f;
    if (_countdown != nullptr) _countdown->StartCountdown(static_cast<long>(stay));
    if (_countdownFill != nullptr) {
        _countdownFill->SetFillAmount(1);
        // A tween left from an earlier entry would go on writing the same fill amount and fight
        // with the new one.
        if (_fillTween) _fillTween->Kill();
        // The tween reads and writes through a Ref, since the image may disappear while the tween
        // is still running.
        Engine::Ref<Engine::UI::Image> fill(_countdownFill);
        auto tween = Tweening::To<float>(
            [fill] { return fill.Get() != nullptr ? fill.Get()->fillAmount() : 0.0f; },
            [fill](const float& v) {
                if (Engine::UI::Image* image = fill.Get()) image->SetFillAmount(v);
            },
            0.0f, stay);
        tween->SetEase(Tweening::Ease::Linear);
        tween->SetLink(_countdownFill);
        _fillTween = tween;
    }
    WZStationsController* stations = Stations();
    WZStation* station = stations != nullptr ? stations->CurrentStation() : nullptr;
    // Without a station the list is empty, and the call then only clears the old tiles.
    SetWzStationItems(station != nullptr ? station->wzStationSlots : std::vector<std::shared_ptr<WZStationSlot>>{});
    UpdateKarts();
    // Recorded before any choice is made, because SwitchKart hands this weapon, its charges and
    // the booster to the new kart. A missing weapon or booster is stored as None, which SwitchKart
    // reads as nothing to carry over.
    if (Kart* kart = MyKart()) {
        _kartState.weapon = kart->Weapon != nullptr ? kart->Weapon->Type : PowerupType::None;
        _kartState.booster = kart->Booster != nullptr ? kart->Booster->Type : PowerupType::None;
        _kartState.charges = kart->Weapon != nullptr ? kart->Weapon->Charges() : 0;
        _kartState.health = kart->Health != nullptr ? kart->Health->CurrentValue() : 0;
        _kartState.kartName = kart->KartName();
    }
    if (auto* sounds = OptionalService<SoundManager>()) {
        auto parameters = std::make_shared<SoundParameters>();
        parameters->DropOldSound = true;
        if (const SoundSettings* settings = sounds->Settings()) parameters->Priority = settings->priorities.ambientPriority;
        sounds->PlaySound(SoundType::EnteringWZStation, parameters);
    }
    // The token check keeps one subscription per dialog; a second enter would otherwise report the
    // same visit twice.
    if (auto* analytics = OptionalService<AnalyticsManager>(); analytics != nullptr && _analyticsToken == 0) {
        _analyticsToken = OnWZStationViseted.Subscribe(
            [analytics](bool respawn, const std::string& item, const std::string& kart) {
                analytics->WzStationVisited(respawn, item, kart);
            });
    }
}

// Each tile is unsubscribed before its game object is destroyed, so it no longer listens while it
// is being torn down. The repair tile may be absent, hence the null check in the helper.
void WZStationDialogContext::ClearTiles() {
    auto drop = [](const std::shared_ptr<WZStationItem>& item) {
        if (!item) return;
        item->UnSubscribe();
        if (Engine::GameObject* tile = item->SelfObject()) Engine::Object::Destroy(tile);
    };
    drop(_healFullHpItem);
    for (const auto& item : _weaponItems) drop(item);
    for (const auto& item : _boosterItems) drop(item);
    _healFullHpItem.reset();
    _weaponItems.clear();
    _boosterItems.clear();
}

// The heal flag is fixed when the tile is registered and decides which bought handler runs.
// Selecting a tile of either kind goes to UnSelectNewKart, and all tiles join one toggle group.
void WZStationDialogContext::RegisterItem(const std::shared_ptr<WZStationItem>& item, bool heal) {
    std::weak_ptr<int> alive = _alive;
    item->OnBought.Subscribe([this, alive, heal](WZStationItem* bought) {
        if (alive.expired()) return;
        if (heal)
            OnHealItemBoughtHandler(bought);
        else
            OnItemBoughtHandler(bought);
    });
    item->OnSelected.Subscribe([this, alive] {
        if (!alive.expired()) UnSelectNewKart();
    });
    item->SetToggleGroup(_itemsToggleGroupParent);
}

// A damaged kart is offered a repair in the first slot when the station has no repair kit of
// its own; a station's repair kit is always a repair. A respawn offers no repair: that slot
// shows, on this peer only, another item.
void WZStationDialogContext::SetWzStationItems(const std::vector<std::shared_ptr<WZStationSlot>>& slots) {
    // Starting from nothing also resets _healFullHpItem, which the loop below uses to know whether
    // this pass has already made a repair tile.
    ClearTiles();
    Engine::Transform* parent = _itemsToggleGroupParent != nullptr ? _itemsToggleGroupParent->transform() : nullptr;
    auto* parentRect = parent != nullptr ? dynamic_cast<Engine::RectTransform*>(parent) : nullptr;
    const float tileHeight = parentRect != nullptr ? parentRect->sizeDelta.y : 0.0f;
    const auto* data = Static();
    const auto* stationData = data != nullptr ? &data->wzStationData : nullptr;
    // Needs a pass of its own, because the decision for the first slot depends on the slots after
    // it.
    bool hasRepairSlot = false;
    for (const auto& slot : slots)
        if (slot && slot->ItemId() == static_cast<int>(PowerupType::RepairKit)) hasRepairSlot = true;
    Kart* kart = MyKart();
    const bool damaged = kart != nullptr && kart->Health != nullptr && kart->Health->CurrentValue() < kart->Health->MaxValue();
    WZStationsController* stations = Stations();
    WZStation* station = stations != nullptr ? stations->CurrentStation() : nullptr;

    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::shared_ptr<WZStationSlot>& slot = slots[i];
        // A skipped slot still counts in i, so backgrounds and check mark positions follow the
        // place in the station's list.
        if (!slot) continue;
        Engine::GameObject* tile = Engine::UI::ViewTemplates::Instantiate(itemTemplate, parent);
        if (tile == nullptr) continue;
        // Two ways lead to a repair. With 40 of 100 health and the slots Nitro and RepairKit,
        // hasRepairSlot is true, so slot 0 stays Nitro and slot 1 becomes the repair. If no slot
        // holds a kit, the damaged kart gets the repair in slot 0 in place of that slot's item.
        const bool repair = (!hasRepairSlot && i == 0 && damaged) ||
                            (!_healFullHpItem && slot->ItemId() == static_cast<int>(PowerupType::RepairKit));
        if (repair && !_isRespawning) {
            auto item = std::make_shared<WZStationItem>(tile, slot, tileHeight);
            item->SetTitle(GetTranslation("gameplay_wz_shop_full_repair"), false);
            RegisterItem(item, true);
            // Kept apart from the weapon and booster lists, so SwitchKart does not take a repair
            // for a new weapon or booster and OnItemBoughtHandler does not hide it.
            _healFullHpItem = item;
            continue;
        }
        // Has to happen before the tile is built and the type is read, since both use the slot and
        // should see the replacement. It also applies to slot 0 of a damaged kart when no slot
        // holds a kit. Without a station the slot keeps its item.
        if (repair && _isRespawning && station != nullptr)
            slot->SetItemId(static_cast<int>(station->GetSingleRandomItemExcept({PowerupType::RepairKit})));
        auto item = std::make_shared<WZStationItem>(tile, slot, tileHeight);
        const auto type = static_cast<PowerupType>(slot->ItemId());
        item->SetType(slot->ItemId());
        const auto* icon = stationData != nullptr ? stationData->FindIcon(type) : nullptr;
        if (icon != nullptr)
            item->SetIcon(icon->icon);
        else
            Engine::Debug::LogWarning("Missing " + PowerupName(type) +
                                      " item in WZStationSettingsContainer (Static Data)");
        // Backgrounds alternate by slot: 0 and 2 take the first image, 1 and 3 the second.
        if (stationData != nullptr) item->SetBG(i % 2 == 0 ? stationData->backgroundImage1 : stationData->backgroundImage2);
        item->SetCheckMarkPos(static_cast<int>(i));
        item->SetTitle(icon != nullptr ? (_localizationManager != nullptr ? _localizationManager->GetTranslation(type)
                                                                          : PowerupName(type))
                                       : std::string("???"),
                       icon != nullptr);
        // The list chosen next matters on leaving: every selected booster is handed to the caster,
        // but only the first selected weapon.
        RegisterItem(item, false);
        (IsWeapon(type) ? _weaponItems : _boosterItems).push_back(item);
    }
}

// The squad's bought favourites; in the lives mode the ones that have not died come first and
// the rest stay on show, disabled.
void WZStationDialogContext::UpdateKarts() {
    // The card objects are destroyed while the cards can still name them; clearing the list first
    // would lose track of them.
    for (const auto& card : _karts)
        if (Engine::GameObject* object = card->SelfObject()) Engine::Object::Destroy(object);
    _karts.clear();
    auto* dataManager = OptionalService<DataManager>();
    ::Model::User* user = dataManager != nullptr ? dataManager->CurrentUser() : nullptr;
    std::vector<Enumerators::KartId> candidates;
    if (user != nullptr)
        for (const auto& record : user->KartsDataContainer().Karts)
            if (record && record->favourite && record->bought) candidates.push_back(record->id);
    if (candidates.empty()) {
        if (_kartsTitleText != nullptr) _kartsTitleText->SetText(NoFavouriteKartsText);
        if (_kartsScroll != nullptr) _kartsScroll->gameObject()->SetActive(false);
        return;
    }
    // user is not null here: candidates can only be filled from a user, and the empty case has
    // returned above.
    const int slots = user->NumberOfStationKartSlots;
    Kart* kart = MyKart();
    std::vector<Enumerators::KartId> list;
    std::size_t enabled = 0;
    KartManager* karts = Marvane::Karts();
    auto* lives = karts != nullptr ? dynamic_cast<DeathControllerImmortal*>(karts->DeathController()) : nullptr;
    if (lives != nullptr) {
        // The used karts fill slots first and favourites are put in front of them. With 4 slots,
        // used {A} and favourites {B, C}, the list grows to {B, A} and then {C, B, A}, with
        // enabled at 2. With 2 slots it stops at {B, A}.
        list = lives->UsedKarts;
        for (Enumerators::KartId id : candidates) {
            if (std::find(lives->UsedKarts.begin(), lives->UsedKarts.end(), id) != lives->UsedKarts.end()) continue;
            if (static_cast<int>(list.size()) >= slots) break;
            list.insert(list.begin(), id);
            ++enabled;
        }
        Engine::Debug::Log("Remaining Kart slots: " + std::to_string(slots) + ", favourites: " +
                           std::to_string(list.size()) + ", used: " + std::to_string(lives->UsedKarts.size()));
    } else {
        // The driven kart comes first even when it is no favourite, and removing it beforehand
        // avoids a second card. Favourites {B, C} become {C, B} when driving C, and {D, B, C} when
        // driving D.
        list = candidates;
        if (kart != nullptr) {
            list.erase(std::remove(list.begin(), list.end(), kart->KartId), list.end());
            list.insert(list.begin(), kart->KartId);
        }
        enabled = list.size();
    }
    Engine::Transform* content = nullptr;
    if (_kartsScroll != nullptr)
        content = _kartsScroll->content != nullptr ? static_cast<Engine::Transform*>(_kartsScroll->content)
                                                   : _kartsScroll->transform();
    const auto* data = Static();
    const std::string material = data != nullptr ? data->KartsData().KartCardSettings().blockedMaterial : std::string();
    // A negative slot count is raised to 0 before the cast; as an unsigned number, -1 would turn
    // into a huge limit and every kart would get a card.
    const std::size_t count = std::min(list.size(), static_cast<std::size_t>(std::max(slots, 0)));
    std::weak_ptr<int> alive = _alive;
    for (std::size_t i = 0; i < count; ++i) {
        Engine::GameObject* object = Engine::UI::ViewTemplates::Instantiate(kartTemplate, content);
        if (object == nullptr) continue;
        auto card = std::make_unique<WZStationKart>(object, material);
        const Enumerators::KartId id = list[i];
        // Skin 0 is used when the user has no record of the kart. If no skin in the static data
        // has the id, the icon stays unset.
        int skinId = 0;
        if (auto* record = user->KartsDataContainer().Find(id))
            skinId = record->skinData.CurrentKartSkin().id;
        else
            Engine::Debug::LogWarning("Skin for this kart " + std::string(Enumerators::EnumName(id)) + " is null, so take 1-st");
        Engine::UI::SpriteRef icon;
        // Stays null when the static data is missing or does not know the kart, and is passed to
        // the card like that.
        const auto* rarity = static_cast<const ::Model::StaticDatas::KartRarityItem*>(nullptr);
        if (data != nullptr)
            if (const auto* kartData = data->KartsData().Get(id)) {
                for (const auto& skin : kartData->skins)
                    if (skin.id == skinId) icon = skin.sprite;
                rarity = data->KartsData().KartCardSettings().GetRaritySettings(kartData->rarity);
            }
        card->Init(id, icon);
        // Frames alternate along the row: even positions take the up pair, odd ones the down pair.
        const bool up = i % 2 == 0;
        card->UpdateBorder(up ? _kartFrameUp : _kartFrameDown, up ? _kartFrameFillUp : _kartFrameFillDown, rarity);
        card->OnSelected.Subscribe([this, alive](WZStationKart* pressed) {
            if (!alive.expired()) OnKartSelectedHandler(pressed);
        });
        // The first enabled entries of the list are the karts still available, so the position
        // alone tells which cards are used up.
        if (lives != nullptr && i >= enabled) card->SetDisabled(true);
        _karts.push_back(std::move(card));
    }
    // One card starts out selected: the driven kart's, unless that is missing or disabled, else
    // the first. In the lives mode a driven kart that is used up therefore leaves another card
    // preselected, and leaving without a further click counts as choosing that kart.
    WZStationKart* selected = nullptr;
    for (const auto& card : _karts)
        if (kart != nullptr && card->Id == kart->KartId && !card->IsDisabled) selected = card.get();
    if (selected == nullptr && !_karts.empty()) selected = _karts.front().get();
    for (const auto& card : _karts) card->SetSelected(card.get() == selected);
}

// The first match ends the search, and a slot number without a tile changes nothing.
void WZStationDialogContext::UpdateCooldownOnItems(int slotNumber) {
    if (_healFullHpItem && _healFullHpItem->SlotNumber() == slotNumber) {
        _healFullHpItem->SetCooldownOnItem();
        return;
    }
    for (const auto* list : {&_weaponItems, &_boosterItems})
        for (const auto& item : *list)
            if (item->SlotNumber() == slotNumber) {
                item->SetCooldownOnItem();
                return;
            }
}

// ---- Choosing ----

void WZStationDialogContext::OnKartSelectedHandler(WZStationKart* card) {
    // Sets every card, not just the pressed one, so the cards behave like radio buttons.
    for (const auto& other : _karts) other->SetSelected(other.get() == card);
    // Outside a respawn any pressed card clears the item choice, even the card of the kart already
    // driven. In a respawn the two choices stand side by side.
    if (!_isRespawning) UnSelectAllItems();
}

// Outside a respawn an item and a switch exclude each other: an item brings the card back to
// the kart the player drives.
void WZStationDialogContext::UnSelectNewKart() {
    if (_isRespawning) return;
    Kart* kart = MyKart();
    if (kart == nullptr) return;
    WZStationKart* own = nullptr;
    for (const auto& card : _karts)
        if (card->Id == kart->KartId) own = card.get();
    // When the driven kart has no card there is nothing to go back to, and the present selection
    // stays.
    if (own == nullptr || own->IsSelected) return;
    for (const auto& card : _karts) card->SetSelected(card.get() == own);
}

void WZStationDialogContext::UnSelectAllItems() {
    auto off = [](const std::shared_ptr<WZStationItem>& item) {
        if (item && item->BuyToggle() != nullptr) item->BuyToggle()->SetIsOn(false);
    };
    off(_healFullHpItem);
    for (const auto& item : _weaponItems) off(item);
    for (const auto& item : _boosterItems) off(item);
}

// Hides the other tiles of the bought item's own list only, so buying a weapon leaves the boosters
// visible. If several purchases are reported, the last one decides _selectedItemId.
void WZStationDialogContext::OnItemBoughtHandler(WZStationItem* item) {
    for (const auto* list : {&_weaponItems, &_boosterItems}) {
        bool inList = false;
        for (const auto& other : *list) inList = inList || other.get() == item;
        if (!inList) continue;
        for (const auto& other : *list)
            if (other.get() != item)
                if (Engine::GameObject* tile = other->SelfObject()) tile->SetActive(false);
    }
    _selectedItemId = PowerupName(item->Type);
}

void WZStationDialogContext::OnHealItemBoughtHandler(WZStationItem*) {
    // Asks for the whole MaximumHealth stat and not for the missing part, so the request is the
    // same at any level of damage.
    if (Kart* kart = MyKart(); kart != nullptr && kart->Health != nullptr)
        kart->Health->Heal(kart->Stat(VehicleStat::MaximumHealth));
    _selectedItemId = "FullHP";
}

// ---- Leaving ----

int WZStationDialogContext::LeaveCooldown() const { return LeaveCooldown(IsTutorial(), CurrentObjective()); }

int WZStationDialogContext::LeaveCooldown(bool tutorial, const Objective* objective) {
    // Tested before the objective, so a tutorial that runs a stay objective still gets the
    // tutorial's value.
    if (tutorial) return kTutorialLeaveCooldown;
    if (objective != nullptr && objective->type == Enumerators::ObjectiveType::StayInZone) {
        const ObjectiveZonesSettings* zones = ObjectiveZonesSettings::Instance();
        // 30 stands in when the zone settings are not available.
        return zones != nullptr ? zones->stayInZoneTimeframe : 30;
    }
    return -1;
}

// Without a kart of one's own any selected card counts as a new kart, since there is nothing to
// compare it with.
bool WZStationDialogContext::CheckNewKartIsSelected() const {
    Kart* kart = MyKart();
    for (const auto& card : _karts)
        if (card->IsSelected && (kart == nullptr || card->Id != kart->KartId)) return true;
    return false;
}

void WZStationDialogContext::SwitchKart() {
    if (!CheckNewKartIsSelected()) return;
    WZStationKart* selected = nullptr;
    for (const auto& card : _karts)
        if (card->IsSelected) selected = card.get();
    KartManager* karts = Marvane::Karts();
    if (selected == nullptr || karts == nullptr) return;
    // The second argument is the name recorded on entering, thus the kart being left.
    karts->SwitchMyKart(selected->Id, _kartState.kartName);
    _selectedKartId = std::string(Enumerators::EnumName(selected->Id));
    // Fetched again after the switch, because the loadout must go to the kart the manager holds
    // now.
    Kart* kart = karts->MyKart();
    if (kart == nullptr) return;
    // The old loadout is carried over only where nothing new was chosen. In a respawn with a
    // weapon tile selected, the old weapon is dropped and the old booster still moves along.
    // Outside a respawn, choosing a card clears the tiles, so both move.
    bool weaponBought = false, boosterBought = false;
    for (const auto& item : _weaponItems) weaponBought = weaponBought || item->IsSelect;
    for (const auto& item : _boosterItems) boosterBought = boosterBought || item->IsSelect;
    // A weapon with no charges left is not carried over.
    if (!weaponBought && _kartState.weapon != PowerupType::None && _kartState.charges > 0 && kart->Weapon != nullptr)
        kart->Weapon->Give(_kartState.weapon, _kartState.charges, {});
    if (!boosterBought && _kartState.booster != PowerupType::None) {
        // The booster is given a frame later, and the kart may be gone by then; the Ref and the
        // null checks cover that.
        Engine::Ref<Kart> target(kart);
        const PowerupType booster = _kartState.booster;
        Utilities::DoActionNextFrame([target, booster] {
            if (Kart* k = target.Get(); k != nullptr && k->Booster != nullptr) k->Booster->Give(booster);
        });
    }
}

// The selection is collected in full before the first Buy, so nothing a purchase changes on the
// tiles can alter the sets handed out below.
void WZStationDialogContext::CheckSelectedItems() {
    std::vector<WZStationItem*> weapons, boosters;
    for (const auto& item : _weaponItems)
        if (item->IsSelect) weapons.push_back(item.get());
    for (const auto& item : _boosterItems)
        if (item->IsSelect) boosters.push_back(item.get());
    for (WZStationItem* item : weapons) item->Buy();
    for (WZStationItem* item : boosters) item->Buy();
    if (_healFullHpItem && _healFullHpItem->IsSelect) _healFullHpItem->Buy();
    // Selected out of offered, so one of three boosters reads "1/3". The repair tile is not part
    // of the count.
    const std::string boosterCount = std::to_string(boosters.size()) + "/" + std::to_string(_boosterItems.size());
    Engine::Debug::Log("Bought boosters: " + boosterCount);
    Engine::Debug::Log("Applying Bought boosters: " + boosterCount);
    Kart* kart = MyKart();
    auto* items = TarnwellKartPhysics::ItemManager::Instance();
    // Taken from the kart held after SwitchKart. Without a caster or an item manager the method
    // ends here: nothing is given and no weapon cooldown starts.
    TarnwellKartPhysics::ItemCaster* caster =
        kart != nullptr && kart->Weapon != nullptr ? kart->Weapon->Caster() : nullptr;
    if (caster == nullptr || items == nullptr) return;
    for (WZStationItem* item : boosters)
        if (auto* given = items->GetItem(item->Type)) caster->GiveItem(given, 1, true);
    if (weapons.empty()) return;
    // Tile order decides: of several selected weapons the first slot's is given.
    WZStationItem* weapon = weapons.front();
    Engine::Debug::Log("Bought weapons: " + std::to_string(weapons.size()) + "/" + std::to_string(_weaponItems.size()) +
                       " -> " + PowerupName(weapon->Type));
    if (auto* given = items->GetItem(weapon->Type)) {
        // PizzaShield is given with a count of 1; other weapons get 100 and the opposite flag.
        const bool shield = weapon->Type == PowerupType::PizzaShield;
        caster->GiveItem(given, shield ? 1 : 100, !shield);
    }
    // Reached only when a weapon was selected; a visit for boosters or a repair starts no cooldown
    // here. The Weapon pointer is known to be set, as the caster came from it.
    const float invincibility = _settings != nullptr ? static_cast<float>(_settings->invincibilityDuration) : 5.0f;
    kart->Weapon->StartCooldown(invincibility);
}

void WZStationDialogContext::UnSubscribeItems() {
    if (_healFullHpItem) _healFullHpItem->UnSubscribe();
    for (const auto& item : _weaponItems) item->UnSubscribe();
    for (const auto& item : _boosterItems) item->UnSubscribe();
}

// The choices apply only here: a dialog closed any other way leaves everything as it was.
void WZStationDialogContext::OnBackClickHandler() {
    // The back button and the end of the stay can both arrive. The flag lets the first one
    // through, so the switch, the purchases and the event happen once.
    if (_left) return;
    _left = true;
    SwitchKart();
    CheckSelectedItems();
    // Raised after both steps above, because they fill in the two ids; an id that is still empty
    // reports that nothing was taken or switched.
    OnWZStationViseted.Raise(_isRespawning, _selectedItemId, _selectedKartId);
    const int cooldown = LeaveCooldown();
    UnSubscribeItems();
    if (wzStationPanel != nullptr) wzStationPanel->SetActive(false);
    // The handover comes last, so the dialog does no further work once the controller has taken
    // over.
    if (WZStationsController* stations = Stations()) stations->LeaveStation(cooldown);
}

// ---- Tutorial ----

void WZStationDialogContext::SetupTutorial() {
    // The tutorial shows the entrance as open and ready whatever the objective says. _entryOpen is
    // not changed, and a later objective start sets the button and the notice again.
    if (_fillTween) _fillTween->Kill();
    _fillTween.reset();
    if (_closedNotification != nullptr) _closedNotification->SetActive(false);
    if (Engine::UI::Button* enter = EnterBtn()) enter->gameObject()->SetActive(true);
    if (_enterBtnContext != nullptr) _enterBtnContext->EnterCooldownFinishedHandler();
}

void WZStationDialogContext::SetupNitroObject(std::function<void()> callback) {
    if (_fillTween) _fillTween->Kill();
    _fillTween.reset();
    // Keeps the stay from running out while the player is being shown the tile. The fill tween
    // runs on its own and has to be stopped separately, as done above.
    if (_countdown != nullptr) _countdown->SetPauseState(true);
    WZStationItem* nitro = nullptr;
    // Boosters are searched before weapons, and the null test keeps the first match.
    for (const auto* list : {&_boosterItems, &_weaponItems})
        for (const auto& item : *list)
            if (nitro == nullptr && item->Type == PowerupType::Nitro) nitro = item.get();
    if (nitro == nullptr || nitro->SelfObject() == nullptr) {
        Engine::Debug::LogWarning("Can't find nitro booster!!!");
        return;
    }
    Engine::GameObject* tile = nitro->SelfObject();
    // Reuses a highlight that is already on the tile, so a repeated call does not stack a second
    // component.
    auto* highlight = tile->GetComponent<TutorialHighlightObject>();
    if (highlight == nullptr) highlight = tile->AddComponent<TutorialHighlightObject>();
    highlight->SetData(5, TutorialSectionType::Gameplay);
    if (callback) nitro->OnSelected.Subscribe(std::move(callback));
}

void WZStationDialogContext::SetupExitObject(std::function<void()> callback) {
    if (_backButton == nullptr) return;
    auto* highlight = _backButton->gameObject()->GetComponent<TutorialHighlightObject>();
    if (highlight == nullptr) highlight = _backButton->gameObject()->AddComponent<TutorialHighlightObject>();
    highlight->SetData(6, TutorialSectionType::Gameplay);
    // Added beside the handler from InitImpl and not in its place, so the click still leaves the
    // station.
    if (callback) _backButton->onClick.Subscribe(std::move(callback));
}

// ---- Closing ----

void WZStationDialogContext::Unsubscribe() {
    // A countdown that has been destroyed gives a null Ref and is skipped; its events went with
    // it.
    for (auto& [countdown, token] : _countdownTokens)
        if (Countdown* live = countdown.Get()) {
            live->OnStarted.Unsubscribe(token);
            live->OnFinished.Unsubscribe(token);
        }
    _countdownTokens.clear();
    // The controller is looked up again and not remembered, since the match services may be gone
    // before the dialog is. Setting the token to 0 afterwards makes a repeated call harmless.
    if (_objectiveToken != 0)
        if (GameplayManager* gameplay = Gameplay())
            if (ObjectivesController* objectives = gameplay->ObjectivesController())
                objectives->OnObjectiveStarted.Unsubscribe(_objectiveToken);
    _objectiveToken = 0;
    if (_analyticsToken != 0) OnWZStationViseted.Unsubscribe(_analyticsToken);
    _analyticsToken = 0;
}

void WZStationDialogContext::OnDestroy() {
    // Unlike ClearTiles, this lets go of the tiles without destroying their game objects.
    if (_healFullHpItem) _healFullHpItem->UnSubscribe();
    for (const auto& item : _weaponItems) item->UnSubscribe();
    for (const auto& item : _boosterItems) item->UnSubscribe();
    _healFullHpItem.reset();
    _weaponItems.clear();
    _boosterItems.clear();
    _karts.clear();
    // Stopped here so that the tween does not keep running for a dialog that is closing.
    if (_fillTween) _fillTween->Kill();
    _fillTween.reset();
    if (auto* sounds = OptionalService<SoundManager>()) sounds->StopSound(SoundType::EnteringWZStation);
    Unsubscribe();
    // The base class is torn down last, after the dialog has released its own subscriptions and
    // tiles.
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane
