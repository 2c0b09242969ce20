/*
 * Runs the registration as a chain of callbacks: dependency check, client start with the
 * permission request, token fetch, then the token sent on and the broadcast topic joined. A step
 * that fails ends the chain. Callbacks that reach back into this object first test a weak pointer
 * to _alive, which Dispose replaces and destruction releases, so a late answer is dropped.
 */
#include "telemetry/PushMessagingController.h"

#include "backend/BackendDirectAPI.h"
#include "backend/BackendError.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {

void SendToBackend(const std::string& token, std::function<void()> onDone,
                   std::function<void(const std::string&)> onError) {
    // Adapts the backend call to the TokenSender shape: the empty result is discarded and the
    // error is handed on as JSON text.
    BackendDirectAPI::SubscribeToNotifications(
        token, [onDone = std::move(onDone)](const EmptyResult&) { onDone(); },
        [onError = std::move(onError)](const BackendError& error) {
            onError(JsonRecords::WriteRecord(error).dump());
        });
}

}  // namespace

// A null push interface or an empty sender is replaced here, so the later steps use both without
// checking.
PushMessagingController::PushMessagingController(std::unique_ptr<Mobile::IPushMessaging> push, TokenSender sender)
    : _push(push ? std::move(push) : std::make_unique<Mobile::DesktopPushMessaging>()),
      _sender(sender ? std::move(sender) : TokenSender(SendToBackend)) {}

PushMessagingController::~PushMessagingController() = default;

void PushMessagingController::Init() {
    _push->SetCrashCollectionEnabled(false);
    // Must exist before the check starts, because OnDependencies uses _client without a null test.
    _client = std::make_unique<PushMessagingClient>(*_push);
    std::weak_ptr<int> alive = _alive;
    _push->CheckAndFixDependencies([this, alive](Mobile::DependencyStatus status) {
        if (!alive.expired()) OnDependencies(status);
    });
}

void PushMessagingController::Dispose() {
    if (_client) _client->Dispose();
    // Replacing the shared int expires the weak pointers handed out so far; a later Init hands out
    // the new one.
    _alive = std::make_shared<int>(0);
}

void PushMessagingController::OnDependencies(Mobile::DependencyStatus status) {
    if (status != Mobile::DependencyStatus::Available) {
        const std::string line =
            std::string("Could not resolve all push messaging dependencies: ") + Mobile::DependencyStatusName(status);
        if (_push->HasPushService())
            Engine::Debug::LogError(line);
        else
            Engine::Debug::Log(line);
        return;
    }
    _push->SetCrashCollectionEnabled(true);
    _appInstance = _push->HasDefaultInstance();
    // A missing app instance is logged but does not stop the chain.
    if (!_appInstance) Engine::Debug::LogError("AppInstance is null");
    std::weak_ptr<int> alive = _alive;
    _client->Init([this, alive](bool ok) {
        if (!alive.expired()) OnClientStarted(ok);
    });
}

void PushMessagingController::OnClientStarted(bool ok) {
    if (!ok) {
        Engine::Debug::LogError("Push messaging failed to start");
        return;
    }
    _pushMessagingInitialized = true;
    Engine::Debug::Log("Push messaging is ready");
    std::weak_ptr<int> alive = _alive;
    _push->GetToken([this, alive](const Mobile::PushTask& task, const std::string& token) {
        if (!alive.expired()) OnToken(task, token);
    });
}

void PushMessagingController::OnToken(const Mobile::PushTask& task, const std::string& token) {
    if (!PushMessagingClient::LogTaskCompletion(task, "GetTokenAsync") || token.empty()) return;
    _sender(
        token, [] { Engine::Debug::Log("Subscription to notifications through the backend completed"); },
        [](const std::string& errorJson) {
            Engine::Debug::LogError("Subscription to notifications through the backend failed: " + errorJson);
        });
    // Does not wait for the sender's answer, so a failed backend subscription still leaves the
    // topic request made. These callbacks use nothing of this object and need no _alive test.
    _push->SubscribeToTopic(BroadcastTopic, [](const Mobile::PushTask& result) {
        if (PushMessagingClient::LogTaskCompletion(result, std::string("SubscribeAsync ") + BroadcastTopic))
            Engine::Debug::Log(std::string("Subscription to ") + BroadcastTopic + " completed");
    });
}

}  // namespace Marvane
