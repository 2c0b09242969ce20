/*
 * Keeps the perk values and two garage prices in step with one title-data entry and answers
 * lookups from memory. Init subscribes a handler to the title-data event; when data arrives, the
 * handler parses the JSON entry into a temporary record and then copies it into the members. Until
 * a first successful read the map is empty and both prices are 0, so a lookup logs an error and
 * gives 1. Dispose ends the subscription but leaves the values read so far in place.
 */
#include "progression/PerksManager.h"

#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "backend/Constants.h"
#include "backend/TitleDataManager.h"
#include "karts/Kart.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

namespace {

struct PerkSetting {
    Enumerators::Perk Perk = Enumerators::Perk::None;
    // A listed perk whose Value stays at this default counts as 0, unlike a perk that is not
    // listed, for which GetValueForPerk gives 1.
    float Value = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Perk", &PerkSetting::Perk), Field("Value", &PerkSetting::Value));
    }
};

// "Perks_PROD1"; a member missing from the text reads as 0 (prices) or an empty list.
struct PerksTitleData {
    int AssemblePriceSC = 0;
    int UpgradePriceSC = 0;
    std::vector<PerkSetting> PerksSettings;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("AssemblePriceSC", &PerksTitleData::AssemblePriceSC),
                               Field("UpgradePriceSC", &PerksTitleData::UpgradePriceSC),
                               Field("PerksSettings", &PerksTitleData::PerksSettings));
    }
};

}  // namespace

void PerksManager::Init() {
    _titleDataManager = ServiceLocator::Get<TitleDataManager>();
    if (_titleDataManager != nullptr) {
        _titleDataToken = _titleDataManager->OnGetTitleData.Subscribe(
            [this](const TitleDataMap* data) { OnGetTitleData(data); }, this);
    }
}

void PerksManager::Dispose() {
    // The token has to be used before it is reset below. The null check covers both an Init that
    // found no manager and a second Dispose.
    if (_titleDataManager != nullptr) _titleDataManager->OnGetTitleData.Unsubscribe(_titleDataToken);
    _titleDataToken = 0;
    _titleDataManager = nullptr;
}

void PerksManager::OnGetTitleData(const TitleDataMap* titleData) {
    if (titleData == nullptr) {
        Engine::Debug::LogError("Title data is null");
        return;
    }
    auto entry = titleData->find(Constants::TITLEDATA_PERKS);
    // Data without the entry is not an error: the values of the last good read stay.
    if (entry == titleData->end()) return;
    // Parsing goes into a local record, so text that cannot be read leaves the current map and
    // prices untouched.
    PerksTitleData data;
    std::string error;
    if (!JsonRecords::ReadText(entry->second, data, error)) {
        Engine::Debug::LogError(std::string(Constants::TITLEDATA_PERKS) + " could not be read: " + error);
        return;
    }
    // Cleared only after a good read, so a perk dropped from the new list keeps no old value.
    _perkValues.clear();
    for (const auto& setting : data.PerksSettings) {
        // Each perk is meant to be listed once; a repeat must not change the value the first set.
        if (!_perkValues.emplace(setting.Perk, setting.Value).second) {
            Engine::Debug::LogWarning("Perk " + std::string(Enumerators::EnumName(setting.Perk)) + " is listed twice in " +
                                      Constants::TITLEDATA_PERKS + "; its first value is kept");
        }
    }
    _assemblePriceSC = data.AssemblePriceSC;
    _upgradePriceSC = data.UpgradePriceSC;
}

float PerksManager::GetValueForPerk(Enumerators::Perk perk) const {
    auto found = _perkValues.find(perk);
    if (found != _perkValues.end()) return found->second;
    std::string name(Enumerators::EnumName(perk));
    if (name.empty()) name = std::to_string(static_cast<int>(perk));
    Engine::Debug::LogError("No settings for " + name + " found. Returning default value - 1");
    return 1.0f;
}

bool PerksManager::TryCheckKartForPerk(const TarnwellKartPhysics::Kart* kart, Enumerators::Perk perk,
                                       float& value) const {
    // Set first, so that a false return leaves 0 in the caller's variable.
    value = 0;
    if (kart == nullptr || kart->PlayerData == nullptr || !kart->PlayerData->KartPerks.contains(perk)) return false;
    // A held perk without a setting still returns true, with the fallback value 1.
    value = GetValueForPerk(perk);
    return true;
}

Enumerators::Perk PerksManager::GetPerkForBoosterType(PowerupType type) {
    switch (type) {
        case PowerupType::Nitro:
            return Enumerators::Perk::Ghost;
        case PowerupType::Invincibility:
            return Enumerators::Perk::Shieldmaster;
        case PowerupType::MonsterWheels:
            return Enumerators::Perk::Monster;
        default:
            return Enumerators::Perk::None;
    }
}

}  // namespace Marvane
