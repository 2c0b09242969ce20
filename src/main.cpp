// marvane: the game client, or with "-server -batchmode -nographics" the headless match server.
#include <time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/GameScenes.h"
#include "app/ServiceLocator.h"
#include "netsession/BackendLogger.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reachability.h"
#include "platform/engine/Time.h"
#include "platform/hosting/HttpHostingAgent.h"
#include "platform/render/DesktopView.h"

namespace {

std::optional<double> QuitAfterSeconds() {
    auto value = Marvane::CommandLine::GetArg("--quit-after");
    if (!value) return std::nullopt;
    char* end = nullptr;
    double seconds = std::strtod(value->c_str(), &end);
    if (end == value->c_str() || seconds < 0) {
        Engine::Debug::LogWarning("Ignoring --quit-after " + *value + ": not a number of seconds");
        return std::nullopt;
    }
    return seconds;
}

// A headless process other than the autoplay test driver: the one that may run under a hosting agent.
bool HeadlessUnderAgent() {
    // The same test the headless server component makes: substrings of the whole command line.
    const std::string& line = Engine::Application::CommandLineText();
    if (line.find("-batchmode") == std::string::npos || line.find("-nographics") == std::string::npos) return false;
    return !Marvane::CommandLine::HasArg("-autoplay");
}

// A headless process talks to the hosting agent named by the settings; any other process (and the
// autoplay test driver) keeps the agent that does nothing. True when the agent was installed.
bool InstallHostingAgent() {
    const Marvane::AppConfig& config = Marvane::AppConfig::Current();
    if (!HeadlessUnderAgent() || config.HostingAgentUri.empty()) return false;
    Hosting::HttpHostingAgentSettings settings;
    settings.AgentUri = config.HostingAgentUri;
    settings.AgentToken = config.HostingAgentToken;
    settings.Region = config.HostingRegion;
    settings.LogFolder = config.HostingLogFolder;
    Hosting::SetCurrentHostingAgent(std::make_shared<Hosting::HttpHostingAgent>(std::move(settings)));
    // The file holds the server credential and this server's agent token, and everything in it is
    // read by now: no secret is left on disk for after the process, however it ends.
    if (!config.SourceFile.empty()) {
        std::error_code error;
        if (std::filesystem::remove(config.SourceFile, error)) {
            Engine::Debug::Log("Settings file removed once read: it holds this server's secrets");
        } else if (error) {
            Engine::Debug::LogWarning("The settings file could not be removed: " + error.message());
        }
    }
    return true;
}

// A run draws unless it is marked headless by both switches (the dedicated server, -autoplay).
bool DrawsInAWindow() {
    const std::string& line = Engine::Application::CommandLineText();
    return line.find("-batchmode") == std::string::npos || line.find("-nographics") == std::string::npos;
}

// "--window-size WxH"; the default size when absent or malformed (logged).
Desktop::WindowSettings WindowSettingsFromCommandLine() {
    Desktop::WindowSettings settings;
    settings.fullscreen = Marvane::CommandLine::HasArg("--fullscreen");
    if (auto value = Marvane::CommandLine::GetArg("--window-size")) {
        int width = 0, height = 0;
        char extra = 0;
        if (std::sscanf(value->c_str(), "%dx%d%c", &width, &height, &extra) == 2 && width >= 64 && height >= 64 &&
            width <= 16384 && height <= 16384) {
            settings.width = width;
            settings.height = height;
        } else {
            Engine::Debug::LogWarning("Ignoring --window-size " + *value + ": not WIDTHxHEIGHT in pixels");
        }
    }
    return settings;
}

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }

// A stop asked from outside (the hosting agent, a terminal) ends the frame loop the ordinary way,
// so the services are disposed and the log file is drained as at any other quit.
void QuitOnStopSignal() {
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    Engine::Engine::BeforeFrame().Subscribe([] {
        if (g_stopSignal == 0 || Engine::Application::QuitAsked()) return;
        Engine::Debug::Log("Stopping on signal " + std::to_string(static_cast<int>(g_stopSignal)));
        Engine::Application::Quit();
    });
}

double MonotonicMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

