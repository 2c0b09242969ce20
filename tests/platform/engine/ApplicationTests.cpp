/*
 * Tests the process-wide state behind Application, Screen and SystemInfo: command line, folders,
 * quit flag, screen values, URL opening and the stored device id. Because that state is static,
 * the fixture resets it before and after each test and gives each one its own scratch folder. It
 * also collects warnings from the log, which the URL and device id tests read. Tests that simulate
 * a fresh process call ResetForTests in the middle and then set the data path again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "BuildInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "support/RandomSourceFailure.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back after.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied into a string before the change,
    // because setenv may overwrite the storage getenv points into. The name is kept as a bare
    // pointer, so it must outlive the object, as a literal does.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

bool IsLowerHex32(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Defaults restored, a scratch folder, and the warnings logged meanwhile.
class ApplicationTests : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so pattern needs writable storage and names
        // the real folder afterwards.
        std::string pattern = (fs::temp_directory_path() / "marvane-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        Application::ResetForTests();
        Debug::SetConsoleEnabled(false);
        // The fixture pointer serves as the owner key; TearDown must unsubscribe with the same
        // key, since the callback captures the fixture and would otherwise outlive it.
        Debug::MessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, LogType type) {
                if (type == LogType::Warning) _warnings.push_back(text);
            },
            this);
    }
    void TearDown() override {
        Debug::MessageReceived().UnsubscribeOwner(this);
        Debug::SetConsoleEnabled(true);
        Application::ResetForTests();
        std::error_code ec;
        fs::remove_all(_root, ec);
    }
    fs::path _root;
    std::vector<std::string> _warnings;
};

}  // namespace

TEST_F(ApplicationTests, CommandLineKeepsTheProgramNameAndJoinsWithBlanks) {
    const char* argv[] = {"./marvane", "-server", "-batchmode", "-nographics", "--quit-after", "1"};
    Application::SetCommandLine(6, argv);
    EXPECT_EQ(Application::CommandLineArgs(),
              (std::vector<std::string>{"./marvane", "-server", "-batchmode", "-nographics", "--quit-after", "1"}));
    EXPECT_EQ(Application::CommandLineText(), "./marvane -server -batchmode -nographics --quit-after 1");
    EXPECT_TRUE(Application::IsBatchMode());

    // Switches are matched as whole arguments: a longer one that begins with -batchmode doesn't
    // count.
    Application::SetCommandLine({"marvane", "-batchmodeX"});
    EXPECT_EQ(Application::CommandLineText(), "marvane -batchmodeX");
    EXPECT_FALSE(Application::IsBatchMode());

    // A zero count with a null array is accepted and clears the earlier arguments.
    Application::SetCommandLine(0, nullptr);
    EXPECT_TRUE(Application::CommandLineArgs().empty());
    EXPECT_EQ(Application::CommandLineText(), "");
}

TEST_F(ApplicationTests, DataAndCacheFoldersFollowTheSwitchThenTheEnvironment) {
    fs::path home = _root / "home";
    fs::path xdgData = _root / "xdg-data";
    fs::path xdgCache = _root / "xdg-cache";
    // Expected order: the switch, then the XDG variables, then folders under HOME. The switch
    // names the data folder itself and the cache becomes its sibling, d/data giving d/cache, while
    // XDG folders get marvane appended. A relative XDG path is ignored, and so is a switch with no
    // value after it.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> xdgDataHome, xdgCacheHome;
        fs::path data, cache;
    } cases[] = {
        {"switch", {"marvane", "--data-dir", (_root / "d" / "data").string()}, xdgData.string(), xdgCache.string(),
         _root / "d" / "data", _root / "d" / "cache"},
        {"xdg", {"marvane"}, xdgData.string(), xdgCache.string(), xdgData / "marvane", xdgCache / "marvane"},
        {"home", {"marvane"}, std::nullopt, std::nullopt, home / ".local/share/marvane", home / ".cache/marvane"},
        {"empty xdg", {"marvane"}, "", "", home / ".local/share/marvane", home / ".cache/marvane"},
        {"relative xdg", {"marvane"}, "rel/data", "rel/cache", home / ".local/share/marvane", home / ".cache/marvane"},
        {"switch without value", {"marvane", "--data-dir"}, std::nullopt, std::nullopt, home / ".local/share/marvane",
         home / ".cache/marvane"},
    };
    // Set for the whole loop, so the fallback lands in the scratch folder and not in the real home
    // of whoever runs the test.
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv dataEnv("XDG_DATA_HOME", c.xdgDataHome ? c.xdgDataHome->c_str() : nullptr);
        ScopedEnv cacheEnv("XDG_CACHE_HOME", c.xdgCacheHome ? c.xdgCacheHome->c_str() : nullptr);
        Application::ResetForTests();
        Application::SetCommandLine(c.args);
        EXPECT_EQ(Application::PersistentDataPath(), c.data);
        EXPECT_EQ(Application::TemporaryCachePath(), c.cache);
        EXPECT_TRUE(fs::is_directory(c.data)) << "created on first use";
        EXPECT_TRUE(fs::is_directory(c.cache)) << "created on first use";
    }
}

TEST_F(ApplicationTests, SetFoldersWinOverTheSwitch) {
    Application::SetCommandLine({"marvane", "--data-dir", (_root / "from-switch").string()});
    EXPECT_EQ(Application::PersistentDataPath(), _root / "from-switch");
    // Moving the data folder moves the derived cache too: chosen/data gives chosen/cache, until a
    // cache path is set on its own.
    Application::SetPersistentDataPath(_root / "chosen" / "data");
    EXPECT_EQ(Application::PersistentDataPath(), _root / "chosen" / "data");
    EXPECT_EQ(Application::TemporaryCachePath(), _root / "chosen" / "cache");
    Application::SetTemporaryCachePath(_root / "tmp");
    EXPECT_EQ(Application::TemporaryCachePath(), _root / "tmp");
}

TEST_F(ApplicationTests, DefaultsAndResetForTests) {
    // Run before any change and again after ResetForTests, so a setting listed here that the reset
    // misses shows up in the second run.
    auto expectDefaults = [] {
        EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
        EXPECT_FALSE(Application::IsMobilePlatform());
        EXPECT_FALSE(Application::QuitRequested());
        EXPECT_EQ(Application::ExitCode(), 0);
        EXPECT_EQ(Application::TargetFrameRate(), -1);
        EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
        EXPECT_TRUE(Application::OpenedURLs().empty());
        EXPECT_TRUE(Application::CommandLineArgs().empty());
        EXPECT_EQ(Screen::Width(), 1920);
        EXPECT_EQ(Screen::Height(), 1080);
        EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1920, 1080));
        EXPECT_EQ(Screen::SleepTimeout(), static_cast<int>(SleepTimeout::SystemSetting));
        EXPECT_EQ(Screen::SleepTimeout(), -2);
    };
    expectDefaults();

    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(Application::IsMobilePlatform());
    Application::Quit(3);
    Application::SetTargetFrameRate(30);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    Application::OpenURL("https://example.org");
    Application::SetCommandLine({"marvane", "-batchmode"});
    Screen::SetSize(2532, 1170);
    Screen::SetSafeArea(Rect(132, 63, 2268, 1107));
    Screen::SetSleepTimeout(static_cast<int>(SleepTimeout::NeverSleep));
    SystemInfo::SetDeviceName("phone");

    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
    EXPECT_EQ(SystemInfo::DeviceName(), "phone");

    Application::ResetForTests();
    expectDefaults();
    // The default comes from the host, so there is no fixed text to compare with; the test only
    // checks that the set name is gone.
    EXPECT_NE(SystemInfo::DeviceName(), "phone");
}

TEST_F(ApplicationTests, QuitKeepsTheExitCodeUntilReset) {
    Application::Quit(4);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::ExitCode(), 4);
    Application::ResetQuit();
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
    // Without an argument the code is 0; the 4 from the earlier Quit must not reappear.
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
}

TEST_F(ApplicationTests, SafeAreaIsTheWholeScreenUntilSet) {
    Screen::SetSize(1280, 720);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1280, 720));
    Screen::SetSafeArea(Rect(44, 0, 1192, 700));
    // Once set, the area no longer follows the size: it keeps 1192 by 700 although the screen
    // grows to 1920 by 1080.
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::SafeArea(), Rect(44, 0, 1192, 700));
}

TEST_F(ApplicationTests, OpenUrlHandsOnOnlyHttpAndHttps) {
    // Letter case in the scheme is ignored, but the text must start with it and have both slashes:
    // one slash, a longer scheme or a leading blank is refused.
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://example.org", true},
        {"https://example.org/path?q=1", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"HtTp://example.org", true},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"", false},
        {"http:/example.org", false},
        {"httpx://example.org", false},
        {" https://example.org", false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        _warnings.clear();
        // A refused address logs exactly one warning and isn't recorded. Accepted ones are
        // recorded in call order with their spelling unchanged, which the final comparison depends
        // on.
        EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
        EXPECT_EQ(_warnings.size(), c.accepted ? 0u : 1u);
        if (c.accepted) expected.push_back(c.url);
    }
    EXPECT_EQ(Application::OpenedURLs(), expected);
}

TEST_F(ApplicationTests, ARefusedUrlIsLoggedWithoutItsQuery) {
    EXPECT_FALSE(Application::OpenURL("myapp://open?token=s3cret#frag"));
    ASSERT_EQ(_warnings.size(), 1u);
    EXPECT_NE(_warnings[0].find("myapp://open"), std::string::npos) << _warnings[0];
    EXPECT_EQ(_warnings[0].find("s3cret"), std::string::npos) << _warnings[0];
}

TEST_F(ApplicationTests, VersionIsTheProjectVersion) {
    EXPECT_EQ(Application::Version(), std::to_string(MARVANE_VERSION_MAJOR) + "." +
                                          std::to_string(MARVANE_VERSION_MINOR) + "." +
                                          std::to_string(MARVANE_VERSION_PATCH));
}

TEST_F(ApplicationTests, DeviceNameIsTheHostName) {
    char host[256] = {};
    // One byte less than the buffer is offered, so the last zero stays and host is terminated even
    // for a cut-off name.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(SystemInfo::DeviceName(), host);
    SystemInfo::SetDeviceName("Test Phone");
    EXPECT_EQ(SystemInfo::DeviceName(), "Test Phone");
    EXPECT_FALSE(SystemInfo::OperatingSystem().empty());
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
}

TEST_F(ApplicationTests, DeviceIdIsGeneratedOnceAndKeptInTheDataFolder) {
    Application::SetPersistentDataPath(_root / "a");
    std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsLowerHex32(id)) << id;
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
    std::ifstream in(_root / "a" / "device_id");
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);

    // A new process over the same folder reads the same id back.
    Application::ResetForTests();
    Application::SetPersistentDataPath(_root / "a");
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);

    // No reset comes before this switch: changing the data folder alone is enough to leave the id
    // of folder a behind.
    Application::SetPersistentDataPath(_root / "b");
    std::string other = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_NE(other, id);

    SystemInfo::SetDeviceUniqueIdentifier("fixed-for-test");
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "fixed-for-test");
    EXPECT_TRUE(_warnings.empty());
}

TEST_F(ApplicationTests, WithoutRandomBytesNoDeviceIdIsMadeAndTheNextCallTriesAgain) {
    Application::SetPersistentDataPath(_root);
    std::vector<std::string> errors;
    // The address of errors is only a key. It must be unsubscribed before errors leaves scope,
    // because the callback writes to it by reference.
    Debug::MessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        },
        &errors);
    {
        MarvaneTest::RandomSourceFailure failing;
        EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "") << "no guessable stand-in";
        EXPECT_FALSE(fs::exists(_root / "device_id"));
    }
    Debug::MessageReceived().UnsubscribeOwner(&errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("secure random source failed"), std::string::npos) << errors[0];
    // The failed call left neither a file nor a remembered failure, so this one generates and
    // stores an id.
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsLowerHex32(id)) << id;
    EXPECT_TRUE(fs::exists(_root / "device_id"));
}

TEST_F(ApplicationTests, ADamagedDeviceIdFileIsReplaced) {
    // The near misses have 31 and 34 characters, or 32 with a g at the end, so both length and
    // alphabet are checked.
    const std::string damaged[] = {"", "xyz", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdefff",
                                   "0123456789abcdef0123456789abcdeg"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Reset so the id is read from the file again and isn't one kept in memory from the
        // previous round. The temporary stream below closes at its semicolon, so the text is
        // written out before the read.
        Application::ResetForTests();
        Application::SetPersistentDataPath(_root);
        { std::ofstream(_root / "device_id") << text; }
        std::string id = SystemInfo::DeviceUniqueIdentifier();
        EXPECT_TRUE(IsLowerHex32(id)) << id;
        std::ifstream in(_root / "device_id");
        std::string stored;
        std::getline(in, stored);
        EXPECT_EQ(stored, id);
    }
    Application::ResetForTests();
    Application::SetPersistentDataPath(_root);
    { std::ofstream(_root / "device_id") << "0123456789ABCDEF0123456789abcdef\n"; }
    // Upper-case digits and a line end count as valid: the stored id is kept and returned in lower
    // case.
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");
}
