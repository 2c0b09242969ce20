#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class DeathControllerImmortal;
class GameplayManager;
class SpectatorModeController;
class LocalizationManager;
class ObjectiveArrow;
class ObjectivesController;
class TutorialManager;
struct Objective;

// What to do now, and whether it is done: the objective's text on a background whose sprite
// tells complete from incomplete. A new objective pulses the text; in the tutorial the steps'
// texts show instead. A client regaining focus asks the host for the current objective.
class ObjectivePanel : public Engine::Component {
public:
    Engine::UI::Text* description = nullptr;
    Engine::UI::Image* background = nullptr;
    Engine::UI::SpriteRef _completedTexture;
    Engine::UI::SpriteRef _incompletedTexture;
    Engine::Color _objectiveCompleteColor = Engine::Color::Green();
    Engine::Color _objectiveIncompleteColor = Engine::Color::White();
    Engine::Color _objectivePingingColor = Engine::Color::Yellow();

    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Bind();
    void Unbind();
    void OnObjectiveStatusChanged(const Objective& objective);
    void OnObjectiveChanged(const Objective& objective);
    void OnObjectivesStopped();
    void OnLanguageChanged();
    // The lives mode's last death and every revive of the own kart, and the spectator's start.
    void OnMyKartDied(TarnwellKartPhysics::Kart* kart);
    void OnMyKartRevived(TarnwellKartPhysics::Kart* kart);
    void OnSpectate();
    void BindDeaths();
    void UnbindDeaths();
    void Show(const std::string& text, const Engine::UI::SpriteRef& sprite, const Engine::Color* color);
    void KillTweens();
    std::string Translate(const std::string& key) const;
    bool InTutorial() const;

    GameplayManager* _gameplayManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    ObjectivesController* _objectives = nullptr;
    DeathControllerImmortal* _lives = nullptr;
    SpectatorModeController* _spectator = nullptr;
    Engine::Ref<ObjectiveArrow> _objectiveArrow;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
