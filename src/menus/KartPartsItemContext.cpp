/*
 * Drives three kinds of shop tile: kart parts, the free daily bonus and loot boxes. Init fills a
 * tile from its shop data; the first two then look in today's personal store, which maps a store
 * item id to the actual item offered. A successful purchase arrives in
 * OnMadePurchaseSuccessHandler, which prepares the reward display; for kart parts that display
 * waits for the user's next short update. The claimed mark is read from the personal store at
 * setup, set directly after a purchase, and the daily deals are then requested again. The purchase
 * and dialog callbacks hold an Engine::Ref and test it, because the tile may be gone when they
 * run.
 */
#include "menus/KartPartsItemContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "progression/CrazyDealsDiscountLabel.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "progression/CalendarEventsManager.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/ResourcePanelManager.h"
#include "progression/SkinBoxDialogContext.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Contexts {

namespace {

using Enumerators::StoreItemContentType;

// Null stands for a missing shop manager as well as for missing deals. The two lookups below treat
// both as nothing offered and nothing claimed.
const DTO::PersonalizedStore* DailyDeals(Core::Managers::ShopManager* shop) {
    return shop ? shop->DailyDeals() : nullptr;
}

// The actual item today's personal store offers for a store item; none when it offers none.
std::optional<std::string> ActualItemOf(Core::Managers::ShopManager* shop, const std::string& storeItemId) {
    const DTO::PersonalizedStore* deals = DailyDeals(shop);
    if (deals == nullptr) return std::nullopt;
    auto it = deals->ActualItems.find(storeItemId);
    if (it == deals->ActualItems.end()) return std::nullopt;
    return it->second;
}

// Claims are looked up by store item id, not by the id of the actual item the store put there.
bool ClaimedToday(Core::Managers::ShopManager* shop, const std::string& storeItemId) {
    const DTO::PersonalizedStore* deals = DailyDeals(shop);
    return deals != nullptr && deals->ClaimedItems.count(storeItemId) > 0;
}

// An item without a catalogue entry gives an empty class, so callers can compare and log it
// without testing the optional first.
std::string ItemClassOf(const Marvane::ShopItemData& data) {
    return data.CatalogItem ? data.CatalogItem->ItemClass : std::string();
}

// Can be null, so every use in these tiles tests it and then leaves the picture, title or colour
// unset.
const ::Model::StaticDatas::StaticData* Statics() { return ::Model::StaticDatas::StaticDataLoader::Current(); }

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

ResourcePanelContext* Panel() {
    auto* panels = OptionalService<ResourcePanelManager>();
    return panels ? panels->ResourcePanel() : nullptr;
}

// A missing tutorial service counts as no tutorial.
bool TutorialRuns() {
    auto* tutorial = OptionalService<TutorialManager>();
    return tutorial != nullptr && tutorial->IsTutorial();
}

}  // namespace

// ---- kart parts ---------------------------------------------------------------------------------

void KartPartsItemContext::DeclareProperties(Binding::PropertyTable& t) {
    ShopItemContext::DeclareProperties(t);
    t.Add("IsPurchased", this, &KartPartsItemContext::IsPurchased);
    t.Add("KartSprite", this, &KartPartsItemContext::KartSprite);
}

// The change is announced even when the value stays the same, so bound views are told on every
// Init.
void KartPartsItemContext::SetIsPurchased(bool value) {
    _isPurchased = value;
    OnPropertyChanged(this, &KartPartsItemContext::IsPurchased);
}

void KartPartsItemContext::SetKartSprite(const Engine::UI::SpriteRef& sprite) {
    _kartSprite = sprite;
    OnPropertyChanged(this, &KartPartsItemContext::KartSprite);
}

