#pragma once

#include "platform/engine/Event.h"

namespace Engine {

// Raised once, inside the first Application::Quit and before the quit looks for holds: work that
// must reach the outside before the process ends starts here, holding the quit with an
// Application::QuitHold until it is done.
Event<>& OnQuitAsked();

}  // namespace Engine
