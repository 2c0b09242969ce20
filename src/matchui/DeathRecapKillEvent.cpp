/*
 * Fills the kill line from a kill's parameters: both kart names first, then the name and the icon
 * of its last event. The icon comes from the notification rows of the static data, matched by
 * event id. A standard exception on the way ends in the log instead of reaching the caller, and
 * what was set before it stays.
 */
#include "matchui/DeathRecapKillEvent.h"

#include <exception>
#include <string>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/staticdata/HUDSettingObject.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/KartKillProcessor.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

// The signed-in player's static data, else what the boot loaded.
const ::Model::StaticDatas::StaticData* CurrentStaticData() {
    // A registered DataManager decides alone: if its static data is null, the boot's data is not
    // tried.
    auto* data = ServiceLocator::TryGet<DataManager>();
    return data != nullptr ? data->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
}

}  // namespace

void DeathRecapKillEvent::Init(const KartKillEventsParam* data) {
    if (data == nullptr) {
        Engine::Debug::LogError("KartKillEventsParam is null");
        return;
    }
    try {
        if (_killer != nullptr) _killer->SetText(data->Killer != nullptr ? data->Killer->KartName() : "Unknown");
        if (_victim != nullptr) _victim->SetText(data->Victim != nullptr ? data->Victim->KartName() : "Unknown");
        if (data->Events.empty()) {
            Engine::Debug::LogError("Death Recap Kill events count == 0");
            return;
        }
        // back() needs the empty check above. The id is read here because `data` below names the
        // static data and hides the kill's parameters.
        const KillEventTypeId shown = data->Events.back();
        auto* localization = OptionalService<LocalizationManager>();
        if (_eventName != nullptr && localization != nullptr) _eventName->SetText(localization->GetTranslation(shown));
        const ::Model::StaticDatas::StaticData* data = CurrentStaticData();
        const BattleNotificationIcon* icon = nullptr;
        if (data != nullptr)
            for (const BattleNotificationIcon& row : data->HUDSettingsData().battleNotifications)
                if (row.killEvent == shown) {
                    icon = &row;
                    break;
                }
        // No matching row and a row without a sprite both end in the warning, and the icon keeps
        // its picture.
        if (icon != nullptr && icon->icon != nullptr) {
            if (_icon != nullptr) _icon->sprite = icon->icon;
        } else {
            Engine::Debug::LogWarning("Death Recap Kill event sprite not found for: " +
                                      std::to_string(static_cast<int>(shown)));
        }
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("DeathRecapKillEvent error: ") + error.what() + ", stack: ");
    }
}

}  // namespace Marvane
