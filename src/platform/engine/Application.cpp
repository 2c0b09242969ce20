/*
 * Holds the process-wide state behind Application, Screen and SystemInfo. Nearly all of it sits in
 * one AppState, so a reset is a single assignment. Folders are worked out on first request and
 * cached until the arguments or an override change, and the device id is tied to the data folder
 * it was read from. Quitting has two stages: Quit records the request and raises OnQuitAsked, then
 * QuitRequested answers true once the holds are gone or their time limit has passed.
 */
#include "platform/engine/Application.h"
#include "platform/engine/QuitAsked.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "BuildInfo.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

// Overrides and the values resolved from them are kept apart, so clearing a resolved flag is
// enough to have a path worked out again.
struct AppState {
    std::vector<std::string> args;
    std::string commandLineText;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;

    // An empty optional means that no override was given, which differs from an override set to an
    // empty path.
    std::optional<std::filesystem::path> dataPathSet;
    std::optional<std::filesystem::path> cachePathSet;
    std::filesystem::path dataPath;  // resolved
    std::filesystem::path cachePath;
    bool dataPathResolved = false;
    bool cachePathResolved = false;

    bool quitRequested = false;
    int exitCode = 0;
    // When the quit was first asked (real seconds), and whether it has been let go since.
    double quitAskedAt = 0;
    // Once true it stays so until ResetQuit, a full reset or a new first Quit, so a hold taken
    // later cannot delay the quit again.
    bool quitReleased = false;
    // Live holds by id, with their reasons.
    std::map<std::uint64_t, std::string> quitHolds;
    double quitHoldLimit = 60;
    int targetFrameRate = -1;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<std::string> openedUrls;

    int screenWidth = 1920;
    int screenHeight = 1080;
    // Unset means the whole screen, which then follows later size changes.
    std::optional<Rect> safeArea;
    int sleepTimeout = static_cast<int>(SleepTimeout::SystemSetting);

    std::optional<std::string> deviceNameSet;
    std::optional<std::string> deviceIdSet;
    std::string deviceId;  // loaded or generated, for deviceIdFolder
    std::filesystem::path deviceIdFolder;
};

AppState& State() {
    static AppState state;
    return state;
}

// Both flags fall together, because the cache folder may be derived from the data folder.
void InvalidateDerivedPaths(AppState& s) {
    s.dataPathResolved = false;
    s.cachePathResolved = false;
}

std::optional<std::string> DataDirSwitch(const std::vector<std::string>& args) {
    // The bound leaves room for a value, so a switch that comes last is ignored. The first switch
    // with a non-empty value wins: "--data-dir /tmp/a" gives "/tmp/a".
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--data-dir" && !args[i + 1].empty()) return args[i + 1];
    }
    return std::nullopt;
}

// An unset or empty HOME falls back to the user's entry in the password database, and then to the
// temporary folder.
std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

// An XDG base folder from the environment, honoured only when absolute (as the XDG rules say).
std::optional<std::filesystem::path> XdgFolder(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

// The error_code overload reports failure without throwing, and a folder that already exists is no
// error. Callers go on with the path even when it could not be created.
void EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Debug::LogError("Application: could not create folder " + folder.string() + ": " + ec.message());
}

// Only the text is lowered, so the prefix must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// An address as it may be logged: without query or fragment, which can carry tokens.
std::string WithoutQuery(const std::string& url) {
    std::size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut);
}

// Accepts 32 hexadecimal digits in either case, the length that 16 random bytes produce.
bool IsDeviceId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

void Application::SetCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // A null array or null entries are skipped, so each stored argument is a real string.
    for (int i = 0; i < argc && argv != nullptr; ++i) {
        if (argv[i] != nullptr) args.emplace_back(argv[i]);
    }
    SetCommandLine(std::move(args));
}

