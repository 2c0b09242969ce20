#pragma once

#include <cstdint>

#include "matchui/tutorial/TutorialEnumerators.h"

namespace Marvane {

// Where the tutorial stands: the current section, its state, and the step index that picks
// which highlight targets of the section are meant. One per manager, never replaced.
class TutorialStage {
public:
    TutorialSectionType CurrentTutorialSection() const { return _section; }
    TutorialStageState CurrentState() const { return _state; }
    std::int32_t CurrentStepIndex() const { return _stepIndex; }

    void Set(std::int32_t stepIndex, TutorialSectionType section, TutorialStageState state) {
        _stepIndex = stepIndex;
        _section = section;
        _state = state;
    }
    void SetCurrentTutorialStepIndex(std::int32_t index) { _stepIndex = index; }
    void SetCurrentTutorialSection(TutorialSectionType section) { _section = section; }
    void SetCurrentTutorialState(TutorialStageState state) { _state = state; }
    void NextStep() { ++_stepIndex; }

private:
    TutorialSectionType _section = TutorialSectionType::None;
    TutorialStageState _state = TutorialStageState::Waiting;
    std::int32_t _stepIndex = 0;
};

}  // namespace Marvane
