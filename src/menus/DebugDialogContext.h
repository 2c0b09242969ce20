#pragma once

#include "app/dialogs/BaseDialogContext.h"

namespace Marvane::Contexts {

// The dialog of the first type number; it adds nothing to the base.
class DebugDialogContext : public Dialogs::BaseDialogContext {};

}  // namespace Marvane::Contexts
