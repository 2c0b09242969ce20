/*
 * Counts clicks and, when the limit is reached, makes a single attempt to open the console and the
 * debug log.
 */
#include "app/devtools/OpenConsoleButton.h"

#include "app/AppModel.h"
#include "app/DebugLogger.h"
#include "app/DebugSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Marvane::Tools::UI {

void OpenConsoleButton::RegisterClick() {
    if (_triggered) return;
    // Clicks 1 to 4 return here; the fifth makes the count 5, which is no longer below the limit.
    if (++_clickCount < _openConsoleClicksLimit) return;
    Engine::Debug::Log("Try open console");
    _triggered = true;
    Model::AppModel* root = Model::AppModel::InstanceIfAny();
    const DebugSettings* settings = root != nullptr ? root->DebugSettings() : nullptr;
    // A missing app model or missing settings count as the setting being off.
    if (settings == nullptr || !settings->ShowDebugConsole) return;
    if (console != nullptr) console->SetActive(true);
    if (::DebugLogger* logger = ::DebugLogger::Instance()) logger->SetActive(true);
}

}  // namespace Marvane::Tools::UI
