/*
 * Walks an ordered list of tutorial steps, one current at a time. Start makes the first step
 * current and subscribes to the application root's frame event. Each frame then polls the current
 * step, whose completion event leads back here and moves on to the next. Running past the end
 * stops the polling, empties the list and raises the all-done event.
 */
#include "matchui/tutorial/TutorialStepsController.h"

#include <algorithm>

#include "app/AppModel.h"

namespace Marvane {

// Steps are shared and may outlive the controller, so the handlers that capture it must come off.
TutorialStepsController::~TutorialStepsController() {
    Unsubscribe();
    for (const TutorialStepPtr& step : _steps) step->onComplete.UnsubscribeOwner(this);
}

const TutorialStepPtr& TutorialStepsController::Add(const TutorialStepPtr& step) {
    _steps.push_back(step);
    step->onComplete.Subscribe([this] { OnCurrentCompleted(); }, this);
    return step;
}

void TutorialStepsController::Remove(const TutorialStepPtr& step) {
    std::erase(_steps, step);
    if (step) step->onComplete.UnsubscribeOwner(this);
}

void TutorialStepsController::Start() {
    SetCurrentStep(0);
    // An empty list has finished already.
    if (_steps.empty()) return;
    // Drops the poll of an earlier start; otherwise a restart would poll twice per frame.
    Unsubscribe();
    Model::AppModel* root = Model::AppModel::InstanceIfAny();
    if (!root) return;
    _root = root;
    _updateToken = root->OnUpdate.Subscribe([this] { Update(); }, this);
}

void TutorialStepsController::Stop() {
    Unsubscribe();
    for (const TutorialStepPtr& step : _steps) step->onComplete.UnsubscribeOwner(this);
    _steps.clear();
}

void TutorialStepsController::FinishSteps() {
    Stop();
    OnStepsCompleted.Raise();
}

void TutorialStepsController::SetCurrentStep(int index) {
    if (index < 0 || index >= static_cast<int>(_steps.size())) {
        FinishSteps();
        return;
    }
    _current = _steps[static_cast<std::size_t>(index)];
    // The local copy keeps the step alive if onStart changes the list or the current step.
    TutorialStepPtr current = _current;
    if (current->onStart) current->onStart();
    OnStepStarted.Raise(current);
}

void TutorialStepsController::Update() {
    if (TutorialStepPtr current = _current) current->Check();
}

// The step-completed listeners, then the next step's start (or the all-done listeners); the
// actions the section added to the finished step after Add run only after this returns.
void TutorialStepsController::OnCurrentCompleted() {
    TutorialStepPtr finished = _current;
    auto at = std::find(_steps.begin(), _steps.end(), finished);
    // Worked out before listeners can alter the list. Of three steps, index 1 gives 2; index 2
    // gives 3, which finishes the list.
    const int next = at == _steps.end() ? 0 : static_cast<int>(at - _steps.begin()) + 1;
    OnStepCompleted.Raise(finished);
    SetCurrentStep(next);
}

void TutorialStepsController::Unsubscribe() {
    if (Model::AppModel* root = _root.Get()) root->OnUpdate.Unsubscribe(_updateToken);
    _root.Reset();
    _updateToken = 0;
}

}  // namespace Marvane
