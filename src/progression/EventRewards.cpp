/*
 * Covers both ends of a pass reward: it builds the reward ids of each level and plays out a claim
 * the backend has already granted. The id functions spell a level, row and season into a string
 * and prefer a season override found in the catalogue. The factory maps an item class to a claim
 * behaviour, and each behaviour takes what it needs from the bundle, refreshes the player through
 * AfterRefresh and then opens its dialog. A missing item does not stop a claim, since every
 * behaviour still refreshes. Services are looked up at the time of use and may be absent.
 */
#include "progression/EventRewards.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "app/extensions/AnalyticSourceExtensions.h"
#include "app/extensions/GameResourceIdExtensions.h"
#include "backend/CatalogItemContentExtractor.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "backend/staticdata/DriverItemStaticData.h"
#include "backend/staticdata/KartStaticData.h"
#include "platform/engine/Log.h"
#include "progression/LootboxOpeningState.h"
#include "progression/SkinBoxDialogContext.h"

namespace Marvane {

using Dialogs::DialogTypeId;
using Enumerators::CalendarEventType;

namespace {

// Both words become part of the reward ids looked up in the catalogue, so changing the spelling or
// the case changes every battle pass id.
constexpr const char kFree[] = "Free";
constexpr const char kPaid[] = "Paid";

// Refreshes the player data and runs `then` when it arrived; nothing without a data service.
void AfterRefresh(std::function<void(DataManager&)> then) {
    auto* data = OptionalService<DataManager>();
    if (data == nullptr) return;
    // The callback may run after the caller has returned, so `then` is captured by copy and
    // whatever it needs must be copied into it as well. It receives the same DataManager that did
    // the refresh.
    data->UpdateUserData([data, then](const DataManager::Payload&) { then(*data); });
}

// Gives null both without a dialog manager and when Open returns null, so callers test the result
// before they use the screen.
Dialogs::BaseDialogContext* OpenDialog(DialogTypeId type, Dialogs::DialogStatePtr state) {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    return dialogs != nullptr ? dialogs->Open(type, std::move(state)) : nullptr;
}

std::string ResultText(const DTO::PurchaseItemResult& result) { return JsonRecords::Write(result).dump(); }

}  // namespace

namespace EventPasses {

::Model::User* CurrentUser() {
    auto* data = OptionalService<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}

std::string Translate(const std::string& key) {
    auto* localization = OptionalService<LocalizationManager>();
    // Without the localization service the key itself is shown, so a label is never blank for that
    // reason.
    return localization != nullptr ? localization->GetTranslation(key) : key;
}

const GameBackend::CatalogItem* FindBundle(const std::vector<GameBackend::CatalogItem>* bundles, const std::string& id) {
    if (bundles == nullptr) return nullptr;
    // The first match wins. The pointer leads into the caller's vector, so it lasts only as long
    // as that vector is neither changed nor destroyed.
    for (const auto& bundle : *bundles)
        if (bundle.ItemId == id) return &bundle;
    return nullptr;
}

void ShowRewardItemInfo(const std::string& rewardId) {
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    if (shop == nullptr) return;
    const GameBackend::CatalogItem* item = shop->GetCatalogItem(rewardId);
    // A reward is itself a catalogue bundle. The popup describes the first item inside it, so each
    // link on the way there is tested before it is followed.
    if (item == nullptr || !item->Bundle || !item->Bundle->BundledItems || item->Bundle->BundledItems->empty()) return;
    const GameBackend::CatalogItem* first = shop->GetBundleItem(item->Bundle->BundledItems->front());
    if (first == nullptr) return;
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->Open(DialogTypeId::InfoNotificationDialog,
                     std::make_shared<Dialogs::InfoNotificationDialogState>(nullptr, *first, std::nullopt,
                                                                            Dialogs::InfoDialogType::Info));
    }
}

std::optional<EventPassRewardCustomData> ReadRewardCustomData(const GameBackend::CatalogItem& item,
                                                              const std::string& passName,
                                                              const std::string& rewardId, int level) {
    // Empty custom data is a normal case and returns without a log line; only text that fails to
    // read is reported below. Callers get nullopt either way.
    if (item.CustomData.empty()) return std::nullopt;
    auto custom = StaticDatas::ReadCustomData<EventPassRewardCustomData>(item.CustomData);
    if (!custom) {
        Engine::Debug::LogError("Wrong custom data: " + item.CustomData + " for the " + passName + " Pass Reward: " +
                                rewardId + ", level: " + std::to_string(level));
    }
    return custom;
}

}  // namespace EventPasses