constexpr const char* kUsage =
    "usage: marvane [options]\n"
    "\n"
    "The game; with -server -batchmode -nographics the headless dedicated match server.\n"
    "\n"
    "options:\n"
    "  (no role switch)              the game client, in a window\n"
    "  -server -batchmode -nographics\n"
    "                                the headless dedicated match server (it removes its\n"
    "                                settings file once it has read it)\n"
    "  -batchmode -nographics        headless: no window is opened\n"
    "  --config FILE                 settings file (also MARVANE_CONFIG; default: the built-in\n"
    "                                settings, which point at a stand-in on 127.0.0.1:8470)\n"
    "  --data-dir DIR                preferences, device id and caches in DIR (default: the\n"
    "                                XDG data and cache folders)\n"
    "  --quit-after SECONDS          end the frame loop after SECONDS, 0 for one frame\n"
    "                                (default: run until the game quits)\n"
    "  --window-size WxH             the window's size in pixels, 64 to 16384 each (default 1280x720)\n"
    "  --fullscreen                  full screen at the display's size (default: a window)\n"
    "  --screenshot FILE             at the end of the run, the last frame as PNG in FILE\n"
    "                                (default: none)\n"
    "  -autoplay                     test aid only, not for players: a headless driver that\n"
    "                                accepts the terms, signs in as a guest and presses play\n"
    "                                where a person would, and lets the bots' brain drive\n"
    "                                its kart; it never starts a hosting agent\n"
    "  -h, --help                    this text\n";

// The switches the program reads; a typo in one ("-sever") would start another role silently.
constexpr const char* kFlags[] = {"-server", "-batchmode", "-nographics", "-autoplay", "--fullscreen"};
constexpr std::pair<const char*, const char*> kValueSwitches[] = {
    {"--config", "FILE"}, {"--data-dir", "DIR"}, {"--quit-after", "SECONDS"}, {"--window-size", "WxH"},
    {"--screenshot", "FILE"}};

// Empty when every argument is a known switch (with its value); else why not.
std::string CommandLineRefusal(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool known = false;
        for (const char* flag : kFlags) known = known || arg == flag;
        if (known) continue;
        for (const auto& [name, value] : kValueSwitches) {
            if (arg != name) continue;
            if (i + 1 >= argc) return arg + " needs a value: " + value;
            ++i;
            known = true;
        }
        if (!known) return "unknown switch " + arg;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (std::string refusal = CommandLineRefusal(argc, argv); !refusal.empty()) {
        std::fprintf(stderr, "marvane: %s\n%s", refusal.c_str(), kUsage);
        return 2;
    }
    Engine::Application::SetCommandLine(argc, argv);
    // A match server's log file holds the whole run: its lines are kept from here until the file
    // opens. Whether an agent runs it is known only once the settings are read, which logs.
    if (HeadlessUnderAgent()) Marvane::BackendLogger::KeepEarlyLines();
    QuitOnStopSignal();
    Marvane::AppConfig::Current().LogSummary();
    // The connection watch reads the reachability; keep it following the real interfaces.
    Engine::SystemReachability::Watch(Marvane::AppConfig::Current().GameBackendUri);
    const bool server = Marvane::CommandLine::HasArg("-server");
    Engine::Application::SetTargetFrameRate(server ? 30 : 60);
    // No agent, no log file: nothing to keep the lines for.
    if (!InstallHostingAgent()) Marvane::BackendLogger::DropEarlyLines();

    // Start-up time is measured against this stamp (CLOCK_MONOTONIC, milliseconds).
    Marvane::ServiceLocator::Initialized().Subscribe([] {
        char line[128];
        std::snprintf(line, sizeof line, "Registry initialised at monotonic %.3f ms (frame %lld)", MonotonicMilliseconds(),
                      static_cast<long long>(Engine::Time::FrameCount()));
        Engine::Debug::Log(line);
    });

    int exitCode = 0;
    {
        Engine::Engine engine;
        // Opened before the first scene, so the screens are laid out at the window's size.
        std::unique_ptr<Render::DesktopView> view;
        if (DrawsInAWindow()) {
            std::string error;
            view = Render::DesktopView::Open(WindowSettingsFromCommandLine(), error);
            if (!view) {
                Engine::Debug::LogError("The game's window could not open: " + error);
                return 1;
            }
        }
        Marvane::ProgramScenes::Register(engine.Scenes());
        // The boot scene loads the translation table and then the core scene, whose root takes over.
        if (!engine.Scenes().LoadScene(Marvane::BootScene::Name)) return 1;
        exitCode = engine.RunRealTime(QuitAfterSeconds());
        if (auto file = Marvane::CommandLine::GetArg("--screenshot")) {
            std::string error;
            if (!view) {
                Engine::Debug::LogWarning("No screenshot: a headless run draws nothing");
            } else if (view->SaveScreenshot(*file, error)) {
                Engine::Debug::Log("Screenshot written to " + *file);
            } else {
                Engine::Debug::LogError("Screenshot not written: " + error);
                if (exitCode == 0) exitCode = 1;
            }
        }
        engine.Shutdown();
        view.reset();
    }
    // After the registry is gone (disposed with the engine's scenes), so the services' last lines
    // reach the match server's log file.
    Marvane::BackendLogger::DisposeAll();
    return exitCode;
}