// The base call comes first because it fills _shopItemData, which everything after it reads. The
// bundle title set here is provisional: a daily deal replaces it with the kart's own name.
void KartPartsItemContext::Init(const Marvane::ShopItemData& data) {
    ShopItemContext::Init(data);
    if (_shopItemData.CatalogItem && _shopItemData.CatalogItem->Bundle) {
        UpdatePartsCount();
        SetTitleLabel(Translate(_shopItemData.CatalogItem->DisplayName));
    }
    // Both marks are cleared before the deal lookup, so a tile given new data does not keep the
    // claimed or deal state of its former item.
    SetIsPurchased(false);
    _isDailyDealsItem = false;
    if (auto actual = ActualItemOf(_shopManager, _shopItemData.StoreItem.ItemId)) {
        // An offer for an item of another class is only logged; the tile then stays an ordinary
        // one with _isDailyDealsItem false.
        if (ItemClassOf(_shopItemData) == Constants::ITEM_CLASS_KART_PARTS) {
            SetUpDeal(*actual);
        } else {
            Engine::Debug::LogError("Wrong itemClass: " + ItemClassOf(_shopItemData) + " in " +
                                    _shopItemData.StoreItem.ItemId);
        }
    }
    // Must follow SetUpDeal, which can replace the kart id that the picture is looked up by.
    SetKartPicture();
    AnalyticsManager::ReportDailyDeals(OnMadePurchaseSuccess);
}

// Turns the tile into a daily deal for the kart that the actual item id belongs to. An id that
// maps to no kart returns before anything is changed, so the tile stays an ordinary parts tile.
void KartPartsItemContext::SetUpDeal(const std::string& actualItemId) {
    Enumerators::KartId kart{};
    if (!EnumeratorsUtils::TryPartIdToKartId(actualItemId, kart)) return;
    for (const auto& row : rarityObjects) {
        for (const auto& object : row.Objects) {
            // Objects of other rarities are switched off too, so marks from an earlier setup do
            // not linger. An object listed in two rows ends up in the state set by the later one.
            if (Engine::GameObject* go = object.Get()) go->SetActive(row.Type == _shopItemData.KartRarity());
        }
    }
    _isDailyDealsItem = true;
    _shopItemData.SetKartId(kart);
    SetIsPurchased(ClaimedToday(_shopManager, _shopItemData.StoreItem.ItemId));
    // Without static data or a record for this kart, the title set earlier stays.
    if (const auto* record = Statics() ? Statics()->KartsData().Get(kart) : nullptr)
        SetTitleLabel(Translate(record->localizationKey));
}

// Also caches the kart record in _kart, which BuyItem hands to the confirmation later. An unknown
// kart or one without skins gives an empty sprite; otherwise the first skin is the picture.
void KartPartsItemContext::SetKartPicture() {
    _kart = Statics() ? Statics()->KartsData().Get(_shopItemData.KartId()) : nullptr;
    SetKartSprite(_kart && !_kart->skins.empty() ? _kart->skins.front().sprite : nullptr);
}

// `running` has three states: false gives the plain count without asking the calendar, true
// applies the event's multiplier, and none lets the event itself say whether it runs. Tiles
// without a bundle keep their label.
void KartPartsItemContext::UpdatePartsCount(std::optional<bool> running) {
    if (!_hasData || !_shopItemData.CatalogItem || !_shopItemData.CatalogItem->Bundle) return;
    const auto& items = _shopItemData.CatalogItem->Bundle->BundledItems;
    // The base count is the number of bundle entries, so an item listed three times counts as
    // three parts.
    int count = items ? static_cast<int>(items->size()) : 0;
    if (running.value_or(true)) {
        auto* calendar = OptionalService<CalendarEventsManager>();
        auto* crazy = calendar ? calendar->GetAs<DTO::CommonEvent>(Enumerators::CalendarEventType::CrazyDeals) : nullptr;
        // An explicit `running` overrides the event's own answer, but the event is still needed
        // for its multiplier; without one the count stays plain.
        bool runs = running.value_or(crazy != nullptr && crazy->IsRunning(false));
        // Cut to a whole factor; one below 1 would sell fewer parts than the pack holds, so it
        // multiplies nothing (the stand-in grants by the same rule).
        if (crazy != nullptr && runs && std::isfinite(crazy->multiplier)) {
            // With 10 entries, a multiplier of 2.7 is cut to 2 and gives 20, while 0.5 is cut to 0
            // and leaves 10. The cap of 1000 bounds the factor before it becomes an int; the
            // finite test above keeps an infinite multiplier from passing as 1000.
            double factor = std::trunc(std::min<double>(crazy->multiplier, 1000.0));
            if (factor >= 1) count *= static_cast<int>(factor);
        }
    }
    // Kept as a number besides the label, because the success popup falls back on it.
    _partsCount = count;
    SetContentLabel(std::to_string(count));
}

