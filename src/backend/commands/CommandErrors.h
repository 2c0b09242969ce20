#pragma once

#include "backend/BackendError.h"

namespace Model::Commands {

// What every failed purchase command does with the backend's error, in the order each command
// gives: log it as its message, ", details: " and the details as JSON; and hand it to the
// lost-session check, which shows the session-lost popup for "SessionLost".
struct CommandErrors {
    static void Log(const Marvane::BackendError& error);
    static void CheckLostSession(const Marvane::BackendError& error);
};

}  // namespace Model::Commands
