#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/AuthenticationStatus.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace UI::Contexts::AccountSettings {

// The platform game-services account for the rest of the client: interactive and silent
// sign-in, linking, unlinking, the backend-id look-up and sign-out, all over the platform layer
// (Mobile::GameServices). Every operation answers through its callbacks and none blocks; on the
// desktop the layer has no account, so sign-ins fail with "NotAvailable" at once and sign-out
// answers that nobody is signed in. Server auth codes never reach a log or a log callback.
class GoogleLogin {
public:
    using LogCallback = std::function<void(const std::string&)>;
    using SuccessCallback = std::function<void(const GameBackend::LoginResult&)>;
    using ErrorCallback = std::function<void(const Marvane::AuthenticationStatus&)>;
    using TextCallback = std::function<void(const std::string&)>;
    // Pairs of backend player id and game-services id.
    using IdPairs = std::vector<std::pair<std::string, std::string>>;

    // Configures and activates the platform's sign-in (its debug logging only in debug builds).
    GoogleLogin();
    virtual ~GoogleLogin() = default;

    // The last backend sign-in result obtained through this account.
    const std::optional<GameBackend::LoginResult>& LoginResult() const { return _loginResult; }

    // Interactive sign-in (may prompt every time), then the backend sign-in.
    virtual void ExecuteLogIn(bool createAccount, LogCallback onLog, SuccessCallback onSuccess, ErrorCallback onError);
    // Silent sign-in (one prompt at most), then the backend sign-in without creating an account.
    void ExecuteQuickLogIn(LogCallback onLog, SuccessCallback onSuccess, ErrorCallback onError);
    void GetGoogleBackendId(LogCallback onLog, std::function<void(const IdPairs&)> onSuccess, TextCallback onError);
    void BackendGoogleLogin(const std::string& serverAuthCode, bool createAccount, LogCallback onLog,
                            SuccessCallback onSuccess, ErrorCallback onError);
    // Signs out; the callback gets whether an account is still signed in.
    virtual void ExecuteLogOut(std::function<void(bool)> callback = {});
    virtual bool IsAuthenticated() const;
    // Links the account to the signed-in backend player.
    virtual void Link(bool unlinkDeviceId, LogCallback onLog, std::function<void()> onSuccess, TextCallback onError);
    void UnLinkGoogle(LogCallback onLog, std::function<void(bool)> onResult);
    void UnLinkDeviceID();

    // "<platform> authentication failed. Reason: <reason>".
    static std::string FailureText(const std::string& reason);

protected:
    std::optional<GameBackend::LoginResult> _loginResult;
};

}  // namespace UI::Contexts::AccountSettings
