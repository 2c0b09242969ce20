#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/RewardItemContent.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/dto/FunctionResults.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model {
class User;
}

namespace Marvane {

struct EventPassRewardCustomData;

// What the pass screens share.
namespace EventPasses {
::Model::User* CurrentUser();
std::string Translate(const std::string& key);
// The bundle item with that id; none without one.
const GameBackend::CatalogItem* FindBundle(const std::vector<GameBackend::CatalogItem>* bundles, const std::string& id);
// The item-info popup of the first item in the reward's bundle; nothing for a reward without items.
void ShowRewardItemInfo(const std::string& rewardId);
// The reward bundle's custom data; none when it has none, and none (logged with the pass's name,
// "Battle" or the event's) when it does not read.
std::optional<EventPassRewardCustomData> ReadRewardCustomData(const GameBackend::CatalogItem& item,
                                                              const std::string& passName,
                                                              const std::string& rewardId, int level);
}  // namespace EventPasses

// One level of a pass as the screens show it: its threshold and the reward ids of its rows.
struct BattlePassProgress {
    int level = 0;
    // The level's threshold from `eventPassLevelPoints`.
    int points = 0;
    std::string freeRewardId;
    // Battle pass only.
    std::string paidRewardId;
};

// What a granted pass reward does on the phone once the backend confirmed the claim.
class IEventRewardClaimBehavior {
public:
    using Contents = std::vector<RewardItemContent>;
    virtual ~IEventRewardClaimBehavior() = default;
    // `item` may be none when the catalogue lacks the reward.
    virtual void Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
                       const Contents& contents) = 0;
};
using EventRewardClaimBehaviorPtr = std::shared_ptr<IEventRewardClaimBehavior>;

// "FullKartBox", "FullSkinBox": refreshes the player, then the skin box for a skin or the bought
// kart for a kart; nothing without either.
class KartBoxClaimBehavior : public IEventRewardClaimBehavior {
public:
    void Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
               const Contents& contents) override;
};

// "CharacterBox": refreshes the player, then the bought suit; nothing without one.
class CharacterBoxClaimBehavior : public IEventRewardClaimBehavior {
public:
    void Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
               const Contents& contents) override;
};

// "SkinBox": refreshes the player, then the skin box screen with the contents.
class SkinBoxClaimBehavior : public IEventRewardClaimBehavior {
public:
    void Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
               const Contents& contents) override;
};

// Every other class and currency bundles: credits the bundle's first currency at once (the
// analytics source follows the event), refreshes the player, then the loot-box opening.
class LootBoxClaimBehavior : public IEventRewardClaimBehavior {
public:
    explicit LootBoxClaimBehavior(Enumerators::CalendarEventType eventType) : _eventType(eventType) {}
    void Claim(const GameBackend::CatalogItem* item, const DTO::PurchaseItemResult& result,
               const Contents& contents) override;
    Enumerators::CalendarEventType EventType() const { return _eventType; }

private:
    Enumerators::CalendarEventType _eventType;
};

class SeasonEventsClaimBehaviorFactory {
public:
    // By the item's class, compared exactly; none or another class gives the loot-box behaviour.
    EventRewardClaimBehaviorPtr CreateClaimBehavior(const GameBackend::CatalogItem* bundleItem,
                                                    Enumerators::CalendarEventType eventType) const;
    EventRewardClaimBehaviorPtr CreateCurrenciesClaimBehavior(const GameBackend::CurrencyAmounts& currencies) const;
};

// The context of one claim, fixed at construction.
struct CalendarEventRewardData {
    std::string ItemId;
    Enumerators::CalendarEventType EventType = Enumerators::CalendarEventType::None;
    int RewardLevel = 0;
    // The free row; always set for the seasonal passes.
    bool Free = true;
    EventRewardClaimBehaviorPtr RewardClaimBehavior;
};

// What one reward cell shows.
struct EventPassRewardData {
    Enumerators::StoreItemContentType type = Enumerators::StoreItemContentType::Coins;
    Engine::UI::SpriteRef icon;
    std::string title;
    std::string label;
};

// The custom data of a pass reward's catalogue bundle.
struct EventPassRewardCustomData {
    Enumerators::StoreItemContentType type = Enumerators::StoreItemContentType::Coins;
    Enumerators::ShopSpriteId spriteId = Enumerators::ShopSpriteId::None;
    std::string label;
    std::optional<Enumerators::KartId> kartId;
    int kartSkinIndex = 0;
    std::optional<Enumerators::DriverSuit> driverSuitId;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = EventPassRewardCustomData;
        return std::make_tuple(Field("type", &T::type), Field("spriteId", &T::spriteId), Field("label", &T::label),
                               Field("kartId", &T::kartId), Field("kartSkinIndex", &T::kartSkinIndex),
                               Field("driverSuitId", &T::driverSuitId));
    }
};

// Reward ids of the passes: "BattlePass_4_Free", "BattlePass_4_Paid_Override_3", "Easter_3".
class CalendarEventRewardOverrides {
public:
    using CatalogIndex = std::map<std::string, const GameBackend::CatalogItem*>;

    static std::string GetBattlePassRewardBaseId(const DTO::CalendarEvent& event, int level, bool isPaid);
    static std::string GetBattlePassRewardOverridenId(const DTO::CalendarEvent& event, int level, bool isPaid,
                                                      int season);
    static std::string GetSeasonEventRewardId(Enumerators::CalendarEventType type, int level);
    // One level's row: each id is the season's override when the index holds it, else the base id.
    static BattlePassProgress GetOverridenReward(const DTO::SeasonEvent& evnt, const CatalogIndex& catalogIndex,
                                                 int season, int level);
    // One row per level, in level order.
    static std::vector<BattlePassProgress> GetOverridenRewards(const DTO::SeasonEvent& evnt,
                                                               const std::vector<GameBackend::CatalogItem>* catalog,
                                                               int season);
};

}  // namespace Marvane
