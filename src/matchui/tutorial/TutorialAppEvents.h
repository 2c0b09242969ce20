#pragma once

#include <functional>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane::Model {
class AppModel;
}

namespace Marvane {

// A subscription to the application root's focus and pause events, undone only while the root
// still exists (the registry disposes the tutorial from inside the root's destruction).
class TutorialAppEvents {
public:
    using Handler = std::function<void(bool)>;

    TutorialAppEvents() = default;
    ~TutorialAppEvents() { Unsubscribe(); }
    TutorialAppEvents(const TutorialAppEvents&) = delete;
    TutorialAppEvents& operator=(const TutorialAppEvents&) = delete;

    // Subscribes once; a second call while subscribed does nothing. Nothing without a root.
    void Subscribe(Handler onFocus, Handler onPause);
    void Unsubscribe();
    bool IsSubscribed() const { return _focusToken != 0 || _pauseToken != 0; }

private:
    Engine::Ref<Model::AppModel> _root;
    Engine::EventToken _focusToken = 0;
    Engine::EventToken _pauseToken = 0;
};

}  // namespace Marvane
