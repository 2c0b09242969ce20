#pragma once

#include "platform/gamebackend/PlayerSession.h"

namespace Marvane {

// The signed-in player's session is the hosted-backend client's.
using BackendSession = GameBackend::PlayerSession;

}  // namespace Marvane
