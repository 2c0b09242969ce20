/*
 * Holds the display values of one kart card and derives them from the player's record of that
 * kart. Update is the centre: it works out the state, lets the factory create a behaviour for it,
 * copies the resulting view into the bound properties, adjusts a few of them and raises OnUpdate
 * last. The constructor runs it once, so a new card is already filled in.
 * UpdatePositionRelativeViewData is the lighter path for a changed place in the list. Clicks leave
 * the card through the callbacks in its setup, and the squad button runs its command before
 * reporting.
 */
#include "garage/KartCartItemContext.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/model/User.h"
#include "garage/BaseKartCardBehaviour.h"
#include "garage/KartCardUpgraderContext.h"
#include "platform/engine/Log.h"
#include "progression/PerksManager.h"

namespace Marvane::Contexts {

namespace {
// "#cccccc", opaque: the frame of the previewed card.
constexpr Engine::Color PreviewedFrameColor{204.0f / 255.0f, 204.0f / 255.0f, 204.0f / 255.0f, 1};
}  // namespace

KartCartItemContext::KartCartItemContext(KartCardSetup setup)
    : _setup(std::move(setup)), _perksManager(OptionalService<PerksManager>()) {
    Update(false);
}

KartCartItemContext::~KartCartItemContext() = default;

void KartCartItemContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseCardItemContext::DeclareProperties(t);
    using T = KartCartItemContext;
    t.Add("Id", this, &T::Id);
    t.Add("IsShowSquadButton", this, &T::IsShowSquadButton);
    t.Add("KartImage", this, &T::KartImage);
    t.Add("KartImageMaterial", this, &T::KartImageMaterial);
    t.Add("PlatformImage", this, &T::PlatformImage);
    t.Add("IsSelectedImage", this, &T::IsSelectedImage);
    t.Add("FrameColor", this, &T::FrameColor);
    t.Add("FrameImage", this, &T::FrameImage);
    t.Add("PriceLabel", this, &T::PriceLabel);
    t.Add("SquadLabel", this, &T::SquadLabel);
    t.Add("PriceImage", this, &T::PriceImage);
    t.Add("PriceBackgroundImage", this, &T::PriceBackgroundImage);
    t.Add("SquadBackgroundImage", this, &T::SquadBackgroundImage);
    t.Add("IsShowFillBar", this, &T::IsShowFillBar);
    t.Add("FilledPercent", this, &T::FilledPercent);
    t.Add("IsShowLevelBar", this, &T::IsShowLevelBar);
    t.Add("BackgroundImage", this, &T::BackgroundImage);
}

// Generates the plain setters. The field is written before the change is announced, so a listener
// that reads the getter gets the new value. Equal values are not filtered out: each call notifies.
#define MARVANE_CARD_SETTER(Name, Type, field)             \
    void KartCartItemContext::Set##Name(Type value) {      \
        field = value;                                     \
        OnPropertyChanged(this, &KartCartItemContext::Name); \
    }
MARVANE_CARD_SETTER(Id, Enumerators::KartId, _id)
MARVANE_CARD_SETTER(IsShowSquadButton, bool, _isShowSquadButton)
MARVANE_CARD_SETTER(KartImage, const Engine::UI::SpriteRef&, _kartImage)
MARVANE_CARD_SETTER(KartImageMaterial, const std::string&, _kartImageMaterial)
MARVANE_CARD_SETTER(PlatformImage, const Engine::UI::SpriteRef&, _platformImage)
MARVANE_CARD_SETTER(IsSelectedImage, const Engine::UI::SpriteRef&, _isSelectedImage)
MARVANE_CARD_SETTER(FrameColor, Engine::Color, _frameColor)
MARVANE_CARD_SETTER(FrameImage, const Engine::UI::SpriteRef&, _frameImage)
MARVANE_CARD_SETTER(SquadLabel, const std::string&, _squadLabel)
MARVANE_CARD_SETTER(PriceImage, const Engine::UI::SpriteRef&, _priceImage)
MARVANE_CARD_SETTER(PriceBackgroundImage, const Engine::UI::SpriteRef&, _priceBackgroundImage)
MARVANE_CARD_SETTER(SquadBackgroundImage, const Engine::UI::SpriteRef&, _squadBackgroundImage)
MARVANE_CARD_SETTER(IsShowFillBar, bool, _isShowFillBar)
MARVANE_CARD_SETTER(FilledPercent, float, _filledPercent)
MARVANE_CARD_SETTER(IsShowLevelBar, bool, _isShowLevelBar)
MARVANE_CARD_SETTER(BackgroundImage, const Engine::UI::SpriteRef&, _backgroundImage)
#undef MARVANE_CARD_SETTER

