/*
 * Keeps the XP level rows up to date from two sources and answers which level a given XP total has
 * reached. The constructor only hooks into the service registry; once the services are
 * initialized, the table subscribes to title data and to the shop's catalogue event. Title data
 * changes XP borders by row position, while catalogue bundles change rewards by level number. Both
 * write to the same rows, so a reference returned by a level lookup should not be held across an
 * update. On disposal the subscriptions are dropped and the shop pointer is cleared.
 */
#include "backend/staticdata/LevelProgressTable.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "platform/engine/Log.h"

namespace Model::StaticDatas::LevelProgress {

namespace {
const char kLevelRewardClass[] = "LevelReward";

// Stands in for the rows when the data holds none, so a broken table never reads out of range.
const LevelProgressData& NoRow() {
    // Static storage keeps the reference valid after the lookup returns. Both lookups hand out
    // this same row for an empty table, so current and next compare equal.
    static const LevelProgressData row(1, 0, 0);
    return row;
}
}  // namespace

void LevelProgressData::UpdateFromCatalog(const GameBackend::CatalogItem& item) {
    SetSCReward(item);
    SetKartPartsReward(item);
}

void LevelProgressData::SetSCReward(const GameBackend::CatalogItem& item) {
    if (!item.Bundle || !item.Bundle->BundledVirtualCurrencies) return;
    // An empty currency list yields no first entry, and the reward already in the row stays.
    if (const auto* first = item.Bundle->BundledVirtualCurrencies->First()) {
        RewardSC = static_cast<int>(first->second);
    }
}

// Counts into a fresh map and then replaces the old one, so applying the same catalogue twice does
// not double the parts. An id listed three times gives three parts of its kart; an item without
// bundled items empties the map.
void LevelProgressData::SetKartPartsReward(const GameBackend::CatalogItem& item) {
    std::map<Marvane::Enumerators::KartId, int> parts;
    if (item.Bundle && item.Bundle->BundledItems) {
        for (const auto& id : *item.Bundle->BundledItems) {
            Marvane::Enumerators::KartId kart{};
            if (Marvane::EnumeratorsUtils::TryPartIdToKartId(id, kart)) ++parts[kart];
        }
    }
    KartParts = std::move(parts);
}

// The handlers check the alive token instead of being removed at destruction: the table may go
// after the registry's static events and services at program exit.
LevelProgressTable::LevelProgressTable() {
    std::weak_ptr<int> alive = _alive;
    Marvane::ServiceLocator::Initialized().Subscribe(
        [this, alive] {
            if (!alive.expired()) OnInitializedHandler();
        },
        this);
    Marvane::ServiceLocator::Disposing().Subscribe(
        [this, alive] {
            if (!alive.expired()) UnsubscribeFromTitleData();
        },
        this);
}

LevelProgressTable::~LevelProgressTable() = default;

// With borders 0, 100 and 250, an XP of 99 gives the first row, 100 the second and 250 the third.
// The scan runs from the end so that the highest border reached wins, which depends on ascending
// borders.
const LevelProgressData& LevelProgressTable::GetCurrentLevel(int playerXP) const {
    const auto& rows = progressLevelDatas;
    if (rows.empty()) return NoRow();
    if (rows.size() < 2 || playerXP < rows[1].ReachXPBorder) return rows.front();
    if (playerXP > rows.back().ReachXPBorder) return rows.back();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->ReachXPBorder <= playerXP) return *it;
    }
    return rows.front();
}

// With borders 0, 100 and 250, an XP of 100 gives the third row, the first whose border is
// strictly greater. From 250 on it returns the last row, the same one GetCurrentLevel gives.
const LevelProgressData& LevelProgressTable::GetNextLevel(int playerXP) const {
    const auto& rows = progressLevelDatas;
    if (rows.empty()) return NoRow();
    if (rows.size() < 2) return rows.front();
    if (playerXP < rows[1].ReachXPBorder) return rows[1];
    if (playerXP >= rows.back().ReachXPBorder) return rows.back();
    for (const auto& row : rows) {
        if (row.ReachXPBorder > playerXP) return row;
    }
    return rows.back();
}

