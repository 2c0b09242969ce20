#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, LinuxServer, Android, IPhonePlayer, WindowsPlayer, OSXPlayer };
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
enum class SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

// Process-wide facts and switches a component engine offers its game code. Everything here is
// settable so tests can stand in for a phone, a tablet or a headless server.
class Application {
public:
    // Stores the process arguments (argv[0] included, as the engine's own command line does).
    static void SetCommandLine(int argc, const char* const* argv);
    static void SetCommandLine(std::vector<std::string> args);
    static const std::vector<std::string>& CommandLineArgs();
    // The whole command line as one text, arguments joined by single blanks.
    static const std::string& CommandLineText();

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsMobilePlatform();
    // True when started with "-batchmode".
    static bool IsBatchMode();

    // Persistent data folder: "--data-dir DIR" when given, else $XDG_DATA_HOME/marvane or
    // ~/.local/share/marvane. Created on first use.
    static const std::filesystem::path& PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
    // Temporary cache folder: unless set, a "cache" folder beside a data folder chosen by
    // "--data-dir" or SetPersistentDataPath, else $XDG_CACHE_HOME/marvane or ~/.cache/marvane.
    // Created on first use.
    static const std::filesystem::path& TemporaryCachePath();
    static void SetTemporaryCachePath(std::filesystem::path path);

    // Asks the frame loop to stop after the current frame. While a QuitHold lives the stop waits
    // until the last hold is gone or QuitHoldLimit() seconds of real time have passed.
    static void Quit(int exitCode = 0);
    // A quit was asked and nothing holds it (any more): the frame loop stops.
    static bool QuitRequested();
    // A quit was asked, whether or not it is still held.
    static bool QuitAsked();
    static int ExitCode();
    static void ResetQuit();

    // Work that must finish before the process ends (a report still on its way to the backend):
    // while one lives, a quit waits for it, at most QuitHoldLimit(). Main thread only.
    class QuitHold {
    public:
        // `reason` names the work in the log lines about the wait.
        explicit QuitHold(std::string reason);
        ~QuitHold();
        QuitHold(QuitHold&& other) noexcept;
        QuitHold& operator=(QuitHold&& other) noexcept;
        QuitHold(const QuitHold&) = delete;
        QuitHold& operator=(const QuitHold&) = delete;

    private:
        void Release();
        std::uint64_t _id = 0;
    };
    // Holds alive now.
    static int QuitHoldCount();
    // Longest wait of a held quit, in real seconds; 60 unless set.
    static double QuitHoldLimit();
    static void SetQuitHoldLimit(double seconds);

    // Frames per second the real-time loop paces to; -1 means unpaced.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Opens an http or https address with the desktop's opener; any other scheme is refused and
    // logged. Returns whether the address was handed on. Headless it only records the address.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();

    static std::string Version();

    static void ResetForTests();
};

struct Resolution {
    int width = 0;
    int height = 0;
};

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    // Safe area in pixels, from the bottom-left corner; the whole screen unless set.
    static Rect SafeArea();
    static void SetSafeArea(Rect area);
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    static float Dpi();
};

class SystemInfo {
public:
    static std::string DeviceName();
    // Stable per-installation id (32 lower-case hex digits), kept in the data folder; empty when
    // none is stored and the secure random source fails.
    static std::string DeviceUniqueIdentifier();
    static std::string DeviceModel();
    static std::string OperatingSystem();
    static void SetDeviceName(std::string name);
    static void SetDeviceUniqueIdentifier(std::string id);
};

}  // namespace Engine
