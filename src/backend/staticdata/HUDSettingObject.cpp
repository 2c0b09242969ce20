/*
 * Chooses between the record's two brake button pictures by drift option alone, changing no state.
 */
#include "backend/staticdata/HUDSettingObject.h"

#include <string>

#include "platform/engine/Log.h"

namespace Model::StaticDatas {

Engine::UI::SpriteRef HUDSettingObject::GetBrakeBtnSprite(Marvane::DriftOption option) const {
    switch (option) {
        case Marvane::DriftOption::BrakesDrifting:
        case Marvane::DriftOption::ButtonDrifting:
            return brakeButtonSprite;
        case Marvane::DriftOption::ClearOnBrakeDrifting:
            return driftButtonSprite;
        // Callers must cope with an empty sprite here; the raw number is logged because the value
        // matched no case.
        default:
            Engine::Debug::LogError("Wrong drift option " + std::to_string(static_cast<int>(option)));
            return nullptr;
    }
}

}  // namespace Model::StaticDatas
