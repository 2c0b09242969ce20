/*
 * Drives the perk-progress bar of a kart card, turning the player's spare kart parts and bought
 * perks into bound properties. Awake finds the card through the enclosing template and links the
 * two; DefineKartCardStateId then reads the perks, computes the parts, picks the upgrade state and
 * writes the UI, in that order, since each step uses the results of the one before. Perk changes
 * run the whole chain again, while ordinary card updates only decide whether the bar is visible.
 */
#include "garage/KartCardUpgraderContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "backend/staticdata/PerksSettings.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/KartCartItemContext.h"
#include "platform/engine/Log.h"

namespace Marvane::Contexts {

// Each property registered here has a setter below that raises the change for the same getter, so
// a new property needs both.
void KartCardUpgraderContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    using T = KartCardUpgraderContext;
    t.Add("IsShowFillBar", this, &T::IsShowFillBar);
    t.Add("IsShowGlow", this, &T::IsShowGlow);
    t.Add("FilledPercent", this, &T::FilledPercent);
    t.Add("BarLabel", this, &T::BarLabel);
    t.Add("FillColor", this, &T::FillColor);
    t.Add("IsActiveUpgradedIndicator", this, &T::IsActiveUpgradedIndicator);
    t.Add("UpgradeIndicator", this, &T::UpgradeIndicator);
}

// The field is written before the change is raised, so listeners read the new value. The change is
// raised even when the value is the same.
#define MARVANE_UPGRADER_SETTER(Name, Type, field)              \
    void KartCardUpgraderContext::Set##Name(Type value) {       \
        field = value;                                          \
        OnPropertyChanged(this, &KartCardUpgraderContext::Name); \
    }
MARVANE_UPGRADER_SETTER(IsShowFillBar, bool, _isShowFillBar)
MARVANE_UPGRADER_SETTER(IsShowGlow, bool, _isShowGlow)
MARVANE_UPGRADER_SETTER(FilledPercent, float, _filledPercent)
MARVANE_UPGRADER_SETTER(BarLabel, const std::string&, _barLabel)
MARVANE_UPGRADER_SETTER(FillColor, Engine::Color, _fillColor)
MARVANE_UPGRADER_SETTER(IsActiveUpgradedIndicator, bool, _isActiveUpgradedIndicator)
MARVANE_UPGRADER_SETTER(UpgradeIndicator, const Engine::UI::SpriteRef&, _upgradeIndicator)
#undef MARVANE_UPGRADER_SETTER

// The template has its view model once the view is built, which is before anything in it wakes.
void KartCardUpgraderContext::Awake() {
    // A template that is already set is kept; otherwise the nearest one among the parents is used.
    if (!_template) _template = GetComponentInParent<Binding::TemplateContext>();
    Binding::TemplateContext* templateContext = _template.Get();
    auto* card = templateContext ? dynamic_cast<KartCartItemContext*>(templateContext->GetViewModel()) : nullptr;
    if (card == nullptr) {
        Engine::Debug::LogWarning("KartCardUpgraderContext: its template holds no kart card");
        return;
    }
    _card = card;
    _cardAlive = card->AliveToken();
    card->KartUpgrader = this;
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    _perks = user ? &user->PerksDataContainer() : nullptr;
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    _perksSettings = staticData ? &staticData->PerksData() : nullptr;
    // Without a user there is nothing to subscribe to, and DefinePerks logs a warning instead.
    if (_perks) _perksToken = _perks->OnChanged.Subscribe([this] { DefineKartCardStateId(); }, this);
    DefineKartCardStateId();
}

void KartCardUpgraderContext::OnDestroy() { Unsubscribe(); }

void KartCardUpgraderContext::Unsubscribe() {
    if (KartCartItemContext* card = Card()) {
        card->OnUpdate.Unsubscribe(_updateToken);
        card->OnUpdate.Unsubscribe(_canBuyToken);
        // The link is cleared only while it still points here, so another upgrader that has taken
        // over the card keeps its own.
        if (card->KartUpgrader.Get() == this) card->KartUpgrader.Reset();
    }
    if (_perks) _perks->OnChanged.Unsubscribe(_perksToken);
    // Zero stands for no subscription.
    _updateToken = _canBuyToken = _perksToken = 0;
    _perks = nullptr;
}

// Parts needed per perk: half the unlock count, rounded down, so 25 gives 12. Without a card or
// static data it is 0.
int KartCardUpgraderContext::Step() const {
    const auto* kart = Card() ? _card->KartStaticData() : nullptr;
    return kart ? kart->unlockPriceParts / 2 : 0;
}

int KartCardUpgraderContext::GetPurchasedPerksCount() const { return static_cast<int>(UserKartPerksData.purchasedPerks.size()); }

// Without perk settings no limit is known, and the answer is false.
bool KartCardUpgraderContext::IsAllPerksBought() const {
    return _perksSettings && _purchasedPerksCount >= _perksSettings->BuyingPerksLimit();
}