void LevelProgressTable::DeserializeFromTitleData(const Marvane::TitleDataMap* titleData) {
    if (!CheckKeyContains(Marvane::Constants::TITLEDATA_XP_TABLE)) return;
    // A null argument means the manager's current map is used instead, if there is a manager.
    if (titleData == nullptr && _titleDataManager != nullptr) titleData = _titleDataManager->TitleData();
    if (titleData == nullptr) return;
    auto it = titleData->find(Marvane::Constants::TITLEDATA_XP_TABLE);
    if (it == titleData->end()) return;
    std::vector<int> borders;
    std::string error;
    // The text is parsed into a local list first, so a malformed value leaves each border as it
    // was.
    if (!JsonRecords::ReadText(it->second, borders, error)) {
        Engine::Debug::LogWarning(std::string(Marvane::Constants::TITLEDATA_XP_TABLE) +
                                  " is not a list of whole numbers (" + error + "); the XP borders stay");
        return;
    }
    UpdateReachXPBorders(borders);
}

// A list shorter than the table leaves the remaining rows untouched. With two rows and the list 0,
// 100, 250, the third value adds a row with level 3, border 250 and a reward of 500.
void LevelProgressTable::UpdateReachXPBorders(const std::vector<int>& reachXPBordersTable) {
    for (std::size_t i = 0; i < reachXPBordersTable.size(); ++i) {
        if (i < progressLevelDatas.size()) {
            progressLevelDatas[i].ReachXPBorder = reachXPBordersTable[i];
        } else {
            // The level number is position plus one, and UpdateCatalogLevelsRewards finds rows by
            // that number. A new row keeps the default reward until the catalogue is next applied.
            progressLevelDatas.emplace_back(static_cast<int>(i) + 1, reachXPBordersTable[i], LEVEL_UP_REWARD_SC);
        }
    }
}

void LevelProgressTable::UpdateCatalogLevelsRewards() {
    if (_shopManager == nullptr) return;
    const auto* bundles = _shopManager->GetBundleItems();
    if (bundles == nullptr) return;
    for (const auto& item : *bundles) {
        if (item.ItemClass != kLevelRewardClass) continue;
        int level = Marvane::EnumeratorsUtils::LevelRewardToIndex(item.ItemId);
        // Level numbers start at 1, so 0 cannot name a row and the bundle is passed over.
        if (level == 0) {
            Engine::Debug::LogWarning("LevelIndex is 0 for " + item.ItemId);
            continue;
        }
        bool applied = false;
        for (auto& row : progressLevelDatas) {
            if (row.LevelIndex != level) continue;
            row.UpdateFromCatalog(item);
            applied = true;
            break;
        }
        if (!applied) Engine::Debug::LogWarning("No level " + std::to_string(level) + " for " + item.ItemId);
    }
}

// Services are looked up here rather than in the constructor because they may not be registered
// yet at that point. Either one may be absent, and the table then works without that source.
void LevelProgressTable::OnInitializedHandler() {
    if (Marvane::OptionalService<Marvane::TitleDataManager>() != nullptr) SubscribeToTitleData();
    _shopManager = Marvane::OptionalService<Core::Managers::ShopManager>();
    // A token of 0 means not subscribed, so a repeated initialization notice does not add a second
    // catalogue handler.
    if (_shopManager != nullptr && _catalogToken == 0) {
        std::weak_ptr<int> alive = _alive;
        _catalogToken = _shopManager->OnGetCatalogItems.Subscribe(
            [this, alive](const std::vector<GameBackend::CatalogItem>& items) {
                if (!alive.expired()) OnGetCatalogItemsHandler(items);
            },
            this);
    }
}

void LevelProgressTable::OnGetCatalogItemsHandler(const std::vector<GameBackend::CatalogItem>&) {
    UpdateCatalogLevelsRewards();
}

// The catalogue handler is removed while the shop pointer is still set. Resetting the token to 0
// lets a later initialization subscribe again, and the null pointer makes
// UpdateCatalogLevelsRewards return early.
void LevelProgressTable::UnsubscribeFromTitleData() {
    if (_shopManager != nullptr && _catalogToken != 0) _shopManager->OnGetCatalogItems.Unsubscribe(_catalogToken);
    _catalogToken = 0;
    _shopManager = nullptr;
    TitleDataConfigurableBase::UnsubscribeFromTitleData();
}

}  // namespace Model::StaticDatas::LevelProgress
