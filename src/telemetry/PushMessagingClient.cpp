/*
 * Holds at most one pair of push subscriptions, for messages and for tokens, and reports the
 * permission request's outcome as a single bool. Init replaces the pair, Dispose removes it, and
 * LogTaskCompletion turns a task's status into log lines and that bool.
 */
#include "telemetry/PushMessagingClient.h"

#include "platform/engine/Log.h"

namespace Marvane {

void PushMessagingClient::Init(std::function<void(bool)> onDone) {
    _permissionGranted = false;
    // A repeated Init drops the earlier pair here; otherwise its event tokens would be overwritten
    // and the old handlers could no longer be removed.
    Dispose();
    _messageToken = _push.MessageReceived.Subscribe([](const Mobile::PushMessage& message) {
        Engine::Debug::Log("Received a new message from: " + message.From);
    });
    // The token itself is the device's secret: only its arrival is logged.
    _tokenToken = _push.TokenReceived.Subscribe(
        [](const std::string&) { Engine::Debug::Log("Received a push registration token"); });
    _push.RequestPermission([this, onDone = std::move(onDone)](const Mobile::PushTask& task) {
        _permissionGranted = LogTaskCompletion(task, "RequestPermissionAsync");
        if (onDone) onDone(_permissionGranted);
    });
}

void PushMessagingClient::Dispose() {
    if (_messageToken) _push.MessageReceived.Unsubscribe(_messageToken);
    if (_tokenToken) _push.TokenReceived.Unsubscribe(_tokenToken);
    // Zero means "not subscribed", so a second Dispose, such as the destructor's, does nothing.
    _messageToken = _tokenToken = 0;
}

bool PushMessagingClient::LogTaskCompletion(const Mobile::PushTask& task, const std::string& operation) {
    switch (task.status) {
        case Mobile::PushTaskStatus::Canceled:
            Engine::Debug::Log(operation + " canceled.");
            return false;
        case Mobile::PushTaskStatus::Faulted:
            Engine::Debug::Log(operation + " encounted an error.");
            for (const auto& error : task.errors) {
                // An error from elsewhere has its code left out and logs as "Error.: message".
                std::string code = error.fromPushService ? error.code : std::string();
                Engine::Debug::Log("Error." + code + ": " + error.message);
            }
            return false;
        case Mobile::PushTaskStatus::Running:
            return false;
        case Mobile::PushTaskStatus::Completed:
            Engine::Debug::Log(operation + " completed");
            return true;
    }
    return false;
}

}  // namespace Marvane
