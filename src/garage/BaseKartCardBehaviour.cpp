/*
 * Turns the state of a kart card into the texts, images and flags its view shows. The factory
 * picks one behaviour class for the state, and that class's GetSetup fills a fresh
 * KartCardViewSetup, leaving fields it does not name at their defaults. The shared base supplies
 * the settings, with an empty fallback, and chooses between paired images by the card's index.
 * Behaviours keep references to the kart and setup, so both must stay alive while one is in use.
 */
#include "garage/BaseKartCardBehaviour.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "garage/GarageTexts.h"
#include "platform/engine/Log.h"
#include "progression/PerksManager.h"

namespace Marvane::Contexts {

namespace {

// The object is static because callers keep a reference to it after this returns.
const ::Model::StaticDatas::KartCardSettingObject& EmptySettings() {
    static const ::Model::StaticDatas::KartCardSettingObject empty;
    return empty;
}

using Garage::Translate;
using Garage::Upper;

// Without a PerksManager the price reads "0".
std::string AssemblePriceText() {
    auto* perks = OptionalService<PerksManager>();
    return std::to_string(perks ? perks->AssemblePriceSC() : 0);
}

// Being noreturn, it lets PicksSecond and Create end in a call to it without a return value.
[[noreturn]] void OutOfRange(const std::string& name, int value) {
    const std::string message = "Argument out of range: " + name + " = " + std::to_string(value);
    Engine::Debug::LogError(message);
    throw std::out_of_range(message);
}

}  // namespace

// Lets the other methods read settings without a null check: a setup with no Settings gives
// default-constructed values.
const ::Model::StaticDatas::KartCardSettingObject& BaseKartCardBehaviour::Settings() const {
    return _setup.Settings ? *_setup.Settings : EmptySettings();
}

// EvenNotEven alternates card by card, so index 3 takes the second image. EachThree alternates in
// groups of three: indexes 0 to 2 take the first, 3 to 5 the second, 6 to 8 the first again; index
// 4 gives 4 / 3 = 1, which is odd.
bool BaseKartCardBehaviour::PicksSecond() const {
    switch (_setup.BackgroundStyleId) {
        case KartCardBackgroundStyleId::EvenNotEven: return _setup.Index % 2 != 0;
        case KartCardBackgroundStyleId::EachThree: return (_setup.Index / 3) % 2 != 0;
    }
    // Reached only when the style holds a number that matches no case, such as one cast from an
    // int.
    OutOfRange("BackgroundStyleId", static_cast<int>(_setup.BackgroundStyleId));
}

// For a previewed card both arguments are ignored, so every state shares the same selected
// background there.
Engine::UI::SpriteRef BaseKartCardBehaviour::GetBackgroundImage(const Engine::UI::SpriteRef& inpImage1,
                                                                const Engine::UI::SpriteRef& inpImage2) const {
    const auto& s = Settings();
    const bool second = PicksSecond();
    if (_isPreviewed) return second ? s.backgroundImageSelected2 : s.backgroundImageSelected1;
    return second ? inpImage2 : inpImage1;
}

// Always uses the selected pair, previewed or not; only the index decides which of the two.
Engine::UI::SpriteRef BaseKartCardBehaviour::GetFrameImage() const {
    return PicksSecond() ? Settings().frameImageSelected2 : Settings().frameImageSelected1;
}

// Without static data there is no rarity to look up, so this gives a null sprite, and
// GetRarityColor gives white.
Engine::UI::SpriteRef BaseKartCardBehaviour::GetRarityPlatformImage() const {
    return _setup.KartStaticData ? Settings().GetRarityPodiumSprite(_setup.KartStaticData->rarity) : nullptr;
}

Engine::Color BaseKartCardBehaviour::GetRarityColor() const {
    return _setup.KartStaticData ? Settings().GetRarityColor(_setup.KartStaticData->rarity) : Engine::Color::White();
}

KartCardViewSetup OpenKartCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    v.IsOpen = true;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageOpen1, Settings().backgroundImageOpen2);
    return v;
}

// Differs from the open state only by IsSelected; the background is still the open pair unless the
// card is previewed.
KartCardViewSetup SelectedKartCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    v.IsSelected = true;
    v.IsOpen = true;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageOpen1, Settings().backgroundImageOpen2);
    return v;
}

KartCardViewSetup CanBuyKartCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    v.CanBuy = true;
    v.PriceLabel = AssemblePriceText();
    v.PriceImage = Settings().priceIconSoftCurrency;
    v.PriceBackgroundImage = Settings().priceBackgroundImageCanBuy;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageCanBuy1, Settings().backgroundImageCanBuy2);
    return v;
}

