#pragma once

namespace Marvane {

// The tutorial's view templates, built in code: the message popup "TutorialInfoDialog", the
// control-choice popup "TutorialControlSelectionDialog", the overlay "Tutorial/TutorialOverlay"
// and the guide renderer "Tutorial/TutorialDriverRenderer". Registering again changes nothing.
class TutorialViews {
public:
    static void RegisterAll();
};

}  // namespace Marvane