void KartCartItemContext::SetPriceLabel(std::optional<std::string> value) {
    _priceLabel = std::move(value);
    OnPropertyChanged(this, &KartCartItemContext::PriceLabel);
}

::Model::User* KartCartItemContext::CurrentUser() const { return _dataManager ? _dataManager->CurrentUser() : nullptr; }

// Without static data a fixed id stands in, so the card still has an id to look up a record with.
Enumerators::KartId KartCartItemContext::KartId() const {
    return _setup.KartStaticData ? _setup.KartStaticData->id : Enumerators::KartId::SportKart1;
}

::Model::UserKartData& KartCartItemContext::UserKartData() const {
    ::Model::User* user = CurrentUser();
    // This is a reference to the user's own record, so changes made through it are seen by
    // everyone who reads that record.
    if (user) return user->KartsDataContainer().Get(KartId());
    static ::Model::UserKartData none;  // only without a player mirror (tools)
    none = ::Model::UserKartData(KartId());
    return none;
}

int KartCartItemContext::SkinId() const {
    // A skin fixed in the setup takes precedence over the one the player has chosen.
    if (_setup.SkinId) return *_setup.SkinId;
    return UserKartData().skinData.CurrentKartSkin().id;
}

// The checks run in a fixed order and the first that applies decides: ownership, missing static
// data, level, availability, parts, then money. A kart lacking both level and parts is therefore
// reported as CannotUnlockByLevel.
KartCardStateId KartCartItemContext::GetState(::Model::User& user, const ::Model::UserKartData& userKart) const {
    // Selected covers both the kart in use and any other squad kart; Open is an owned kart that is
    // neither.
    if (userKart.bought) return (userKart.selected || userKart.favourite) ? KartCardStateId::Selected : KartCardStateId::Open;
    const auto* kart = _setup.KartStaticData;
    if (kart == nullptr) return KartCardStateId::NotAllowToBuy;
    // Reaching the level is enough: with an unlock level of 5, index 4 is refused and 5 goes on to
    // the next check. The parts check below treats its limit the same way.
    if (user.ProgressContainer().GetCurrentLevelIndex() < kart->unlockLevel) return KartCardStateId::CannotUnlockByLevel;
    if (!kart->availableToPurchase) return KartCardStateId::NotAllowToBuy;
    if (userKart.partsCount < kart->unlockPriceParts) return KartCardStateId::CannotUnlock;
    // The assembly is charged at the one soft-currency price, whatever the kart's catalogue price.
    const int price = _perksManager ? _perksManager->AssemblePriceSC() : 0;
    // A balance equal to the price suffices: at a price of 100, 100 coins give CanBuy and 99 give
    // CannotBuy.
    return user.GameResourceContainer().GetCount(Enumerators::GameResourceId::SoftCurrency) >= price
               ? KartCardStateId::CanBuy
               : KartCardStateId::CannotBuy;
}

// The skin the record names should be among the kart's skins; when it is not, the first skin
// stands in and the mismatch is logged once per card.
Engine::UI::SpriteRef KartCartItemContext::SkinSprite() {
    const auto* kart = _setup.KartStaticData;
    if (kart == nullptr || kart->skins.empty()) return nullptr;
    const int skin = SkinId();
    for (const auto& record : kart->skins)
        if (record.id == skin) return record.sprite;
    if (!_loggedMissingSkin) {
        _loggedMissingSkin = true;
        Engine::Debug::LogWarning("Kart " + std::string(Enumerators::EnumName(kart->id)) + " has no skin " +
                                  std::to_string(skin) + "; its card shows the first skin");
    }
    return kart->skins.front().sprite;
}

