#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Display.h"

namespace Marvane {

// Keeps its rectangle on the screen's safe area (the part free of notches and rounded corners)
// and reports turns of the device. It polls the orientation every DETECT_DELAY seconds of game
// time; a change of the safe area without a turn is not noticed.
class SafeArea : public Engine::Component {
public:
    static constexpr float DETECT_DELAY = 0.6f;

    // Raised on every turn; the anchors are recalculated first (that subscriber comes first).
    Engine::Event<> OnChangedOrientation;
    Engine::Vector2 minAnchor;
    Engine::Vector2 maxAnchor;

    Engine::RectTransform* RectTransform() const { return _rect; }
    void SetRectTransform(Engine::RectTransform* rect) { _rect = rect; }
    // Anchors from the screen's safe area: (x / width, y / height) to ((x + w) / width, (y + h) / height).
    void RecalculateAnchors();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Routine PollOrientation();
    Engine::RectTransform* _rect = nullptr;
    Engine::UI::ScreenOrientation _orientation = Engine::UI::ScreenOrientation::LandscapeLeft;
    Engine::EventToken _selfToken = 0;
};

}  // namespace Marvane
