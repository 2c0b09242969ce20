#pragma once

#include "app/devtools/DevSettingsWindowEnum.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Base of the developer dialog's tool windows. A window initialises itself once, at its first
// open; later opens only show it.
class DevSettingsWindow : public Engine::Component {
public:
    DevSettingsWindowEnum WindowType() const { return _windowType; }
    void SetWindowType(DevSettingsWindowEnum type) { _windowType = type; }
    bool IsInited() const { return _isInited; }

    virtual void Init() = 0;
    // Init, then shows the window's object.
    virtual void Open();
    // Hides the window's object.
    virtual void Close();

    bool WantsUpdate() const override { return false; }

protected:
    DevSettingsWindowEnum _windowType = DevSettingsWindowEnum::None;
    bool _isInited = false;
};

}  // namespace Marvane
