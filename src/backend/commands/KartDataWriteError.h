#pragma once

#include <functional>

#include "backend/BackendError.h"

namespace Model::Commands::UserCommands {

// A failed kart-record write: logs the backend's message as an error, shows it in the error
// popup (disabling the popup below), then runs `onError` when given.
void OnKartDataWriteError(const Marvane::BackendError& error, const std::function<void()>& onError);

}  // namespace Model::Commands::UserCommands