void KartCardUpgraderContext::DefineKartCardStateId() {
    // DefinePerks and CalculateUpgradeParts use _card with no test of their own and rely on this
    // one.
    if (!Card()) return;
    const KartCardStateId state = _card->GetKartCardStateId();
    // Depends on the enum's order: Open, Selected, CanBuy and CannotBuy go on, while the later
    // states, which cannot be unlocked or bought, leave the bar untouched.
    if (state > KartCardStateId::CannotBuy) return;
    DefinePerks();
    CalculateUpgradeParts();
    DefineUpgradePossibility();
    UpdateUI();
    // This method runs again at every perk change, so the old handler is removed first to keep
    // just one.
    _card->OnUpdate.Unsubscribe(_updateToken);
    _updateToken = _card->OnUpdate.Subscribe([this] { OnUpdateHandler(); }, this);
    // A card that can be bought gets a second handler, which waits for the purchase and then runs
    // this method again.
    if (state == KartCardStateId::CanBuy) {
        _card->OnUpdate.Unsubscribe(_canBuyToken);
        _canBuyToken = _card->OnUpdate.Subscribe([this] { OnUpdateCanBuyKartHadnler(); }, this);
    }
}

void KartCardUpgraderContext::DefinePerks() {
    const auto id = _card->KartId();
    auto it = _perks ? _perks->userPerkDatas.find(id) : decltype(_perks->userPerkDatas.end()){};
    // A kart without an entry keeps the count and list from before, and the later steps still run
    // with them.
    if (!_perks || it == _perks->userPerkDatas.end()) {
        Engine::Debug::LogWarning(std::string(Enumerators::EnumName(id)) + " doesn't have perks data!!!");
        return;
    }
    UserKartPerksData = it->second;
    _purchasedPerksCount = GetPurchasedPerksCount();
    PurchasedPerks.assign(UserKartPerksData.purchasedPerks.begin(), UserKartPerksData.purchasedPerks.end());
}

// With 20 parts to unlock, 2 perks bought and 45 parts owned, the step is 10, the next perk is
// reached at 10 * 3 = 30, and 45 - 20 = 25 parts count towards it. The count is negative while the
// kart lacks its unlock parts.
void KartCardUpgraderContext::CalculateUpgradeParts() {
    const auto* kart = _card->KartStaticData();
    const int unlock = kart ? kart->unlockPriceParts : 0;
    _upgradePriceParts = Step() * (_purchasedPerksCount + 1);
    _userUpgradeParts = _card->UserKartData().partsCount - unlock;
}

void KartCardUpgraderContext::DefineUpgradePossibility() {
    // The limit is tested first, so spare parts never make a fully upgraded kart look upgradable.
    if (IsAllPerksBought())
        UpgradePossibilityState = Enumerators::UpgradeState::CompletelyUpgraded;
    else if (_userUpgradeParts >= _upgradePriceParts)
        UpgradePossibilityState = Enumerators::UpgradeState::CanUpgrade;
    else
        UpgradePossibilityState = Enumerators::UpgradeState::CannotUpgrade;
}

void KartCardUpgraderContext::UpdateUI() {
    OnUpdateHandler();
    UpdateBarLabel();
    SetIsActiveUpgradedIndicator(_purchasedPerksCount > 0);
    // The icon is looked up by the number of perks bought, so it is set only from the first perk
    // on.
    if (_purchasedPerksCount > 0 && _perksSettings)
        SetUpgradeIndicator(_perksSettings->GetIconsData(_purchasedPerksCount).ActiveSprite);
}

void KartCardUpgraderContext::UpdateBarLabel() {
    const int step = Step();
    // Parts covering the perks already bought are taken off, so the bar restarts for each perk: 25
    // parts, 2 perks and a step of 10 leave 5, shown as "5/10" and half full. Below the unlock
    // count it shows 0.
    const int progress = _userUpgradeParts < 0 ? 0 : _userUpgradeParts - _purchasedPerksCount * step;
    // A kart whose unlock count is below 2 has no step; its bar reads full rather than dividing by zero.
    SetFilledPercent(step > 0 ? static_cast<float>(progress) / static_cast<float>(step) : 1.0f);
    if (_perksSettings)
        SetFillColor(UpgradePossibilityState == Enumerators::UpgradeState::CanUpgrade ? _perksSettings->canUpgradeFillColor
                                                                                      : _perksSettings->defaultFillColor);
    SetBarLabel(std::to_string(progress) + "/" + std::to_string(step));
    // The glow depends on parts alone and does not look at the perk limit.
    SetIsShowGlow(progress >= step);
}

void KartCardUpgraderContext::OnUpdateHandler() {
    if (!Card()) return;
    const bool limitReached = _perksSettings && _purchasedPerksCount >= _perksSettings->BuyingPerksLimit();
    // The bar gives way when a previewed card offers its squad button, and it also goes once the
    // perk limit is reached.
    SetIsShowFillBar(!(_card->IsPreviewed() && _card->SquadButtonOffered()) && !limitReached);
}

void KartCardUpgraderContext::OnUpdateCanBuyKartHadnler() {
    if (!Card()) return;
    const KartCardStateId state = _card->GetKartCardStateId();
    // Any state other than owned keeps the handler waiting for a later update.
    if (state != KartCardStateId::Open && state != KartCardStateId::Selected) return;
    DefineKartCardStateId();
    // The purchase needs handling once, so the handler removes itself and the plain update handler
    // remains.
    _card->OnUpdate.Unsubscribe(_canBuyToken);
    _canBuyToken = 0;
}

}  // namespace Marvane::Contexts
