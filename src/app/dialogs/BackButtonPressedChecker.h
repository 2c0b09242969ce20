#pragma once

#include "platform/engine/Component.h"

namespace Marvane::Dialogs {

class DialogManager;

// A main-scene component: the device back key (Escape) opens the quit popup, except during the
// tutorial and over the matchmaking wait screen. Each press opens one more.
class BackButtonPressedChecker : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnBackButtonPressed();

private:
    DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane::Dialogs
