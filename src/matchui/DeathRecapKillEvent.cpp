#include "matchui/DeathRecapKillEvent.h"

#include <exception>

#include "app/LocalizationManager.h"
#include "app/MissingParts.h"
#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "match/KartKillProcessor.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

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
        const KillEventTypeId shown = data->Events.back();
        auto* localization = OptionalService<LocalizationManager>();
        if (_eventName != nullptr && localization != nullptr) _eventName->SetText(localization->GetTranslation(shown));
        // The battle-notification icons live in the HUD settings, which have none yet.
        LogMissingPartOnce("HUDSettingObject battle-notification icons");
        Engine::Debug::LogWarning("Death Recap Kill event sprite not found for: " +
                                  std::to_string(static_cast<int>(shown)));
    } catch (const std::exception& error) {
        Engine::Debug::LogError(std::string("DeathRecapKillEvent error: ") + error.what() + ", stack: ");
    }
}

}  // namespace Marvane
