/*
 * Shows and hides a tool window through its object's active state, initialising before showing.
 */
#include "app/devtools/DevSettingsWindow.h"

#include "platform/engine/GameObject.h"

namespace Marvane {

void DevSettingsWindow::Open() {
    Init();
    gameObject()->SetActive(true);
}

void DevSettingsWindow::Close() { gameObject()->SetActive(false); }

}  // namespace Marvane
