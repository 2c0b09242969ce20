#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Mobile {

// Outcome of a platform game-services sign-in.
enum class SignInStatus { Success, Canceled, NotAvailable, InternalError };
std::string_view ToString(SignInStatus status);

// How far a sign-in may interrupt the player with the platform's own prompt.
enum class SignInInteractivity { CanPromptAlways, CanPromptOnce, NoPrompt };

// The platform's game-services account (sign-in, a one-time server auth code for the game
// backend, sign-out). Every answer comes through a callback; none blocks. Server auth codes are
// credentials: implementations never log them.
class IGameServices {
public:
    virtual ~IGameServices() = default;
    // The name shown in sign-in errors.
    virtual std::string PlatformName() const = 0;
    virtual bool IsAvailable() const = 0;
    // Configures the client (profile scope, server auth code) and makes it the sign-in provider.
    virtual void Activate(bool debugLogging) = 0;
    virtual bool DebugLogging() const = 0;
    virtual void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> onResult) = 0;
    // A server auth code for the signed-in account; empty when there is none.
    virtual void RequestServerSideAccess(bool forceRefreshToken, std::function<void(const std::string&)> onCode) = 0;
    virtual bool IsAuthenticated() const = 0;
    // The signed-in account's id; empty when nobody is signed in.
    virtual std::string UserId() const = 0;
    virtual void SignOut() = 0;
};

// The desktop has no game-services account: every sign-in answers NotAvailable and every
// request for a code answers empty, at once, and sign-out finds nobody signed in.
class DesktopGameServices : public IGameServices {
public:
    std::string PlatformName() const override { return "Game services"; }
    bool IsAvailable() const override { return false; }
    void Activate(bool debugLogging) override;
    bool DebugLogging() const override { return _debugLogging; }
    void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> onResult) override;
    void RequestServerSideAccess(bool forceRefreshToken, std::function<void(const std::string&)> onCode) override;
    bool IsAuthenticated() const override { return false; }
    std::string UserId() const override { return {}; }
    void SignOut() override;

private:
    void DebugLog(std::string_view message) const;
    bool _debugLogging = false;
};

// The game-services client in force: the desktop one unless a test or a platform port sets another.
class GameServices {
public:
    static IGameServices& Current();
    // None puts the desktop client back.
    static void SetCurrent(std::shared_ptr<IGameServices> services);
    // True in debug builds: the layer's own debug logging is never on in a release build.
    static constexpr bool DebugLoggingAllowed() {
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }
};

}  // namespace Mobile
