/*
 * Rebuilds the kart list from stored records and inventory, answers questions about selection and
 * squad, and reacts when the catalogue withdraws karts or skins. Update starts from the default
 * karts, lays the stored records over them, then fills in ownership, skins and parts from the
 * inventory, in that order. Lookups go through Find, while Get also appends a missing kart, so it
 * can grow the list. Writes go through kart commands run on the owning user.
 */
#include "backend/model/UserKartsDataContainer.h"

#include <algorithm>
#include <map>

#include "app/OptionalService.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "backend/CatalogKartsDataManager.h"
#include "backend/commands/BaseKartsCommand.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/commands/KartSelectCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"

namespace Model {

namespace {

using Marvane::Enumerators::KartId;

constexpr const char KART_ITEM_CLASS[] = "Kart";
constexpr const char SKIN_ITEM_CLASS[] = "KartSkin";
constexpr const char PART_ITEM_CLASS[] = "KartPart";

// A stored record that is no JSON, does not fit a kart record or names no kart reads as missing:
// the stored text itself is left as it is.
bool ReadStoredKart(const std::string& key, const std::string& text, UserKartData& out) {
    std::string error;
    if (!JsonRecords::ReadText(text, out, error)) {
        Engine::Debug::LogWarning("Stored record '" + key + "' does not parse; read as missing (" + error + ")");
        return false;
    }
    // The id is a number in the JSON, so text that parses can still carry a value that is no
    // KartId.
    if (!Marvane::Enumerators::IsDefined(out.id)) {
        Engine::Debug::LogWarning("Stored record '" + key + "' names no kart (id " +
                                  std::to_string(static_cast<int>(out.id)) + "); skipped");
        return false;
    }
    return true;
}

// Returns null both when no static data is loaded and when the data has no such kart; callers
// handle the two alike.
const Marvane::StaticDatas::Karts::KartStaticData* StaticKart(KartId id) {
    auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data != nullptr ? data->KartsData().Get(id) : nullptr;
}

}  // namespace

// The list holds the default karts from construction on, so lookups work before the first Update.
UserKartsDataContainer::UserKartsDataContainer(User& user) : Karts(UserKartData::GetDefaultKarts()), _user(user) {
    _catalog = Marvane::OptionalService<Core::Managers::CatalogKartsDataManager>();
    if (_catalog != nullptr) _catalogToken = _catalog->OnDataUpdatedFromCatalog.Subscribe([this] { OnCatalogUpdated(); });
}

UserKartsDataContainer::~UserKartsDataContainer() {
    // The registry may have dropped the catalogue service before the mirror goes.
    if (_catalog != nullptr && Marvane::OptionalService<Core::Managers::CatalogKartsDataManager>() == _catalog) {
        _catalog->OnDataUpdatedFromCatalog.Unsubscribe(_catalogToken);
    }
}

void UserKartsDataContainer::Update(const GameBackend::UserDataMap& userData,
                                    const std::vector<GameBackend::ItemInstance>& inventory) {
    Engine::Debug::Log("KART_PARTS->Update");
    // Starting afresh drops local changes and karts that no longer appear in the data. Earlier
    // shared pointers stay valid but refer to records outside the new list.
    Karts = UserKartData::GetDefaultKarts();
    // Maps each kart to its position in Karts, which keeps the list to one record per kart.
    std::map<KartId, std::size_t> indexOf;
    for (std::size_t i = 0; i < Karts.size(); ++i) indexOf[Karts[i]->id] = i;

    for (const auto& [key, record] : userData) {
        // The key only picks candidates; which kart a record belongs to is decided by the id
        // inside it.
        if (key.find("kart_") == std::string::npos) continue;
        auto parsed = std::make_shared<UserKartData>();
        if (!ReadStoredKart(key, record.Value, *parsed)) continue;
        auto at = indexOf.find(parsed->id);
        if (at != indexOf.end()) {
            // The stored record replaces the earlier one whole and keeps its position. SportKart1
            // starts at position 0, so its stored record takes over there; of two records with the
            // same id, the one visited later wins.
            Karts[at->second] = parsed;
        } else {
            indexOf[parsed->id] = Karts.size();
            Karts.push_back(parsed);
        }
        if (parsed->selected) {
            // A selected kart is made part of the squad even if its stored flag says otherwise.
            parsed->favourite = true;
            // Raised before the inventory is merged, so at this moment `bought` and `partsCount`
            // still have their defaults. OnDataChanged at the end marks the complete state.
            OnSelectedChanged.Raise(*parsed);
        }
    }

    // Needed again because a stored SportKart1 record may have replaced the default one, and
    // `bought` is not part of the stored members. The starting kart thus stays owned without an
    // inventory item.
    Get(KartId::SportKart1).bought = true;
    for (const auto& item : inventory) {
        if (item.ItemClass != KART_ITEM_CLASS) continue;
        auto kart = Marvane::Enumerators::ParseEnum<KartId>(item.ItemId);
        if (!kart) {
            Engine::Debug::LogWarning("Kart item '" + item.ItemId + "' names no kart; skipped");
            continue;
        }
        Get(*kart).bought = true;
    }

    // Skin 0 needs no inventory item. This runs after the kart items so that karts they added are
    // covered; karts appended further down get skin 0 as bought from Get.
    for (auto& kart : Karts) kart->skinData.Get(0).bought = true;
    for (const auto& item : inventory) {
        if (item.ItemClass != SKIN_ITEM_CLASS) continue;
        KartId kart{};
        if (!Marvane::EnumeratorsUtils::TryPartIdToKartId(item.ItemId, kart)) continue;
        // Get may append the kart here, so owning a skin can create a record whose `bought` is
        // false.
        Get(kart).skinData.Get(Marvane::EnumeratorsUtils::SkinIdToInt(item.ItemId)).bought = true;
    }

    for (const auto& item : inventory) {
        if (item.ItemClass != PART_ITEM_CLASS) continue;
        KartId kart{};
        if (!Marvane::EnumeratorsUtils::TryPartIdToKartId(item.ItemId, kart)) continue;
        // A part item without a count tells nothing about how many parts are held.
        if (!item.RemainingUses) {
            Engine::Debug::LogWarning("Kart part item '" + item.ItemId + "' has no count; skipped");
            continue;
        }
        // The count is assigned, not summed: a later item for the same kart replaces the earlier
        // number.
        Get(kart).partsCount = *item.RemainingUses;
    }

    OnDataChanged.Raise();
}

// The reference stays valid when the list grows, because the records live behind shared pointers
// and only the pointers move. It should not be kept across Update, which replaces the list.
UserKartData& UserKartsDataContainer::Get(KartId id) {
    if (UserKartData* found = Find(id)) return *found;
    auto kart = std::make_shared<UserKartData>(id);
    kart->favouriteIndex = -1;
    kart->skinData.skinData.push_back(UserKartSkinData{0, true, true});
    Karts.push_back(kart);
    return *kart;
}

UserKartData* UserKartsDataContainer::Find(KartId id) const {
    for (const auto& kart : Karts) {
        if (kart->id == id) return kart.get();
    }
    return nullptr;
}

UserKartData* UserKartsDataContainer::SelectedKart() const {
    for (const auto& kart : Karts) {
        if (kart->selected) return kart.get();
    }
    return nullptr;
}

UserKartsDataContainer::KartList UserKartsDataContainer::FavoriteKarts() const {
    KartList squad;
    for (const auto& kart : Karts) {
        if (kart->bought && kart->favourite) squad.push_back(kart);
    }
    // Places 2, -1 and 0 come out as -1, 0, 2, so a favourite without a place goes first.
    std::stable_sort(squad.begin(), squad.end(),
                     [](const auto& a, const auto& b) { return a->favouriteIndex < b->favouriteIndex; });
    return squad;
}

UserKartsDataContainer::KartList UserKartsDataContainer::GetUpdatedFavKarts(
    const std::vector<UserKartData>& oldKarts) const {
    KartList changed;
    for (const auto& kart : Karts) {
        const UserKartData* old = nullptr;
        for (const auto& candidate : oldKarts) {
            if (candidate.id == kart->id) {
                old = &candidate;
                break;
            }
        }
        // Without an old record the kart is compared with "not favourite, place -1". A new kart
        // with those values is not reported, while one moved from place 1 to 2 is.
        bool oldFavourite = old != nullptr && old->favourite;
        std::int32_t oldIndex = old != nullptr ? old->favouriteIndex : -1;
        if (kart->favourite != oldFavourite || kart->favouriteIndex != oldIndex) changed.push_back(kart);
    }
    return changed;
}

void UserKartsDataContainer::TrySendUpdatedFavKarts(const std::vector<UserKartData>& oldKarts) {
    KartList changed = GetUpdatedFavKarts(oldKarts);
    if (changed.empty()) return;
    // The command receives copies of the full records, skins included, not the shared ones in
    // Karts.
    std::vector<UserKartData> records;
    records.reserve(changed.size());
    for (const auto& kart : changed) records.push_back(*kart);
    Commands::UserCommands::BaseKartsCommand(_user, std::move(records)).Execute();
}

// Works in two passes: first the current skin of each kart, then the squad. Missing static data is
// not taken as withdrawal; such karts and skins are left as they are.
void UserKartsDataContainer::OnCatalogUpdated() {
    for (const auto& kart : Karts) {
        const auto* staticKart = StaticKart(kart->id);
        if (staticKart == nullptr) {
            Engine::Debug::LogWarning("No static record for kart " + std::string(Marvane::Enumerators::EnumName(kart->id)) +
                                      "; its skin is not checked");
            continue;
        }
        UserKartSkinData& current = kart->skinData.CurrentKartSkin();
        const auto* staticSkin = staticKart->FindSkin(current.id);
        if (staticSkin == nullptr) {
            Engine::Debug::LogWarning("No static record for skin " + std::to_string(current.id) + " of kart " +
                                      std::string(Marvane::Enumerators::EnumName(kart->id)));
            continue;
        }
        // Only a skin that is known and marked unavailable falls back to skin 0.
        if (!staticSkin->availableInGame) current.id = 0;
    }

    struct Favourite {
        std::shared_ptr<UserKartData> kart;
        const Marvane::StaticDatas::Karts::KartStaticData* staticKart;
    };
    // The squad is gathered before any command runs. The commands work on the user that owns this
    // container, so looping over Karts directly would depend on them not changing the list; the
    // shared pointers also keep the records alive meanwhile.
    std::vector<Favourite> favourites;
    for (const auto& kart : Karts) {
        if (!kart->favourite) continue;
        const auto* staticKart = StaticKart(kart->id);
        if (staticKart == nullptr) {
            Engine::Debug::LogWarning("No static record for squad kart " +
                                      std::string(Marvane::Enumerators::EnumName(kart->id)) + "; left in the squad");
            // Left out of `favourites`, the kart is neither removed from the squad nor offered as
            // a replacement for the selection.
            continue;
        }
        favourites.push_back({kart, staticKart});
    }

    using Commands::UserCommands::KartFavouriteCommand;
    using Commands::UserCommands::KartSelectCommand;
    for (const auto& favourite : favourites) {
        if (favourite.staticKart->availableInGame) continue;
        KartFavouriteCommand(_user, favourite.kart->id, false, -1, true, false).Execute();
        if (!favourite.kart->selected) continue;
        favourite.kart->selected = false;
        // Takes the first available squad kart in list order, not by squad place. With a withdrawn
        // selected kart, a second withdrawn one and then an available one, the third is selected;
        // SportKart1 steps in when no squad kart is available.
        auto available = std::find_if(favourites.begin(), favourites.end(),
                                      [](const Favourite& f) { return f.staticKart->availableInGame; });
        if (available != favourites.end()) {
            KartSelectCommand(_user, available->kart->id).Execute();
        } else {
            KartFavouriteCommand(_user, KartId::SportKart1, false, -1, true, false).Execute();
            KartSelectCommand(_user, KartId::SportKart1).Execute();
        }
    }
}

}  // namespace Model
