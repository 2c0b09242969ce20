/*
 * Signs players in and out through the platform's game services and turns each outcome into
 * callbacks and log lines. The two login paths share one shape: authenticate, ask for a server
 * auth code, then hand it to BackendGoogleLogin, which gives the final answer. Linking and
 * unlinking authenticate first as well, but go no further than reporting. Failures reach the
 * caller as a status with a readable text, where a cancelled prompt is kept apart from other
 * errors.
 */
#include "menus/GoogleLogin.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/DeviceManager.h"
#include "platform/engine/Log.h"
#include "platform/mobile/GameServices.h"

namespace UI::Contexts::AccountSettings {

using Marvane::AuthenticationStatus;
using Status = AuthenticationStatus::AuthenticationStatusEnum;

namespace {

// Looked up on every use and never cached, so a call goes to whichever services are current at
// that moment.
Mobile::IGameServices& Services() { return Mobile::GameServices::Current(); }

// The hosted-backend client has no game-services operations yet; a platform port that signs an
// account in reaches this answer instead of a request.
constexpr const char* kBackendMissing = "the game backend client has no game-services sign-in";

// Makes the log callback optional for the callers here; an empty one is skipped.
void Emit(const GoogleLogin::LogCallback& onLog, const std::string& line) {
    if (onLog) onLog(line);
}

}  // namespace

GoogleLogin::GoogleLogin() { Services().Activate(Mobile::GameServices::DebugLoggingAllowed()); }

std::string GoogleLogin::FailureText(const std::string& reason) {
    return Services().PlatformName() + " authentication failed. Reason: " + reason;
}

// Returns before the answer is known if the platform answers later. The callbacks are copied into
// the nested lambdas, but `this` is held as a bare pointer, so the object must outlive the whole
// sign-in.
void GoogleLogin::ExecuteLogIn(bool createAccount, LogCallback onLog, SuccessCallback onSuccess, ErrorCallback onError) {
    Services().Authenticate(Mobile::SignInInteractivity::CanPromptAlways,
                            [this, createAccount, onLog, onSuccess, onError](Mobile::SignInStatus status) {
        if (status == Mobile::SignInStatus::Success) {
            Services().RequestServerSideAccess(true, [this, createAccount, onLog, onSuccess, onError](const std::string& code) {
                BackendGoogleLogin(code, createAccount, onLog, onSuccess, onError);
            });
            return;
        }
        const std::string name(Mobile::ToString(status));
        // Canceled gets its own status so that a caller can tell a player who backed out from a
        // sign-in that went wrong. Here `onError` runs before the log lines are written.
        if (onError)
            onError({FailureText(name), status == Mobile::SignInStatus::Canceled ? Status::Canceled : Status::Error});
        Emit(onLog, "Authentication failed: " + name);
        Engine::Debug::LogError("Authentication failed:  " + name);
    });
}

// Differs from ExecuteLogIn in prompting at most once and in logging a failed sign-in as a
// warning, not an error, with nothing sent to `onLog`. The same lifetime rule holds for `this`.
void GoogleLogin::ExecuteQuickLogIn(LogCallback onLog, SuccessCallback onSuccess, ErrorCallback onError) {
    Services().Authenticate(Mobile::SignInInteractivity::CanPromptOnce,
                            [this, onLog, onSuccess, onError](Mobile::SignInStatus status) {
        if (status == Mobile::SignInStatus::Success) {
            Emit(onLog, "Authentication successful.");
            Services().RequestServerSideAccess(false, [this, onSuccess, onError](const std::string& code) {
                // The null log callback becomes an empty function that Emit skips, so a failure in
                // the backend step reaches the engine log and `onError` but not the caller's
                // `onLog`.
                BackendGoogleLogin(code, false, nullptr, onSuccess, onError);
            });
            return;
        }
        const std::string name(Mobile::ToString(status));
        Engine::Debug::LogWarning("Quick login failed: " + name + " ");
        if (onError)
            onError({FailureText(name), status == Mobile::SignInStatus::Canceled ? Status::Canceled : Status::Error});
    });
}

void GoogleLogin::GetGoogleBackendId(LogCallback onLog, std::function<void(const IdPairs&)>, TextCallback onError) {
    const std::string userId = Services().UserId();
    // An empty user id is taken to mean that no account is signed in; the id is logged only after
    // this check.
    if (userId.empty()) {
        if (onError) onError("GetBackendIdsFromGoogleIds failed: no account signed in");
        return;
    }
    Emit(onLog, "id: " + userId);
    if (onError) onError(std::string("GetBackendIdsFromGoogleIds failed: ") + kBackendMissing);
}

// The last step of both login paths. Whatever the reason, the error carries ServiceError, which
// sets it apart from the Error and Canceled of the platform sign-in before it.
void GoogleLogin::BackendGoogleLogin(const std::string& serverAuthCode, bool, LogCallback onLog, SuccessCallback,
                                     ErrorCallback onError) {
    // The code is a credential: only whether there was one is ever told.
    const std::string reason = serverAuthCode.empty() ? std::string("no server auth code") : std::string(kBackendMissing);
    Emit(onLog, reason);
    Engine::Debug::LogError(reason);
    if (onError) onError({FailureText(reason), Status::ServiceError});
}

void GoogleLogin::ExecuteLogOut(std::function<void(bool)> callback) {
    Engine::Debug::Log("<color=green>playgames logout</color>");
    Services().SignOut();
    // Asked only after SignOut, so the callback gets the state left behind by it: false means the
    // sign-out worked. The call is virtual, so a subclass that overrides IsAuthenticated decides
    // the answer.
    if (callback) callback(IsAuthenticated());
}

bool GoogleLogin::IsAuthenticated() const { return Services().IsAuthenticated(); }

// Each branch only builds its text; the shared end sends it to `onLog` and then to `onError`. The
// lambda does not hold `this`, so this object need not outlive the prompt.
void GoogleLogin::Link(bool, LogCallback onLog, std::function<void()>, TextCallback onError) {
    Services().Authenticate(Mobile::SignInInteractivity::CanPromptAlways, [onLog, onError](Mobile::SignInStatus status) {
        std::string text;
        if (status == Mobile::SignInStatus::Success) {
            Emit(onLog, "Authenticate is successful! \n");
            text = std::string("Google link failed: ") + kBackendMissing;
        } else {
            const std::string name(Mobile::ToString(status));
            text = Services().PlatformName() + " authentication failed: " + name;
            Engine::Debug::LogError(name);
        }
        Emit(onLog, text);
        if (onError) onError(text);
    });
}

void GoogleLogin::UnLinkGoogle(LogCallback onLog, std::function<void(bool)> onResult) {
    Services().Authenticate(Mobile::SignInInteractivity::CanPromptAlways, [onLog, onResult](Mobile::SignInStatus status) {
        if (status == Mobile::SignInStatus::Success) {
            Emit(onLog, "DONE Authenticate! ");
            Engine::Debug::LogError(std::string("<color=green>UNLINK error: ") + kBackendMissing + "</color>");
        } else {
            Emit(onLog, Services().PlatformName() + " authentication failed: " + std::string(Mobile::ToString(status)));
        }
        // Reached from both branches, so the caller is answered however the sign-in ended.
        if (onResult) onResult(false);
    });
}

void GoogleLogin::UnLinkDeviceID() {
    auto* devices = Marvane::OptionalService<Marvane::DeviceManager>();
    // A missing device service and an empty id are treated alike: there is no id to unlink.
    if (!devices || devices->GetExistedDeviceID().empty()) {
        Engine::Debug::LogError("Can't unlink device ID from the master account. Device ID is null or empty");
        return;
    }
    // The device id is the guest account's credential: it is never written to the log.
    Engine::Debug::Log("Unlinking this device's id from the master account");
    Engine::Debug::LogError(std::string("<color=green>UNLINK  error: ") + kBackendMissing + "</color>");
}

}  // namespace UI::Contexts::AccountSettings
