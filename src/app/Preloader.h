#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Image;
}

namespace Marvane {

// The loading screen's progress bar: it fills slowly towards 0.9 while its readiness conditions
// are pending and, once all of them hold, runs to the end and calls its completion action.
class Preloader : public Engine::Component {
public:
    Engine::UI::Image* fill = nullptr;

    void AddCondition(std::function<bool()> condition);
    void ClearConditions();
    // The bar towards 0.9 over 3 s; the conditions are checked every frame from now on.
    void Load(std::function<void()> onComplete);
    // Ends the loading phase at once, whatever the conditions.
    void LoadToFinish();
    bool IsLoading() const { return _isLoading; }
    // No registered condition is false; none entries are skipped, and the first false one ends
    // the check.
    bool AllConditionsHold() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Finish();
    std::vector<std::function<bool()>> _conditions;
    bool _isLoading = false;
    std::function<void()> _onComplete;
    Tweening::TweenHandle _tween;
};

}  // namespace Marvane
