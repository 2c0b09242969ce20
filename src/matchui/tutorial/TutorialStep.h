#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Marvane {

// One step of a lesson: a completion test polled once per frame while the step is current, and
// the actions that run when it holds.
class TutorialStep {
public:
    using Condition = std::function<bool()>;

    // The test stays the always-false default unless one is given.
    explicit TutorialStep(std::string description = {}, Condition condition = nullptr,
                          std::function<void()> onStart = nullptr, std::function<void()> onComplete = nullptr,
                          std::optional<TutorialStepId> stepId = std::nullopt);

    // The shared test that never holds: a step keeps waiting until its owner replaces it.
    static const Condition& Never();

    Condition condition;
    std::optional<TutorialStepId> stepId;
    // Run in the order they were added.
    Engine::Event<> onComplete;
    std::function<void()> onStart;
    // Already translated.
    std::string description;
    // What the match's objective arrow and hint arrow point at; may be none.
    Engine::Ref<Engine::Transform> arrowTarget;

    // False while the test fails; otherwise runs the completion actions and returns true.
    bool Check();
};

using TutorialStepPtr = std::shared_ptr<TutorialStep>;

}  // namespace Marvane
