#pragma once

#include <functional>
#include <memory>

#include "app/IService.h"
#include "platform/mobile/PushMessaging.h"
#include "telemetry/PushMessagingClient.h"

namespace Marvane {

// Registers the device for push messages: crash reports on once the mobile services are usable,
// the notification permission, the device's token handed to the backend's
// SubscribeToNotifications, and the topic every client hears. Every failure is only logged.
class PushMessagingController : public Marvane::IService {
public:
    using TokenSender = std::function<void(const std::string& token, std::function<void()> onDone,
                                           std::function<void(const std::string& errorJson)> onError)>;
    static constexpr const char* BroadcastTopic = "/topics/broadcast";

    // Without a push interface the device's own is used (on the desktop: none available); without
    // a sender the token goes to the backend function.
    explicit PushMessagingController(std::unique_ptr<Mobile::IPushMessaging> push = nullptr, TokenSender sender = {});
    ~PushMessagingController() override;

    void Init() override;
    void Dispose() override;

    bool PushMessagingInitialized() const { return _pushMessagingInitialized; }
    bool HasAppInstance() const { return _appInstance; }
    PushMessagingClient* GetPushMessagingClient() const { return _client.get(); }

private:
    void OnDependencies(Mobile::DependencyStatus status);
    void OnClientStarted(bool ok);
    void OnToken(const Mobile::PushTask& task, const std::string& token);

    std::unique_ptr<Mobile::IPushMessaging> _push;
    TokenSender _sender;
    std::unique_ptr<PushMessagingClient> _client;
    bool _pushMessagingInitialized = false;
    bool _appInstance = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
