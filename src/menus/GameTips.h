#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {
class LocalizationManager;
}

namespace Marvane::Contexts {

// Rotates translated hints on a loading view: the keys are shuffled once at start (with the
// shared generator) and then shown in that order, one every CHANGE_INTERVAL seconds, round and
// round without a new shuffle.
class GameTips : public Engine::Component {
public:
    static constexpr float CHANGE_INTERVAL = 4;

    Engine::UI::Text* _tipText = nullptr;
    // Translation keys; replaced at start by prefix + index when _useLocalizationRange is on.
    std::vector<std::string> _tips;
    bool _useLocalizationRange = true;
    std::string _keyPrefix = "tips_text_";
    // The index range, both ends included.
    int _startIndex = 1;
    int _endIndex = 16;

    // The key shown now; empty before the first tip.
    std::string CurrentKey() const;
    int TipIndex() const { return _tipIndex; }
    const std::vector<std::string>& Tips() const { return _tips; }

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void ShowNextTip();

    LocalizationManager* _localizationManager = nullptr;
    int _tipIndex = -1;
    Tweening::SequenceHandle _sequence;
};

}  // namespace Marvane::Contexts