// Shows the same price and icon as the CanBuy state, but with the other price background and
// without setting CanBuy.
KartCardViewSetup CannotBuyKartCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    v.PriceLabel = AssemblePriceText();
    v.PriceImage = Settings().priceIconSoftCurrency;
    v.PriceBackgroundImage = Settings().priceBackgroundImageCannotBuy;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageCannotBuy1, Settings().backgroundImageCannotBuy2);
    return v;
}

// With 15 parts of 60 the label is "15/60" and the fill is 0.25. Both counts are cast to float
// first, since whole-number division would give 0 here.
KartCardViewSetup CannotUnlockKartCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    const int unlock = _setup.KartStaticData ? _setup.KartStaticData->unlockPriceParts : 0;
    v.KartImageMaterial = Settings().blockedMaterial;
    v.PriceLabel = std::to_string(_userKart.partsCount) + "/" + std::to_string(unlock);
    v.PriceImage = Settings().priceIconDetails;
    v.IsShowFillBar = true;
    // A kart that needs no parts never reaches this state; the guard keeps the fill finite.
    v.FilledPercent = unlock > 0 ? static_cast<float>(_userKart.partsCount) / static_cast<float>(unlock) : 1.0f;
    v.IsLocked = false;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageCannotUnlock1, Settings().backgroundImageCannotUnlock2);
    return v;
}

// The label is the translated word, a space and the level; missing static data shows level 0.
KartCardViewSetup CannotUnlockByLevelKartCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    const int level = _setup.KartStaticData ? _setup.KartStaticData->unlockLevel : 0;
    v.KartImageMaterial = Settings().blockedMaterial;
    v.PriceLabel = Translate(_localizationManager, "garage_car_card_level_label") + " " + std::to_string(level);
    v.PriceBackgroundImage = Settings().priceBackgroundImageCannotBuy;
    v.IsLocked = true;
    v.IsShowLevelBar = true;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageCannotUnlock1, Settings().backgroundImageCannotUnlock2);
    return v;
}

// A rewardForSeason of 1 or more shows the season text with its number; 0, also used when static
// data is missing, shows the unavailable text. Upper covers the whole label.
KartCardViewSetup NotAllowToBuyCardBehaviour::GetSetup() const {
    KartCardViewSetup v;
    const int season = _setup.KartStaticData ? _setup.KartStaticData->rewardForSeason : 0;
    v.KartImageMaterial = Settings().blockedMaterial;
    v.PriceLabel = Upper(season >= 1 ? Translate(_localizationManager, "popup_battle_pass_countdown") + " " +
                                           std::to_string(season)
                                     : Translate(_localizationManager, "garage_car_card_unavailable"));
    v.PriceBackgroundImage = Settings().priceBackgroundImageCannotBuy;
    v.IsShowLevelBar = true;
    v.IsLocked = true;
    v.BackgroundImage = GetBackgroundImage(Settings().backgroundImageCannotBuy1, Settings().backgroundImageCannotBuy2);
    return v;
}

// Only the last two states translate text, so they alone receive the localization manager. A new
// state needs a case here as well as its own class.
std::unique_ptr<BaseKartCardBehaviour> KartCardBehaviourFactory::Create(KartCardStateId id,
                                                                        const ::Model::UserKartData& userKart,
                                                                        const KartCardSetup& setup, bool isPreviewed,
                                                                        LocalizationManager* localizationManager) {
    switch (id) {
        case KartCardStateId::Open: return std::make_unique<OpenKartCardBehaviour>(userKart, setup, isPreviewed);
        case KartCardStateId::Selected: return std::make_unique<SelectedKartCardBehaviour>(userKart, setup, isPreviewed);
        case KartCardStateId::CanBuy: return std::make_unique<CanBuyKartCardBehaviour>(userKart, setup, isPreviewed);
        case KartCardStateId::CannotBuy: return std::make_unique<CannotBuyKartCardBehaviour>(userKart, setup, isPreviewed);
        case KartCardStateId::CannotUnlock:
            return std::make_unique<CannotUnlockKartCardBehaviour>(userKart, setup, isPreviewed);
        case KartCardStateId::CannotUnlockByLevel:
            return std::make_unique<CannotUnlockByLevelKartCardBehaviour>(userKart, setup, isPreviewed, localizationManager);
        case KartCardStateId::NotAllowToBuy:
            return std::make_unique<NotAllowToBuyCardBehaviour>(userKart, setup, isPreviewed, localizationManager);
    }
    OutOfRange("id", static_cast<int>(id));
}

}  // namespace Marvane::Contexts