void KartCartItemContext::Update(bool isPreviewed) {
    ::Model::User* user = CurrentUser();
    _isPreviewed = isPreviewed;
    ::Model::UserKartData& userKart = UserKartData();
    // Must come before the behaviour is created, as the factory chooses by this state. Without a
    // user the card keeps the state it had.
    if (user) stateId = GetState(*user, userKart);
    auto behaviour = KartCardBehaviourFactory::Create(stateId, userKart, _setup, isPreviewed, _localizationManager);
    const KartCardViewSetup view = behaviour->GetSetup();

    SetId(KartId());
    SetIsSelected(view.IsSelected);
    SetIsLocked(view.IsLocked);
    IsOpen = view.IsOpen;
    // A first value from the preview and ownership alone; UpdateSquadButton below refines it for a
    // previewed card in state Open or Selected.
    SetIsShowSquadButton(isPreviewed && IsOpen);
    SetIsShowFillBar(view.IsShowFillBar);
    // With the bar hidden, the last percentage simply stays in place.
    if (view.IsShowFillBar) SetFilledPercent(view.FilledPercent);
    SetIsShowLevelBar(view.IsShowLevelBar);
    SetPlatformImage(behaviour->GetRarityPlatformImage());
    SetPriceImage(view.PriceImage);
    SetPriceBackgroundImage(view.PriceBackgroundImage);
    SetKartImageMaterial(view.KartImageMaterial);
    SetPriceLabel(view.PriceLabel);
    SetBackgroundImage(view.BackgroundImage);
    SetFrameImage(behaviour->GetFrameImage());
    SetFrameColor(behaviour->GetRarityColor());
    // Reads the flag set from the view a few lines above, so it cannot move before SetIsSelected.
    if (IsSelected() && _setup.Settings) SetIsSelectedImage(isPreviewed ? _setup.Settings->starImage1 : _setup.Settings->starImage2);
    SetKartImage(SkinSprite());
    if (isPreviewed) {
        // Replaces the rarity colour set above, so it has to follow that call.
        SetFrameColor(PreviewedFrameColor);
        if (stateId == KartCardStateId::Open || stateId == KartCardStateId::Selected) UpdateSquadButton();
    }
    // The view's price label is overridden here: an affordable or unaffordable assembly shows the
    // same price that GetState compares with, and an open kart shows an empty label. Other states
    // keep the label from the view.
    if (stateId == KartCardStateId::CanBuy || stateId == KartCardStateId::CannotBuy)
        SetPriceLabel(std::to_string(_perksManager ? _perksManager->AssemblePriceSC() : 0));
    else if (stateId == KartCardStateId::Open)
        SetPriceLabel(std::string());
    // Raised last, so listeners such as the perk bar read a card whose values are all up to date.
    OnUpdate.Raise();
}

int KartCartItemContext::SquadCount(::Model::User& user) {
    int count = 0;
    for (const auto& kart : user.KartsDataContainer().Karts)
        if (kart && kart->bought && kart->favourite) ++count;
    return count;
}

// Adding is offered while a place is free: with five places, a squad of four allows it and a squad
// of five does not. Removing needs more than one squad kart, so the button cannot empty the squad.
bool KartCartItemContext::SquadButtonOffered() const {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return false;
    const int squad = SquadCount(*user);
    return (stateId == KartCardStateId::Open && squad < user->NumberOfStationKartSlots) ||
           (stateId == KartCardStateId::Selected && squad > 1);
}

void KartCartItemContext::UpdateSquadButton() {
    if (!SquadButtonOffered()) {
        SetIsShowSquadButton(false);
        return;
    }
    SetIsShowSquadButton(true);
    const bool remove = stateId == KartCardStateId::Selected;
    const std::string key = remove ? "garage_buttons_remove" : "garage_buttons_add";
    // Without a localization manager the key itself is shown as the label.
    SetSquadLabel(_localizationManager ? _localizationManager->GetTranslation(key) : key);
    if (_setup.Settings) SetSquadBackgroundImage(remove ? _setup.Settings->buttonImageRemove : _setup.Settings->buttonImageAdd);
}

void KartCartItemContext::OnSquadButtonClicked() {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    // Read before the command runs, because a data change it causes may refresh the card and alter
    // stateId; the callback must still report the action that was asked for.
    const bool add = stateId == KartCardStateId::Open;
    ::Model::Commands::UserCommands::KartFavouriteCommand(*user, KartId(), add, -1, true, false).Execute();
    if (_setup.OnSquadButtonClicked) _setup.OnSquadButtonClicked(this, add);
}

void KartCartItemContext::OnClicked() {
    if (_setup.OnClicked) _setup.OnClicked(this);
}

void KartCartItemContext::UpdatePositionRelativeViewData(int index, bool isPreviewed) {
    // Stored before the behaviour is created, since the behaviour receives the setup and with it
    // the new index.
    _setup.Index = index;
    auto behaviour = KartCardBehaviourFactory::Create(stateId, UserKartData(), _setup, isPreviewed, _localizationManager);
    // Only the background and frame are renewed here, using the state from the last Update;
    // OnUpdate is not raised.
    SetBackgroundImage(behaviour->GetSetup().BackgroundImage);
    SetFrameImage(behaviour->GetFrameImage());
}

}  // namespace Marvane::Contexts
