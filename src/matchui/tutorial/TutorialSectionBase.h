#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "matchui/tutorial/TutorialEnumerators.h"

namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane {

class LocalizationManager;
class TutorialManager;

// Base of the tutorial's lessons. The manager creates each once, calls Init once, Start on
// every run of its section and Dispose on every stop; a disposed section can start again.
class TutorialSectionBase {
public:
    // Arrow offsets from the highlighted element, in canvas units.
    static constexpr float Y_OFFSET_NONE = 0;
    static constexpr float Y_OFFSET_MEDIUM = 50;
    static constexpr float Y_OFFSET_ALMOST_HIGH = 90;
    static constexpr float Y_OFFSET_HIGH = 150;

    virtual ~TutorialSectionBase() = default;

    TutorialSectionType Type = TutorialSectionType::None;
    // Started by CompleteStage after this one; None for all but the nickname lesson.
    TutorialSectionType NextStage = TutorialSectionType::None;

    // Takes the localisation, tutorial and dialog services.
    virtual void Init();
    virtual void Dispose() {}
    virtual void Start() {}

    // Shows or hides the highlight of the element tagged (section, stepIndex); -1 means the
    // stage's current step.
    void TriggerOverlay(bool active, float offset, bool fixArrowPosition, std::int32_t stepIndex = -1);
    // Hooks `callback` to the click of the current step's highlighted element.
    void RegisterCallback(std::function<void()> callback, bool hideOverlay);
    // The tutorial message popup over closed screens; `callback` runs once it is dismissed.
    void ShowMessage(const std::string& message, std::function<void()> callback, bool disablePrevious = true);

protected:
    // Logs, once per section object, that its lesson has no steps yet.
    void LogNotBuilt();

    Dialogs::DialogManager* _dialogManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;

private:
    bool _loggedNotBuilt = false;
};

}  // namespace Marvane
