#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
namespace UI {
class CanvasGroup;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Core::Managers {
class GameConfigManager;
}

namespace Marvane {

class Countdown;
class GameplayManager;
class LocalizationManager;
class ObjectivesController;
class TutorialManager;
struct Objective;
namespace UI {
class ZoneItemView;
}

// The zone counter ("Zone 2"), one icon per zone the match plays, and the objective countdown's
// restarts at every objective and focus refresh.
class ZoneInfoView : public Engine::Component {
public:
    Countdown* objectiveCountdown = nullptr;
    Engine::UI::Text* zoneCounter = nullptr;
    // The icon template's name; without one a bare icon object is made.
    std::string zoneIconTemplate;
    Engine::Transform* iconsParent = nullptr;
    Engine::UI::CanvasGroup* canvasGroup = nullptr;

    // The reach objectives seen in this match.
    int ZonesCount() const { return _zonesCount; }
    const std::vector<Engine::Ref<UI::ZoneItemView>>& Icons() const { return _icons; }
    bool IsShown() const;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Bind();
    void Unbind();
    void OnObjectiveStarted(Objective& objective);
    void ShowCounter();
    void SetShown(bool shown);

    int _zonesCount = 0;
    bool _shown = true;
    std::vector<Engine::Ref<UI::ZoneItemView>> _icons;
    GameplayManager* _gameplayManager = nullptr;
    Core::Managers::GameConfigManager* _gameConfigManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    ObjectivesController* _objectives = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
