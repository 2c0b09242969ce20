#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/mobile/PushMessaging.h"

namespace Marvane {

// The game's hold on the push interface: its message and token handlers and the permission request.
class PushMessagingClient {
public:
    explicit PushMessagingClient(Mobile::IPushMessaging& push) : _push(push) {}
    ~PushMessagingClient() { Dispose(); }

    // Adds the handlers and asks for the notification permission; `onDone` gets whether the
    // request completed.
    void Init(std::function<void(bool)> onDone);
    void Dispose();

    // Logs how an asynchronous push operation ended; true only when it completed.
    static bool LogTaskCompletion(const Mobile::PushTask& task, const std::string& operation);

private:
    Mobile::IPushMessaging& _push;
    bool _permissionGranted = false;
    Engine::EventToken _messageToken = 0;
    Engine::EventToken _tokenToken = 0;
};

}  // namespace Marvane
