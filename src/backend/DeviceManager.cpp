#include "backend/DeviceManager.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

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

bool FillSecureRandom(unsigned char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        ssize_t n = ::getrandom(buffer + filled, size - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (filled == size) return true;
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    return urandom.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size)) && urandom.gcount() == static_cast<std::streamsize>(size);
}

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
    unsigned char bytes[16];
    if (!FillSecureRandom(bytes, sizeof bytes)) {
        Engine::Debug::LogError("DeviceManager: the system's secure random source failed");
        return {};
    }
    std::string hex;
    hex.reserve(32);
    for (unsigned char b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

std::string DeviceManager::GetExistedDeviceID() const { return Engine::PlayerPrefs::GetString(LOGIN_DEVICE_ID_KEY); }

std::string DeviceManager::UniqueIdentifier() const {
    std::string stored = GetExistedDeviceID();
    if (!stored.empty()) return stored;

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
