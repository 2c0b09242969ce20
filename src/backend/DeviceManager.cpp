#include "backend/DeviceManager.h"

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"

namespace Marvane {

namespace {

// The saved sign-in kind and its guest value, as the sign-in screen stores them.
constexpr const char* kAccountLoginTypeKey = "ACCOUNT_LOGIN_TYPE_KEY";
constexpr int kDeviceIdLoginType = 1;

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

std::string DeviceText() {
    return Engine::SystemInfo::DeviceName() + "-" + Engine::SystemInfo::DeviceUniqueIdentifier();
}

}  // namespace

std::int64_t DeviceManager::UtcTicks() {
    auto micros = Engine::Time::UtcNow().time_since_epoch().count();
    return kUnixEpochTicks + static_cast<std::int64_t>(micros) * 10;
}

std::string DeviceManager::GenerateUniqueID(const std::string& deviceID) {
    return deviceID + std::to_string(UtcTicks());
}

std::string DeviceManager::SecureRandomHex() {
    std::optional<std::string> hex = Crypto::SecureRandom::Hex(16);
    if (!hex) {
        Engine::Debug::LogError("DeviceManager: the system's secure random source failed");
        return {};
    }
    return std::move(*hex);
}

std::string DeviceManager::GetExistedDeviceID() const { return Engine::PlayerPrefs::GetString(LOGIN_DEVICE_ID_KEY); }

std::string DeviceManager::UniqueIdentifier() const {
    std::string stored = GetExistedDeviceID();
    if (!stored.empty()) return stored;

    // Every kind below is built on the engine's device id, which is empty when no random bytes
    // could be had: then there is no identifier (the sign-in fails), never a guessable one.
    if (Engine::SystemInfo::DeviceUniqueIdentifier().empty()) return {};
    std::string identifier;
    if (PlatformId() == Engine::RuntimePlatform::Android) {
        // The engine's device id is the platform's secure "android_id" there.
        identifier = GenerateUniqueID(Engine::SystemInfo::DeviceUniqueIdentifier());
    } else if (Engine::PlayerPrefs::GetInt(kAccountLoginTypeKey, 0) == kDeviceIdLoginType) {
        // A guest account made before the identifier was stored: its custom id is this text.
        identifier = DeviceText();
    } else {
        std::string random = SecureRandomHex();
        // No guessable stand-in: without randomness there is no identifier (the sign-in fails),
        // and nothing is stored, so the next call tries again.
        if (random.empty()) return {};
        identifier = DeviceText() + "-" + random;
    }
    Engine::PlayerPrefs::SetString(LOGIN_DEVICE_ID_KEY, identifier);
    return identifier;
}

}  // namespace Marvane