void Application::SetCommandLine(std::vector<std::string> args) {
    AppState& s = State();
    s.args = std::move(args);
    // The text is joined with single spaces and no quoting, so an argument containing a space
    // looks like two in it.
    s.commandLineText.clear();
    for (std::size_t i = 0; i < s.args.size(); ++i) {
        if (i > 0) s.commandLineText += ' ';
        s.commandLineText += s.args[i];
    }
    // The new arguments may carry another --data-dir.
    InvalidateDerivedPaths(s);
}

const std::vector<std::string>& Application::CommandLineArgs() { return State().args; }
const std::string& Application::CommandLineText() { return State().commandLineText; }

RuntimePlatform Application::Platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

bool Application::IsMobilePlatform() {
    RuntimePlatform p = State().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::IsBatchMode() {
    // The whole argument must match, including case.
    for (const std::string& a : State().args) {
        if (a == "-batchmode") return true;
    }
    return false;
}

const std::filesystem::path& Application::PersistentDataPath() {
    AppState& s = State();
    // The order of preference is the override, the command-line switch, XDG_DATA_HOME, and last
    // the folder under the user's home. The result is a reference into the shared state, so a
    // caller that needs the old path after a change must copy it.
    if (!s.dataPathResolved) {
        if (s.dataPathSet) {
            s.dataPath = *s.dataPathSet;
        } else if (auto dir = DataDirSwitch(s.args)) {
            s.dataPath = *dir;
        } else if (auto xdg = XdgFolder("XDG_DATA_HOME")) {
            s.dataPath = *xdg / "marvane";
        } else {
            s.dataPath = HomeFolder() / ".local" / "share" / "marvane";
        }
        // Set before the folder is created, so a failed creation is logged once per resolution and
        // not on each call.
        s.dataPathResolved = true;
        EnsureFolder(s.dataPath);
    }
    return s.dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    AppState& s = State();
    s.dataPathSet = std::move(path);
    InvalidateDerivedPaths(s);
}

// An explicitly chosen data folder gets its cache beside it; the user's default data folder
// gets the user's cache folder, so nothing lands loose in the shared data root.
const std::filesystem::path& Application::TemporaryCachePath() {
    AppState& s = State();
    if (!s.cachePathResolved) {
        if (s.cachePathSet) {
            s.cachePath = *s.cachePathSet;
        } else if (s.dataPathSet || DataDirSwitch(s.args)) {
            // A data folder of /tmp/run/data gives /tmp/run/cache. The call also resolves and
            // creates the data folder.
            s.cachePath = PersistentDataPath().parent_path() / "cache";
        } else if (auto xdg = XdgFolder("XDG_CACHE_HOME")) {
            s.cachePath = *xdg / "marvane";
        } else {
            s.cachePath = HomeFolder() / ".cache" / "marvane";
        }
        s.cachePathResolved = true;
        EnsureFolder(s.cachePath);
    }
    return s.cachePath;
}

void Application::SetTemporaryCachePath(std::filesystem::path path) {
    AppState& s = State();
    s.cachePathSet = std::move(path);
    // Only the cache flag is cleared, since the data path does not depend on the cache path.
    s.cachePathResolved = false;
}

namespace {

// Ids are never reused, not even across a reset, so a hold that outlives a reset releases nothing.
std::uint64_t g_nextQuitHold = 1;

// The map is ordered by id and ids only grow, so the reasons appear in the order the holds were
// taken.
std::string HoldReasons(const AppState& s) {
    std::string text;
    for (const auto& [id, reason] : s.quitHolds) {
        if (!text.empty()) text += ", ";
        text += reason;
    }
    return text;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

}  // namespace

void Application::Quit(int exitCode) {
    AppState& s = State();
    // A repeated Quit still replaces the exit code, but it neither restarts the wait nor raises
    // the event again.
    s.exitCode = exitCode;
    if (s.quitRequested) return;
    // Set before the event is raised, so a handler that calls Quit returns early and QuitAsked is
    // already true for handlers.
    s.quitRequested = true;
    s.quitAskedAt = Time::RealtimeSinceStartup();
    Engine::OnQuitAsked().Raise();
    // Decided after the event, because handlers may take holds while it is raised. The assignment
    // also overrides a release made during the raise, if one handler dropped the last hold and
    // another then took a new one.
    s.quitReleased = s.quitHolds.empty();
    if (!s.quitReleased)
        Debug::Log("Quit waits for " + std::to_string(s.quitHolds.size()) + " pending task(s) (" + HoldReasons(s) +
                   "), at most " + Seconds(s.quitHoldLimit) + " s");
}

// The wait's bound is checked where the frame loop asks, so a held quit needs no timer of its own.
bool Application::QuitRequested() {
    AppState& s = State();
    if (!s.quitRequested) return false;
    if (s.quitReleased) return true;
    // With the default limit of 60, a quit asked at 100 s gives way at the first call from 160 s
    // on. A limit of 0 ends the wait at once.
    if (Time::RealtimeSinceStartup() - s.quitAskedAt >= s.quitHoldLimit) {
        // Remembering the release keeps the warning to one line, although the holds themselves
        // remain listed.
        s.quitReleased = true;
        Debug::LogWarning("Quit stopped waiting after " + Seconds(s.quitHoldLimit) + " s; still pending: " +
                          HoldReasons(s));
    }
    return s.quitReleased;
}

bool Application::QuitAsked() { return State().quitRequested; }

// Never destroyed: a runtime that lives in a static unsubscribes from it at exit.
Event<>& OnQuitAsked() {
    static auto* event = new Event<>();
    return *event;
}
int Application::ExitCode() { return State().exitCode; }

// Live holds are left alone, so a later Quit waits for them again.
void Application::ResetQuit() {
    AppState& s = State();
    s.quitRequested = false;
    s.quitReleased = false;
    s.quitAskedAt = 0;
    s.exitCode = 0;
}

// Ids start at 1, which leaves 0 free to mean a hold that has nothing to release.
Application::QuitHold::QuitHold(std::string reason) : _id(g_nextQuitHold++) {
    State().quitHolds.emplace(_id, std::move(reason));
}

Application::QuitHold::~QuitHold() { Release(); }

// The source is set to 0 so that its destructor does not release the hold that has moved here.
Application::QuitHold::QuitHold(QuitHold&& other) noexcept : _id(other._id) { other._id = 0; }

Application::QuitHold& Application::QuitHold::operator=(QuitHold&& other) noexcept {
    // Without this test a self-assignment would release the hold. Otherwise the hold already owned
    // is released before the other is taken over, which may let a waiting quit go.
    if (this != &other) {
        Release();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void Application::QuitHold::Release() {
    if (_id == 0) return;
    AppState& s = State();
    // The erase finds nothing when a reset has cleared the holds in the meantime, and such a stale
    // hold must not complete a newer quit.
    const bool held = s.quitHolds.erase(_id) > 0;
    // Makes a second Release, or the destructor after an explicit one, do nothing.
    _id = 0;
    // Only the last hold lets the quit go, and only while one is waiting; after a timeout the quit
    // is already released and nothing is logged.
    if (held && s.quitHolds.empty() && s.quitRequested && !s.quitReleased) {
        s.quitReleased = true;
        Debug::Log("Quit: nothing pending any more after " + Seconds(Time::RealtimeSinceStartup() - s.quitAskedAt) +
                   " s");
    }
}

int Application::QuitHoldCount() { return static_cast<int>(State().quitHolds.size()); }
double Application::QuitHoldLimit() { return State().quitHoldLimit; }
void Application::SetQuitHoldLimit(double seconds) { State().quitHoldLimit = seconds; }

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

NetworkReachability Application::InternetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

bool Application::OpenURL(const std::string& url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        Debug::LogWarning("Application.OpenURL: refused \"" + WithoutQuery(url) +
                          "\" (only http and https addresses are opened)");
        return false;
    }
    State().openedUrls.push_back(url);
    return true;
}

const std::vector<std::string>& Application::OpenedURLs() { return State().openedUrls; }

std::string Application::Version() {
    return std::to_string(MARVANE_VERSION_MAJOR) + "." + std::to_string(MARVANE_VERSION_MINOR) + "." +
           std::to_string(MARVANE_VERSION_PATCH);
}

// Overrides, holds and the cached device id all go. The hold counter and the subscribers of
// OnQuitAsked live outside AppState and stay.
void Application::ResetForTests() { State() = AppState{}; }

int Screen::Width() { return State().screenWidth; }
int Screen::Height() { return State().screenHeight; }

void Screen::SetSize(int width, int height) {
    AppState& s = State();
    s.screenWidth = width;
    s.screenHeight = height;
}

Rect Screen::SafeArea() {
    const AppState& s = State();
    if (s.safeArea) return *s.safeArea;
    return Rect(0, 0, static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight));
}

void Screen::SetSafeArea(Rect area) { State().safeArea = area; }
int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { State().sleepTimeout = value; }

// Headless there is no display to ask; 0 is the engine's "unknown".
float Screen::Dpi() { return 0.0f; }

std::string SystemInfo::DeviceName() {
    const AppState& s = State();
    if (s.deviceNameSet) return *s.deviceNameSet;
    char host[256] = {};
    // The buffer starts zeroed and its last byte is never offered to gethostname, so the name ends
    // properly even when it is cut.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
    return host;
}

// Read from the data folder's "device_id" file; when it is missing or does not hold 32 hex
// digits a new id is drawn from the secure random source and written there. Without random bytes
// no id is made (a guessable one would let anyone claim this device): the failure is logged, the
// answer is empty, and the next call tries again.
std::string SystemInfo::DeviceUniqueIdentifier() {
    AppState& s = State();
    if (s.deviceIdSet) return *s.deviceIdSet;
    const std::filesystem::path& folder = Application::PersistentDataPath();
    // The cached id counts only for the folder it came from, so after a change of data folder the
    // id there is read or made.
    if (!s.deviceId.empty() && s.deviceIdFolder == folder) return s.deviceId;

    std::filesystem::path file = folder / "device_id";
    std::string stored;
    {
        // The inner scope closes the file before it may be replaced below.
        std::ifstream in(file);
        if (in) std::getline(in, stored);
    }
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
    if (IsDeviceId(stored)) {
        // Brings an id stored with capitals to the lower-case form that new ids have.
        for (char& c : stored) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
        std::optional<std::string> fresh = Crypto::SecureRandom::Hex(16);
        if (!fresh) {
            Debug::LogError("SystemInfo: no device id, the system's secure random source failed");
            return {};
        }
        stored = std::move(*fresh);
        std::string error;
        // A failed write costs only persistence: the id still serves this process, but a later run
        // may draw a different one.
        if (!WriteFileAtomically(file, stored + "\n", error)) {
            Debug::LogWarning("SystemInfo: could not keep the device id in " + file.string() + ": " + error);
        }
    }
    // The failure path has returned by now, so only a well-formed id is cached.
    s.deviceId = stored;
    s.deviceIdFolder = folder;
    return s.deviceId;
}

std::string SystemInfo::DeviceModel() {
    utsname info{};
    if (::uname(&info) != 0) return "unknown";
    // The hardware architecture, such as "x86_64", and not a product name.
    return info.machine;
}

std::string SystemInfo::OperatingSystem() {
    utsname info{};
    if (::uname(&info) != 0) return "Linux";
    // The kernel's name and release, not those of the distribution.
    return std::string(info.sysname) + " " + info.release;
}

void SystemInfo::SetDeviceName(std::string name) { State().deviceNameSet = std::move(name); }
// The given id is returned as it is, without the check for 32 digits, and is not written to the
// file.
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { State().deviceIdSet = std::move(id); }

}  // namespace Engine