// Relies on Init having cached _kart; it is null when the static data has no such kart.
void KartPartsItemContext::BuyItem() { ConfirmThen(PurchaseAction(), _shopItemData.StoreItem, _kart); }

// Prepares the popup's content now but opens it only when the user's next short update arrives. A
// new purchase before then replaces both the prepared state and the subscription.
void KartPartsItemContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) {
    // A deal is marked as claimed at once instead of waiting for the new deals. Parts outside the
    // daily deals skip this block, so their mark stays as it was.
    if (_isDailyDealsItem) {
        SetIsPurchased(true);
        OnMadePurchaseSuccess.Raise(_shopItemData.StoreItem.ItemId, content);
        if (_shopManager) _shopManager->GetPersonalDailyDeals();
    }
    auto state = std::make_shared<SuccessBoughtState>();
    state->KartId = _shopItemData.KartId();
    state->RewardName = TitleLabel();
    // The tile's count is only a fallback; the first kart-parts entry in the result wins. If the
    // tile shows 20 and that entry says 25, the popup says 25.
    state->RewardsCount = _partsCount;
    for (const auto& entry : content) {
        if (entry.type == StoreItemContentType::KartParts) {
            state->RewardsCount = entry.quantity;
            break;
        }
    }
    state->RewardSprite = KartSprite();
    state->AdditionalSprite = _shopItemData.Sprite;
    if (Statics()) state->RarityColor = Statics()->KartsData().KartCardSettings().GetRarityColor(_shopItemData.KartRarity());
    // The key is built from the enumerator's name in lower case: a rarity named Common asks for
    // shop_parts_rarity_common. Renaming an enumerator therefore also changes the translation key.
    state->RarityText =
        Translate("shop_parts_rarity_" + LowerCase(Enumerators::EnumName(_shopItemData.KartRarity())));
    state->IsActiveRarityImage = true;
    _successState = state;

    // Only one token and one user can be remembered, so an earlier wait is ended first. Otherwise
    // its subscription could no longer be removed.
    StopWaiting();
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    // With no user there is no update to wait for, and the popup is not opened.
    if (user == nullptr) return;
    _waitedUser = user;
    Engine::Ref<KartPartsItemContext> self(this);
    _shortUpdateToken = user->OnShortUpdated.Subscribe([self](::Model::User&) {
        KartPartsItemContext* tile = self.Get();
        if (tile == nullptr) return;
        Engine::Debug::Log("ITEM WAS BOUGHT!!!");
        CloseInfoPopups();
        std::shared_ptr<SuccessBoughtState> prepared = tile->_successState;
        // Makes the callback fire once, so later short updates open no second popup. Only local
        // variables are used after this, so nothing depends on the captures of the subscription
        // just removed.
        tile->StopWaiting();
        if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
            dialogs->Open(Dialogs::DialogTypeId::SuccessBoughtDialog, prepared);
    });
}

// Called before a new wait, when the update arrives and on destruction. With nothing pending the
// token is zero and only the fields are reset.
void KartPartsItemContext::StopWaiting() {
    auto* data = OptionalService<DataManager>();
    // The mirror may have been replaced since (a sign-out): then its event has gone with it.
    if (_shortUpdateToken != 0 && data != nullptr && data->CurrentUser() == _waitedUser && _waitedUser != nullptr)
        _waitedUser->OnShortUpdated.Unsubscribe(_shortUpdateToken);
    // Reset even when unsubscribing was skipped, so a pointer to a replaced user is not kept.
    _shortUpdateToken = 0;
    _waitedUser = nullptr;
}

