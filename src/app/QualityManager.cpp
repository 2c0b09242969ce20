/*
 * Carries the frame rate between the player preferences and the engine: Init reads and applies it,
 * and SetLowFramerate changes, applies and stores it for the next start.
 */
#include "app/QualityManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/QualitySettings.h"

namespace Marvane {

void QualityManager::Init() {
    Engine::QualitySettings::SetVSyncCount(0);
    _framerate = Engine::PlayerPrefs::GetInt(FRAMERATE_KEY, LOW_FRAMERATE);
    SetFramerate();
}

void QualityManager::SetFramerate() { Engine::Application::SetTargetFrameRate(_framerate); }

void QualityManager::SetLowFramerate(bool isLow) {
    _framerate = isLow ? LOW_FRAMERATE : HIGH_FRAMERATE;
    SetFramerate();
    Engine::PlayerPrefs::SetInt(FRAMERATE_KEY, _framerate);
}

}  // namespace Marvane
