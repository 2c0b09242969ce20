#include "app/widgets/SafeArea.h"

#include "platform/engine/Application.h"

namespace Marvane {

void SafeArea::RecalculateAnchors() {
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    if (w <= 0 || h <= 0) return;
    Engine::Rect safe = Engine::Screen::SafeArea();
    minAnchor = {safe.x / w, safe.y / h};
    maxAnchor = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
    if (_rect) _rect->SetAnchors(minAnchor, maxAnchor);
}

void SafeArea::Awake() {
    if (!_rect) _rect = dynamic_cast<Engine::RectTransform*>(transform());
    RecalculateAnchors();
    _orientation = Engine::UI::Display::Orientation();
    Engine::Ref<SafeArea> self(this);
    _selfToken = OnChangedOrientation.Subscribe([self] {
        if (SafeArea* s = self.Get()) s->RecalculateAnchors();
    });
    StartCoroutine(PollOrientation());
}

void SafeArea::Start() {
    if (Engine::UI::Display::Orientation() != _orientation) RecalculateAnchors();
}

void SafeArea::OnDestroy() {
    StopAllCoroutines();
    OnChangedOrientation.Unsubscribe(_selfToken);
}

Engine::Routine SafeArea::PollOrientation() {
    for (;;) {
        auto now = Engine::UI::Display::Orientation();
        if (now != _orientation) {
            _orientation = now;
            OnChangedOrientation.Raise();
        }
        co_await Engine::WaitForSeconds(DETECT_DELAY);
    }
}

}  // namespace Marvane
