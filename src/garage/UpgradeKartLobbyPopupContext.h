#pragma once

#include <string>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/AnimationCurve.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {
class DataManager;
}

namespace Marvane::Dialogs {

// Opens the kart-upgrade lobby popup on one kart.
class UpgradeKartLobbyPopupState : public IDialogState {
public:
    explicit UpgradeKartLobbyPopupState(Enumerators::KartId id) : Id(id) {}
    Enumerators::KartId Id;
};

}  // namespace Marvane::Dialogs

namespace Marvane::Contexts {

// A lobby popup about one kart: its picture turns from black to white and keeps pulsing while a
// parts bar fills along the curve, counting "{0}/{1}" up to the parts that unlock the kart, with
// a button to the current-kart screen.
class UpgradeKartLobbyPopupContext : public Dialogs::BaseDialogContext {
public:
    // The popup's view, built in code.
    static void RegisterTemplate();

    Engine::UI::Image* _background = nullptr;
    Engine::Transform* _main = nullptr;
    Engine::AnimationCurve _animationCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float _animationSpeed = 2;
    Engine::UI::Image* _kartIcon = nullptr;
    Engine::Transform* _progressBar = nullptr;
    Engine::UI::Image* _progressFiller = nullptr;
    Engine::UI::Text* _progressText = nullptr;

    void CloseClickHandler();
    void ToGarageClickHandler();
    void Destroy() override;

    bool BarFinished() const { return _barFinished; }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    Engine::Routine StartAnimateBar();
    void ShowProgress(float fill, int parts, int target);
    void KillTweens();

    std::shared_ptr<Dialogs::UpgradeKartLobbyPopupState> _state;
    DataManager* _dataManager = nullptr;
    Tweening::TweenHandle _iconScale, _iconColor, _barScale;
    bool _barFinished = false;
};

}  // namespace Marvane::Contexts
