#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class AspectRatioFitter;
class Text;
}  // namespace Engine::UI

namespace Marvane {

class LocalizationManager;

// The wait screen's panel of rotating tips: tips 1 to 11, shuffled once with the shared match
// generator, each shown a little over 6 s of scaled time (a tap shows the next at once), round
// and round in that order.
class MatchmakingTips : public Engine::Component {
public:
    static constexpr float AUTO_SWITCHING_TIME = 6.0f;

    struct Tip {
        std::string title;        // localisation key
        std::string description;  // localisation key
        std::string imageTemplate;  // view template of its picture; empty for none
    };

    Engine::UI::Text* _tipText = nullptr;
    Engine::UI::Text* _tipTitle = nullptr;
    Engine::UI::AspectRatioFitter* aspectRatioFitter = nullptr;
    std::string _keyPrefixDescription = "matchmaking_tip_description_";
    std::string _keyPrefixTitle = "matchmaking_tip_title_";
    int _startIndex = 1;
    // Inclusive.
    int _endIndex = 11;
    Engine::Transform* _imageContainer = nullptr;
    // In tip order; a tip past the end of the list takes the first.
    std::vector<std::string> _imageTemplates;

    const std::vector<Tip>& Tips() const { return _tips; }
    int TipIndex() const { return _tipIndex; }
    bool Showing() const { return _showing; }
    Engine::GameObject* TipImage() const { return _tipImage; }

    // A tap on the panel: the next tip at once.
    void OnPointerUpHandler();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowNextTip();

    LocalizationManager* _localizationManager = nullptr;
    int _tipIndex = -1;
    std::vector<Tip> _tips;
    Engine::GameObject* _tipImage = nullptr;
    bool _showing = false;
    float _switchingCounter = AUTO_SWITCHING_TIME;
};

}  // namespace Marvane
