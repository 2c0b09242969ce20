#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Mobile {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

enum class PushTaskStatus { Running, Completed, Canceled, Faulted };

// One failure inside an asynchronous push operation.
struct PushTaskError {
    // True when the push service raised it itself; `code` then names its error code.
    bool fromPushService = false;
    std::string code;
    std::string message;
};

// How an asynchronous push operation ended.
struct PushTask {
    PushTaskStatus status = PushTaskStatus::Running;
    std::vector<PushTaskError> errors;

    static PushTask Completed() { return PushTask{PushTaskStatus::Completed, {}}; }
};

struct PushMessage {
    std::string From;
};

// The mobile services' push messaging and crash reports. Every asynchronous operation reports
// once, on the main thread.
class IPushMessaging {
public:
    virtual ~IPushMessaging() = default;

    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) = 0;
    // False where the platform has no push service at all: its dependencies being unavailable is
    // then the expected state, not a fault of the device.
    virtual bool HasPushService() const { return true; }
    // True when the services' default application instance exists.
    virtual bool HasDefaultInstance() const = 0;
    virtual void SetCrashCollectionEnabled(bool enabled) = 0;
    virtual void RequestPermission(std::function<void(const PushTask&)> onDone) = 0;
    // The device's push token; a secret of the device, never to be logged.
    virtual void GetToken(std::function<void(const PushTask&, const std::string& token)> onDone) = 0;
    virtual void SubscribeToTopic(const std::string& topic, std::function<void(const PushTask&)> onDone) = 0;

    Engine::Event<const PushMessage&> MessageReceived;
    // A registration token arrived (the value is for the backend only).
    Engine::Event<const std::string&> TokenReceived;
};

// The desktop has no push service: its dependency check answers that none is available, so
// nothing else is ever asked of it.
class DesktopPushMessaging : public IPushMessaging {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) override;
    bool HasPushService() const override { return false; }
    bool HasDefaultInstance() const override { return false; }
    void SetCrashCollectionEnabled(bool enabled) override { _crashCollection = enabled; }
    void RequestPermission(std::function<void(const PushTask&)> onDone) override;
    void GetToken(std::function<void(const PushTask&, const std::string& token)> onDone) override;
    void SubscribeToTopic(const std::string& topic, std::function<void(const PushTask&)> onDone) override;

    bool CrashCollectionEnabled() const { return _crashCollection; }

private:
    bool _crashCollection = false;
};

}  // namespace Mobile
