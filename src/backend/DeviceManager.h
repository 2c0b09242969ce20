#pragma once

#include <cstdint>
#include <string>

#include "app/IService.h"
#include "platform/engine/Application.h"

namespace Marvane {

// The device's side of the player's identity: the stable identifier a guest signs in with (and
// that StartMatch sends), and the platform that chooses the kind of sign-in. The identifier is
// the guest account's only credential, so it is never logged.
class DeviceManager : public Marvane::IService {
public:
    // The preference (text) that holds the identifier once it has been made.
    static constexpr const char* LOGIN_DEVICE_ID_KEY = "LoginDeviceID";

    void Init() override {}
    void Dispose() override {}

    Engine::RuntimePlatform PlatformId() const { return Engine::Application::Platform(); }

    // The identifier, made once per installation and stored in "LoginDeviceID":
    // - a stored identifier is returned as it is;
    // - on Android: the platform's device id followed by the UTC tick count (GenerateUniqueID);
    // - elsewhere, an installation whose saved sign-in kind is the guest account keeps the
    //   account it already has: device name, "-", device id;
    // - elsewhere, a new installation: device name, "-", device id, "-" and 32 hex digits from
    //   the system's secure random source, so the credential cannot be guessed from the device
    //   (empty, and nothing stored, when that source fails).
    std::string UniqueIdentifier() const;
    // The stored identifier; empty when none has been made.
    std::string GetExistedDeviceID() const;
    // `deviceID` followed by the current UTC time in 100-ns ticks since 0001-01-01, in decimal.
    static std::string GenerateUniqueID(const std::string& deviceID);
    // 32 lower-case hex digits from the system's secure random source; empty (logged) when the
    // source fails.
    static std::string SecureRandomHex();
    // The 100-ns ticks since 0001-01-01 of the engine's UTC clock.
    static std::int64_t UtcTicks();
};

}  // namespace Marvane
