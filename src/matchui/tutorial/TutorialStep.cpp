/*
 * Gives each tutorial step a usable completion test and, when polled, runs its completion actions
 * once that test holds.
 */
#include "matchui/tutorial/TutorialStep.h"

namespace Marvane {

TutorialStep::TutorialStep(std::string description, Condition condition, std::function<void()> onStart,
                           std::function<void()> onComplete, std::optional<TutorialStepId> stepId)
    : condition(condition ? std::move(condition) : Never()),
      stepId(stepId),
      onStart(std::move(onStart)),
      description(std::move(description)) {
    // The parameter hides the member of the same name, hence the explicit this; an empty function
    // is not subscribed.
    if (onComplete) this->onComplete.Subscribe(std::move(onComplete));
}

const TutorialStep::Condition& TutorialStep::Never() {
    static const Condition never = [] { return false; };
    return never;
}

bool TutorialStep::Check() {
    if (condition && !condition()) return false;
    onComplete.Raise();
    return true;
}

}  // namespace Marvane
