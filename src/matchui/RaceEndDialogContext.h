#pragma once

#include "app/dialogs/BaseDialogContext.h"

class FadeImage;

namespace Marvane::Contexts {

// The cover of the gameplay scene between a match's end and the main scene: either race-end
// state that asks for it fades the cover image in over its FadeInTime seconds.
class RaceEndDialogContext : public Dialogs::BaseDialogContext {
public:
    // Set by the view template; starts transparent.
    FadeImage* fadeImage = nullptr;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
};

}  // namespace Marvane::Contexts
