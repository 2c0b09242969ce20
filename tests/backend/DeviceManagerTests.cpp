#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "backend/DeviceManager.h"
#include "backend/LoginWithDeviceId.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/RandomSourceFailure.h"

namespace {

using Engine::RuntimePlatform;

class DeviceIdentity : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::SystemInfo::SetDeviceName("kitchen-pc");
        Engine::SystemInfo::SetDeviceUniqueIdentifier("0123456789abcdef0123456789abcdef");
        SetUtc(2026, 1, 1, 12, 0, 0);
    }
    // A second installation: a data folder of its own with nothing stored.
    void NewInstallation() {
        Engine::Application::SetPersistentDataPath(MarvaneTest::FreshDataFolder());
        Engine::PlayerPrefs::ResetForTests();
    }
    Marvane::DeviceManager devices;
};

// Which identifier an installation signs its guest in with, by what it already holds.
struct GuestCase {
    const char* name;
    RuntimePlatform platform;
    const char* stored;  // "LoginDeviceID", none when absent
    int loginType;       // "ACCOUNT_LOGIN_TYPE_KEY", -1 when absent
    const char* expected;  // exact text, or a pattern when it starts with "^"
};

const GuestCase kGuestCases[] = {
    {"stored identifier is kept", RuntimePlatform::LinuxPlayer, "kitchen-pc-old-id", 1, "kitchen-pc-old-id"},
    {"stored identifier wins over the login type", RuntimePlatform::WindowsPlayer, "abc", -1, "abc"},
    // An installation from before the identifier was stored keeps the guest account it has.
    {"old guest installation", RuntimePlatform::LinuxPlayer, nullptr, 1,
     "kitchen-pc-0123456789abcdef0123456789abcdef"},
    {"new installation", RuntimePlatform::LinuxPlayer, nullptr, -1,
     "^kitchen-pc-0123456789abcdef0123456789abcdef-[0-9a-f]{32}$"},
    {"installation signed in with another kind", RuntimePlatform::OSXPlayer, nullptr, 2,
     "^kitchen-pc-0123456789abcdef0123456789abcdef-[0-9a-f]{32}$"},
    {"empty stored text counts as none", RuntimePlatform::LinuxPlayer, "", 1,
     "kitchen-pc-0123456789abcdef0123456789abcdef"},
    {"android keeps its own rule", RuntimePlatform::Android, nullptr, 1,
     "0123456789abcdef0123456789abcdef639028656000000000"},
    {"android stored identifier", RuntimePlatform::Android, "android-old", -1, "android-old"},
};

TEST_F(DeviceIdentity, GuestIdentifierByInstallation) {
    for (const GuestCase& c : kGuestCases) {
        SCOPED_TRACE(c.name);
        SetUtc(2026, 1, 1, 12, 0, 0);
        NewInstallation();
        Engine::Application::SetPlatform(c.platform);
        if (c.stored) Engine::PlayerPrefs::SetString(Marvane::DeviceManager::LOGIN_DEVICE_ID_KEY, c.stored);
        if (c.loginType >= 0) Engine::PlayerPrefs::SetInt("ACCOUNT_LOGIN_TYPE_KEY", c.loginType);

        const std::string id = devices.UniqueIdentifier();
        if (c.expected[0] == '^') {
            EXPECT_TRUE(std::regex_match(id, std::regex(c.expected))) << id;
        } else {
            EXPECT_EQ(id, c.expected);
        }
        // Made once: stored, and the same on the next call and after a restart.
        EXPECT_EQ(devices.GetExistedDeviceID(), id);
        AdvanceClock(5);
        EXPECT_EQ(devices.UniqueIdentifier(), id);
        Engine::PlayerPrefs::Reload();
        EXPECT_EQ(devices.UniqueIdentifier(), id);
    }
}

TEST_F(DeviceIdentity, NewInstallationsOnTheSameDeviceGetDifferentIdentifiers) {
    NewInstallation();
    const std::string first = devices.UniqueIdentifier();
    NewInstallation();
    const std::string second = devices.UniqueIdentifier();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, first.size() - 32), second.substr(0, second.size() - 32));
}

TEST_F(DeviceIdentity, TheIdentifierIsNeverLogged) {
    NewInstallation();
    const std::string id = devices.UniqueIdentifier();
    devices.UniqueIdentifier();
    for (const std::string& line : logs->Lines()) EXPECT_EQ(line.find(id.substr(id.size() - 32)), std::string::npos) << line;
}

TEST_F(DeviceIdentity, GeneratedIdTicksCountFromYearOne) {
    EXPECT_EQ(Marvane::DeviceManager::GenerateUniqueID("dev"), "dev639028656000000000");
    AdvanceClock(1.5);
    EXPECT_EQ(Marvane::DeviceManager::UtcTicks(), 639028656015000000LL);
    EXPECT_TRUE(std::regex_match(Marvane::DeviceManager::SecureRandomHex(), std::regex("[0-9a-f]{32}")));
}

// Without random bytes no guest identifier is made, for any kind of installation, and nothing is
// stored; the sign-in reports the failure instead of sending an empty or guessable identifier.
TEST_F(DeviceIdentity, WithoutRandomBytesNoIdentifierIsMadeAndTheSignInFails) {
    const struct {
        RuntimePlatform platform;
        int loginType;
    } cases[] = {{RuntimePlatform::LinuxPlayer, -1}, {RuntimePlatform::LinuxPlayer, 1}, {RuntimePlatform::Android, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform) * 10 + c.loginType);
        Engine::Application::ResetForTests();  // forgets the fixed engine device id: it must be made
        Engine::Application::SetPlatform(c.platform);
        NewInstallation();
        if (c.loginType >= 0) Engine::PlayerPrefs::SetInt("ACCOUNT_LOGIN_TYPE_KEY", c.loginType);
        MarvaneTest::RandomSourceFailure failing;
        EXPECT_EQ(devices.UniqueIdentifier(), "");
        EXPECT_EQ(Engine::PlayerPrefs::GetString(Marvane::DeviceManager::LOGIN_DEVICE_ID_KEY), "");
        EXPECT_TRUE(logs->Contains("secure random source failed"));
    }
    std::string failure;
    Marvane::LoginWithDeviceId(
        "", RuntimePlatform::LinuxPlayer, [](const GameBackend::LoginResult&) { ADD_FAILURE() << "signed in"; },
        [&](const Marvane::AuthenticationStatus& status) { failure = status.AuthInfo; })
        .Execute();
    EXPECT_EQ(failure, "No device identity");
}

}  // namespace