void KartPartsItemContext::OnEnable() {
    ShopItemContext::OnEnable();
    // A set token means the tile is already subscribed; a second subscription would overwrite the
    // token and leave the first in place. A tile without a label keeps the token at zero and looks
    // again at the next enable.
    if (_crazyDealsToken) return;
    _crazyDealsLabel = Engine::Ref<CrazyDealsDiscountLabel>(gameObject()->GetComponentInChildren<CrazyDealsDiscountLabel>(true));
    if (CrazyDealsDiscountLabel* label = _crazyDealsLabel.Get())
        _crazyDealsToken = label->OnStatusChanged.Subscribe([this](bool running) { UpdatePartsCount(running); }, this);
}

// The token is cleared even if the label has been destroyed meanwhile; otherwise OnEnable would
// take the tile for subscribed and stop reacting to crazy deals.
void KartPartsItemContext::OnDisable() {
    if (CrazyDealsDiscountLabel* label = _crazyDealsLabel.Get(); label && _crazyDealsToken)
        label->OnStatusChanged.Unsubscribe(_crazyDealsToken);
    _crazyDealsToken = 0;
    ShopItemContext::OnDisable();
}

// The wait for the short update ends here and not in OnDisable, so a tile that is merely hidden
// can still open its popup.
void KartPartsItemContext::OnDestroy() {
    StopWaiting();
    ShopItemContext::OnDestroy();
}

// ---- daily bonus --------------------------------------------------------------------------------

void DailyBonusItemContext::DeclareProperties(Binding::PropertyTable& t) {
    ShopItemContext::DeclareProperties(t);
    t.Add("IsPurchased", this, &DailyBonusItemContext::IsPurchased);
}

void DailyBonusItemContext::SetIsPurchased(bool value) {
    _isPurchased = value;
    OnPropertyChanged(this, &DailyBonusItemContext::IsPurchased);
}

// An offer of the wrong class is logged and not applied, as is an item the personal store does not
// list, which just leaves what the base class set up.
void DailyBonusItemContext::Init(const Marvane::ShopItemData& data) {
    ShopItemContext::Init(data);
    if (auto actual = ActualItemOf(_shopManager, _shopItemData.StoreItem.ItemId)) {
        if (ItemClassOf(_shopItemData) == Constants::ITEM_CLASS_DAILY_BONUS) {
            SetUpBonus(*actual);
        } else {
            Engine::Debug::LogError("Wrong itemClass: " + ItemClassOf(_shopItemData) + " in " +
                                    _shopItemData.StoreItem.ItemId);
        }
    }
    AnalyticsManager::ReportDailyDeals(OnMadePurchaseSuccess);
}

// Puts the day's actual bonus in place of the tile's catalogue data, while the store item stays
// the original one.
void DailyBonusItemContext::SetUpBonus(const std::string& actualItemId) {
    // The id comes from the backend: one that names no bonus leaves the tile as it is.
    Enumerators::DailyBonusContent content{};
    Enumerators::ShopSpriteId spriteId{};
    // Both conversions run before any member is assigned, so an id that only the second one
    // rejects still changes nothing.
    try {
        content = EnumeratorsUtils::ItemIdToDailyBonusContent(actualItemId);
        spriteId = EnumeratorsUtils::ShopIdToShopSpriteId(actualItemId);
    } catch (const std::invalid_argument&) {
        Engine::Debug::LogError("The daily bonus " + actualItemId + " is not a bonus this game knows");
        return;
    }
    _actualItemId = actualItemId;
    _contentType = content;
    const GameBackend::CatalogItem* bundle = _shopManager ? _shopManager->GetBundleItem(actualItemId) : nullptr;
    bool lootbox = content == Enumerators::DailyBonusContent::LootboxSmall;
    // The store item is kept because the claim lookup below and the loot-box screen use its id;
    // only catalogue item and category follow the bonus. A bonus without a bundle leaves the
    // catalogue item empty.
    Marvane::ShopItemData replaced(_shopItemData.StoreItem,
                                   bundle ? std::optional<GameBackend::CatalogItem>(*bundle) : std::nullopt,
                                   SpriteItem(),
                                   lootbox ? Enumerators::ShopCategory::LootBox : Enumerators::ShopCategory::None);
    AddData(std::move(replaced));
    // Needs both steps above: it chooses by _contentType and reads the catalogue item that AddData
    // has just replaced.
    SetContentLabelFrom(_shopItemData.CatalogItem);
    const auto* statics = Statics();
    if (statics) {
        // The sprite table is chosen by the text of the id, case-sensitively, and not by the
        // content type tested above.
        Engine::UI::SpriteRef picture = actualItemId.find("Lootbox") != std::string::npos
                                            ? statics->ShopSettings().GetSmallLooboxSprite(spriteId)
                                            : statics->ShopSettings().Get(spriteId);
        SetSpriteItem(picture);
        // AddData was given the tile's previous sprite, so the stored data must be brought in line
        // with the picture now shown.
        _shopItemData.Sprite = picture;
    }
    SetIsPurchased(ClaimedToday(_shopManager, _shopItemData.StoreItem.ItemId));
}

