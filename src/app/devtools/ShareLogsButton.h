#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

// Shares the debug log file through the platform's share sheet.
class ShareLogsButton : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
    void OnClick();
    void OnPointerClick(Engine::UI::PointerEventData&) override { OnClick(); }
    bool WantsUpdate() const override { return false; }
};
