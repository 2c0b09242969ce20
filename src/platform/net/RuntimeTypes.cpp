/*
 * Maps the runtime's reason codes to names spelled like their enumerators. The results are string
 * literals, so a caller may keep the pointer and never frees it. The switches have no default: a
 * value outside the enumerators falls through to the return below, and a compiler that warns about
 * unhandled enumerators can point out a new one without a case.
 */
#include "platform/net/RuntimeTypes.h"

namespace Net {

const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
    case DisconnectReason::Unknown: return "Unknown";
    case DisconnectReason::Timeout: return "Timeout";
    case DisconnectReason::Error: return "Error";
    case DisconnectReason::Disconnected: return "Disconnected";
    }
    return "Unknown";
}

const char* EntityRejectionName(EntityRejection kind) {
    switch (kind) {
    case EntityRejection::StateFromNonOwner: return "StateFromNonOwner";
    case EntityRejection::DestroyFromNonOwner: return "DestroyFromNonOwner";
    case EntityRejection::CommandFromNonController: return "CommandFromNonController";
    case EntityRejection::ControlFromClient: return "ControlFromClient";
    case EntityRejection::EntityIdNotSender: return "EntityIdNotSender";
    case EntityRejection::TemplateNotAllowed: return "TemplateNotAllowed";
    case EntityRejection::RefusedByGame: return "RefusedByGame";
    case EntityRejection::EntityEventFromNonOwner: return "EntityEventFromNonOwner";
    }
    // This enum has no Unknown of its own, so the name here means a value beyond the last kind,
    // such as 8, which is EntityRejectionCount.
    return "Unknown";
}

const char* StartFailReasonName(StartFailReason reason) {
    switch (reason) {
    case StartFailReason::Unknown: return "Unknown";
    case StartFailReason::TransportFailed: return "TransportFailed";
    }
    return "Unknown";
}

const char* RefuseReasonName(RefuseReason reason) {
    switch (reason) {
    case RefuseReason::Unknown: return "Unknown";
    case RefuseReason::SessionFull: return "SessionFull";
    case RefuseReason::ProtocolMismatch: return "ProtocolMismatch";
    case RefuseReason::BadConnectToken: return "BadConnectToken";
    }
    return "Unknown";
}

const char* SessionConnectFailReasonName(SessionConnectFailReason reason) {
    switch (reason) {
    case SessionConnectFailReason::Unknown: return "Unknown";
    case SessionConnectFailReason::Refused: return "Refused";
    case SessionConnectFailReason::Unreachable: return "Unreachable";
    case SessionConnectFailReason::NotRunning: return "NotRunning";
    }
    // Here 0 and an undeclared value such as 4 both read "Unknown"; the name alone does not tell
    // them apart.
    return "Unknown";
}

}  // namespace Net