// A small loot box shows its translated name instead of the base class's label. Until SetUpBonus
// has run, _contentType is empty, the comparison is false and the base rule applies.
void DailyBonusItemContext::SetContentLabelFrom(const std::optional<GameBackend::CatalogItem>& catalogItem) {
    if (_contentType == Enumerators::DailyBonusContent::LootboxSmall) {
        if (catalogItem) SetContentLabel(Translate(catalogItem->DisplayName));
        return;
    }
    ShopItemContext::SetContentLabelFrom(catalogItem);
}

void DailyBonusItemContext::StartTutorialPurchasing() {
    if (Engine::GameObject* go = loader.Get()) go->SetActive(true);
    SetPriceLabel("");
    SetIsInteractible(false);
}

// Hides only the loader; the price text and the blocked press stay as StartTutorialPurchasing left
// them.
void DailyBonusItemContext::StopTutorialPurchasing() {
    if (Engine::GameObject* go = loader.Get()) go->SetActive(false);
}

// OnStartPurchasing is raised only when the confirmed action runs, just before the purchase. The
// purchase is captured by value and still starts if the tile has gone by then; only the event is
// skipped.
void DailyBonusItemContext::BuyItem() {
    Engine::Ref<DailyBonusItemContext> self(this);
    std::function<void()> purchase = PurchaseAction();
    ConfirmThen(
        [self, purchase] {
            if (DailyBonusItemContext* tile = self.Get()) tile->OnStartPurchasing.Raise();
            purchase();
        },
        std::nullopt);
}

// Completes the granted content first, in place, so that the loot-box screen, the base handler and
// the event's listeners all get the same list.
void DailyBonusItemContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) {
    const auto& catalogItem = _shopItemData.CatalogItem;
    // A bonus without bundle currencies is logged, but the rest of the handler still runs, so the
    // tile is marked as claimed all the same.
    if (!catalogItem || !catalogItem->Bundle || !catalogItem->Bundle->BundledVirtualCurrencies) {
        Engine::Debug::LogError("Failed read a catalog virtual currency: the daily bonus " + _actualItemId +
                                " has no bundle currencies \nDailyBonusItemContext.OnMadePurchaseSuccessHandler");
    } else if (const auto* first = catalogItem->Bundle->BundledVirtualCurrencies->First()) {
        // The day's currency is shown and credited once: added only when the result lacks it.
        std::optional<StoreItemContentType> type;
        // Only the bundle's first currency is looked at. A code that is neither soft nor hard
        // leaves the type unset and adds nothing.
        if (first->first == Constants::CURRENCY_SOFT) type = StoreItemContentType::Coins;
        if (first->first == Constants::CURRENCY_HARD) type = StoreItemContentType::Keys;
        bool present = type && std::any_of(content.begin(), content.end(),
                                           [&](const RewardItemContent& entry) { return entry.type == *type; });
        if (type && !present) {
            RewardItemContent entry;
            entry.type = *type;
            // A bundle with 50 of the soft currency and a result without coins puts a Coins entry
            // of 50 at the front. A result that already has coins is left alone, whatever the
            // quantity.
            entry.quantity = static_cast<int>(first->second);
            content.insert(content.begin(), std::move(entry));
        }
    }
    if (_contentType == Enumerators::DailyBonusContent::LootboxSmall) {
        Engine::Ref<DailyBonusItemContext> self(this);
        std::string actual = _actualItemId;
        // For a loot box the flight is left to the callback given to its screen; other bonuses fly
        // at once.
        auto state = std::make_shared<LootboxOpeningState>(
            _shopItemData.StoreItem.ItemId, content, true, DailyRewardId::SmallLootbox, [self] {
                if (DailyBonusItemContext* tile = self.Get()) tile->FlyIn();
            });
        if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
            dialogs->Open(Dialogs::DialogTypeId::LootboxOpeningDialog, state);
    } else {
        FlyIn();
    }
    ShopItemContext::OnMadePurchaseSuccessHandler(content);
    // Carries the actual item id, whereas the kart-parts event carries the store item id.
    OnMadePurchaseSuccess.Raise(_actualItemId, content);
    SetIsPurchased(true);
    if (_shopManager) _shopManager->GetPersonalDailyDeals();
}