void KartBoxClaimBehavior::Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
                                 const Contents& contents) {
    const StaticDatas::Karts::KartStaticData* kart = nullptr;
    const StaticDatas::Karts::KartSkinStaticData* skin = nullptr;
    std::string itemId;
    if (item != nullptr && item->Bundle && item->Bundle->BundledItems) {
        // Takes the first bundled id that is a kart and ignores the ids after it. `itemId` keeps
        // the last id tried, which is what the error below reports; it stays empty when the bundle
        // has no items.
        for (const std::string& id : *item->Bundle->BundledItems) {
            itemId = id;
            // Cleared before each lookup so that a skin set for an earlier id cannot be paired
            // with a later kart.
            skin = nullptr;
            kart = CatalogItemContentExtractor::CheckIfKart(id, skin);
            if (kart != nullptr) break;
        }
    }
    if (kart == nullptr) {
        Engine::Debug::LogError("ItemId = " + itemId + ", failed to parse kart data from the bundle.");
    }
    // The item and the result are copied here because the refresh callback can run after this call
    // returns, when the caller's references may no longer hold.
    std::optional<GameBackend::CatalogItem> box;
    if (item != nullptr) box = *item;
    std::string resultText = ResultText(result);
    AfterRefresh([kart, skin, box, contents, resultText](DataManager& data) {
        // A skin takes priority over its kart: with both found, the skin box opens and not the
        // bought-kart dialog. With neither, the player is still refreshed but no dialog opens.
        if (skin != nullptr && box) {
            auto* screen = dynamic_cast<Contexts::SkinBoxDialogContext*>(
                OpenDialog(DialogTypeId::SkinBoxDialog, std::make_shared<Contexts::SkinBoxDialogState>(*box)));
            // The cast gives null for a dialog that did not open as well as for one of another
            // type, so this one test covers both.
            if (screen != nullptr) {
                screen->SetContent(contents, resultText);
                screen->ShowReward();
            }
        } else if (kart != nullptr) {
            OpenDialog(DialogTypeId::SuccessBoughtDialog, std::make_shared<Contexts::SuccessBoughtState>(&data, *kart));
        }
    });
}

void CharacterBoxClaimBehavior::Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult&,
                                      const Contents&) {
    const StaticDatas::Drivers::DriverSuitStaticData* suit =
        item != nullptr ? CatalogItemContentExtractor::CheckIfDriverSuit(*item) : nullptr;
    // A missing suit is logged but does not end the claim, because the refresh below still has to
    // bring the granted reward into the player data.
    if (suit == nullptr) Engine::Debug::LogError("ItemId = " + (item ? item->ItemId : std::string()) +
                                                 ", failed to find a driver suit in the bundle.");
    AfterRefresh([suit](DataManager& data) {
        if (suit != nullptr) {
            OpenDialog(DialogTypeId::SuccessBoughtDialog, std::make_shared<Contexts::SuccessBoughtState>(*suit, &data));
        }
    });
}

void SkinBoxClaimBehavior::Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
                                 const Contents& contents) {
    std::optional<GameBackend::CatalogItem> box;
    if (item != nullptr) box = *item;
    std::string resultText = ResultText(result);
    AfterRefresh([box, contents, resultText](DataManager&) {
        // Without a catalogue item the screen opens on a default state and still receives the
        // granted contents.
        auto state = box ? std::make_shared<Contexts::SkinBoxDialogState>(*box)
                         : std::make_shared<Contexts::SkinBoxDialogState>();
        auto* screen = dynamic_cast<Contexts::SkinBoxDialogContext*>(OpenDialog(DialogTypeId::SkinBoxDialog, state));
        if (screen != nullptr) screen->SetContent(contents, resultText);
    });
}

void LootBoxClaimBehavior::Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult&,
                                 const Contents& contents) {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    // A non-null `first` implies a non-null `item`, which is why the block below can use
    // item->ItemId without another test.
    const auto* first = item != nullptr && item->Bundle && item->Bundle->BundledVirtualCurrencies
                            ? item->Bundle->BundledVirtualCurrencies->First()
                            : nullptr;
    if (user != nullptr && first != nullptr) {
        // Credits the local user before the refresh is requested. For a first entry of 500 soft
        // currency, the command gets that currency's resource id, 500, the item id and the source
        // for `_eventType`. Further currencies in the bundle are not looked at here.
        if (first->first == Constants::CURRENCY_SOFT || first->first == Constants::CURRENCY_HARD) {
            ::Model::Commands::UserCommands::AddCurrencyUserCommand(
                *user, Extensions::GameResourceIdExtensions::GetId(first->first), StaticDatas::AmountAsInt(first->second),
                item->ItemId, Extensions::AnalyticSourceExtensions::GetSource(_eventType))
                .Execute();
        } else {
            Engine::Debug::LogWarning("Unknown currency " + first->first + " in the reward " + item->ItemId +
                                      "; not credited locally");
        }
    }
    // Runs whether or not anything was credited above, so an unknown currency or a missing item
    // still leads to the opening with `contents`.
    AfterRefresh([contents](DataManager&) {
        OpenDialog(DialogTypeId::LootboxOpeningDialog, std::make_shared<LootboxOpeningState>(contents));
    });
}

