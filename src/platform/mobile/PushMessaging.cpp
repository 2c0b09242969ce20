/*
 * Answers push messaging requests with failure, as no push service exists here. Each asynchronous
 * method calls its callback before it returns, with UnavailableMissing or a faulted task, and an
 * empty callback is skipped.
 */
#include "platform/mobile/PushMessaging.h"

namespace Mobile {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer. The
    // switch has no default, so compilers can warn about an enumerator without a case.
    return "UnavailableOther";
}

namespace {
// The single error has fromPushService false, which is why its code stays empty.
PushTask Unavailable() {
    PushTask task;
    task.status = PushTaskStatus::Faulted;
    task.errors.push_back({false, "", "push messaging is not available on this platform"});
    return task;
}
}  // namespace

void DesktopPushMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) {
    if (onDone) onDone(DependencyStatus::UnavailableMissing);
}

void DesktopPushMessaging::RequestPermission(std::function<void(const PushTask&)> onDone) {
    if (onDone) onDone(Unavailable());
}

void DesktopPushMessaging::GetToken(std::function<void(const PushTask&, const std::string& token)> onDone) {
    if (onDone) onDone(Unavailable(), "");
}

void DesktopPushMessaging::SubscribeToTopic(const std::string&, std::function<void(const PushTask&)> onDone) {
    if (onDone) onDone(Unavailable());
}

}  // namespace Mobile