// Starts the reward flight to the resource panel, or does nothing without one. The start stays at
// zero unless the shop is the last dialog and no tutorial runs.
void DailyBonusItemContext::FlyIn() {
    ResourcePanelContext* panel = Panel();
    if (panel == nullptr) return;
    Engine::Vector2 start{0, 0};
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    auto* top = dialogs ? dynamic_cast<Dialogs::BaseDialogContext*>(dialogs->GetLast()) : nullptr;
    bool tutorial = TutorialRuns();
    if (top && top->DialogType() == Dialogs::DialogTypeId::ShopDialog && !tutorial) {
        // A start point set in the editor takes precedence over the tile's own position.
        if (Engine::Transform* point = flyingStartPoint.Get()) {
            Engine::Vector3 position = point->position();
            start = {position.x, position.y};
        } else {
            start = ScreenPosition();
        }
    }
    panel->ActivateFlyingAnimation(start, _actualItemId,
                                   tutorial ? ResourcePanelContext::SenderType::Store : ResourcePanelContext::SenderType::None);
}

// ---- loot box -----------------------------------------------------------------------------------

LootBoxItemContext::LootBoxItemContext() = default;
// Defined here because the header only forward-declares Lootbox, and the unique_ptr member needs
// the complete type to destroy it.
LootBoxItemContext::~LootBoxItemContext() = default;

// Sets price, title and sprite again after the base call, since they are read from the data it
// stored. Without a catalogue item the title is left as the base class set it.
void LootBoxItemContext::Init(const Marvane::ShopItemData& data) {
    ShopItemContext::Init(data);
    SetupPriceContent(_shopManager ? _shopManager->GetPrice(_shopItemData.StoreItem) : std::nullopt);
    if (_shopItemData.CatalogItem) SetTitleLabel(Translate(_shopItemData.CatalogItem->DisplayName));
    SetSpriteItem(_shopItemData.Sprite);
}

// Opens the loot-box state without content, then hands the content over through SetContent, so
// opening and filling are two steps.
void LootBoxItemContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) {
    _purchasedContent = content;
    Engine::Ref<LootBoxItemContext> self(this);
    std::string storeItemId = _shopItemData.StoreItem.ItemId;
    auto state = std::make_shared<LootboxOpeningState>(storeItemId, std::nullopt, true, _shopItemData.Sprite,
                                                       [self, storeItemId] {
                                                           LootBoxItemContext* tile = self.Get();
                                                           ResourcePanelContext* panel = Panel();
                                                           // The flight needs both the panel and the tile,
                                                           // whose current position is its start; the screen
                                                           // may call back after either has gone.
                                                           if (tile == nullptr || panel == nullptr) return;
                                                           panel->ActivateFlyingAnimation(
                                                               tile->ScreenPosition(), storeItemId,
                                                               ResourcePanelContext::SenderType::None);
                                                       });
    // The pointer leads into the tile's own optional catalogue item and is null when there is
    // none. Assigning here also destroys the Lootbox of an earlier purchase.
    _lootbox = std::make_unique<Lootbox>(_shopItemData.CatalogItem ? &*_shopItemData.CatalogItem : nullptr, state);
    _lootbox->Open();
    // What was granted is known now: handed over at once, so a box that changes no kart data
    // does not spin for ever.
    _lootbox->SetContent(_purchasedContent);
}

}  // namespace Marvane::Contexts
