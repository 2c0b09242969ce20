#pragma once

#include <vector>

#include "matchui/tutorial/TutorialStep.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane::Model {
class AppModel;
}

namespace Marvane {

// The ordered step list of a lesson, polled once per frame of the application root while it
// runs. One controller serves every run; Stop empties it for the next.
class TutorialStepsController {
public:
    TutorialStepsController() = default;
    ~TutorialStepsController();
    TutorialStepsController(const TutorialStepsController&) = delete;
    TutorialStepsController& operator=(const TutorialStepsController&) = delete;

    // The list ran out or was finished early.
    Engine::Event<> OnStepsCompleted;
    Engine::Event<const TutorialStepPtr&> OnStepStarted;
    Engine::Event<const TutorialStepPtr&> OnStepCompleted;

    // None before the first start; left as it was by Stop.
    const TutorialStepPtr& Current() const { return _current; }
    const std::vector<TutorialStepPtr>& Steps() const { return _steps; }
    bool IsPolling() const { return _updateToken != 0; }

    // Appends the step and this controller's handler to the step's completion actions, so the
    // actions its owner adds afterwards run once the controller has moved on.
    const TutorialStepPtr& Add(const TutorialStepPtr& step);
    void Remove(const TutorialStepPtr& step);
    // Makes the first step current and polls every frame; an empty list finishes at once.
    void Start();
    // No more polling, and an empty list.
    void Stop();
    // Stop, then OnStepsCompleted.
    void FinishSteps();
    // At or past the end: FinishSteps. Otherwise the step becomes current, its onStart runs
    // and OnStepStarted is raised.
    void SetCurrentStep(int index);
    // The frame's poll: tests the current step.
    void Update();

private:
    void OnCurrentCompleted();
    void Unsubscribe();

    TutorialStepPtr _current;
    std::vector<TutorialStepPtr> _steps;
    Engine::Ref<Model::AppModel> _root;
    Engine::EventToken _updateToken = 0;
};

}  // namespace Marvane