EventRewardClaimBehaviorPtr SeasonEventsClaimBehaviorFactory::CreateClaimBehavior(
    const GameBackend::CatalogItem* bundleItem, CalendarEventType eventType) const {
    const std::string itemClass = bundleItem != nullptr ? bundleItem->ItemClass : std::string();
    // Full skin boxes share the kart behaviour, which decides between skin and kart from the
    // bundle itself. The plain "SkinBox" has its own behaviour below.
    if (itemClass == "FullKartBox" || itemClass == "FullSkinBox") return std::make_shared<KartBoxClaimBehavior>();
    if (itemClass == "CharacterBox") return std::make_shared<CharacterBoxClaimBehavior>();
    if (itemClass == "SkinBox") return std::make_shared<SkinBoxClaimBehavior>();
    return std::make_shared<LootBoxClaimBehavior>(eventType);
}

EventRewardClaimBehaviorPtr SeasonEventsClaimBehaviorFactory::CreateCurrenciesClaimBehavior(
    const GameBackend::CurrencyAmounts&) const {
    // No calendar event stands behind a plain currency bundle, so None is what the analytics
    // source is derived from.
    return std::make_shared<LootBoxClaimBehavior>(CalendarEventType::None);
}

std::string CalendarEventRewardOverrides::GetBattlePassRewardBaseId(const DTO::CalendarEvent& event, int level,
                                                                    bool isPaid) {
    return std::string(Enumerators::EnumName(event.Type())) + "_" + std::to_string(level) + "_" +
           (isPaid ? kPaid : kFree);
}

std::string CalendarEventRewardOverrides::GetBattlePassRewardOverridenId(const DTO::CalendarEvent& event, int level,
                                                                         bool isPaid, int season) {
    // Appends to the base id, so a change to the base format carries over to the overrides.
    return GetBattlePassRewardBaseId(event, level, isPaid) + "_Override_" + std::to_string(season);
}

std::string CalendarEventRewardOverrides::GetSeasonEventRewardId(CalendarEventType type, int level) {
    return std::string(Enumerators::EnumName(type)) + "_" + std::to_string(level);
}

BattlePassProgress CalendarEventRewardOverrides::GetOverridenReward(const DTO::SeasonEvent& evnt,
                                                                    const CatalogIndex& catalogIndex, int season,
                                                                    int level) {
    auto pick = [&](bool paid) {
        // For level 4, paid, season 3 this looks up "BattlePass_4_Paid_Override_3" and falls back
        // to "BattlePass_4_Paid". The fallback is not checked against the index, so the returned
        // id may have no catalogue item.
        std::string overridden = GetBattlePassRewardOverridenId(evnt, level, paid, season);
        return catalogIndex.count(overridden) != 0 ? overridden : GetBattlePassRewardBaseId(evnt, level, paid);
    };
    BattlePassProgress row;
    row.level = level;
    std::size_t index = static_cast<std::size_t>(level) - 1;
    // Levels count from 1 and the thresholds from 0, so level 4 reads index 3. Level 0 wraps
    // `index` to a huge value, but the level test comes first and gives 0 points, as does a level
    // past the end.
    row.points = level >= 1 && index < evnt.eventPassLevelPoints.size() ? evnt.eventPassLevelPoints[index] : 0;
    row.freeRewardId = pick(false);
    row.paidRewardId = pick(true);
    return row;
}

std::vector<BattlePassProgress> CalendarEventRewardOverrides::GetOverridenRewards(
    const DTO::SeasonEvent& evnt, const std::vector<GameBackend::CatalogItem>* catalog, int season) {
    CatalogIndex index;
    if (catalog != nullptr) {
        // The index stores pointers into `catalog` and is used only during this call. emplace
        // keeps the first item of a duplicated id. A null catalogue leaves the index empty, so
        // each row gets its base ids.
        for (const auto& item : *catalog) index.emplace(item.ItemId, &item);
    }
    std::vector<BattlePassProgress> rows;
    for (int level = 1; level <= static_cast<int>(evnt.eventPassLevelPoints.size()); ++level) {
        rows.push_back(GetOverridenReward(evnt, index, season, level));
    }
    return rows;
}

}  // namespace Marvane
