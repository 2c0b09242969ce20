/*
 * Gives each test an engine on a manual clock, a data folder of its own and a record of the log.
 * Paths, preferences, the time scale and the console switch belong to the process and not to the
 * engine object, so they are put back around each test. Time moves when a test runs frames or sets
 * the clock, which keeps long waits cheap and repeatable.
 */
#include "support/EngineFixture.h"

#include <algorithm>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

namespace MarvaneTest {

LogCapture::LogCapture() {
    // The handler holds `this`, so the destructor has to unsubscribe it. Text and type are
    // appended together, and Lines(type) relies on both lists having the same indexes.
    _token = Engine::Debug::MessageReceived().Subscribe(
        [this](const std::string& text, const std::string&, Engine::LogType type) {
            _lines.push_back(text);
            _types.push_back(type);
        });
}

LogCapture::~LogCapture() { Engine::Debug::MessageReceived().Unsubscribe(_token); }

std::vector<std::string> LogCapture::Lines(Engine::LogType type) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < _lines.size(); ++i)
        if (_types[i] == type) out.push_back(_lines[i]);
    return out;
}

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

// Counts lines and not occurrences: a line that holds the fragment twice adds one.
int LogCapture::Count(const std::string& fragment) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

void PutOnLayer(Engine::GameObject& root, int layer) {
    // An explicit stack replaces recursion, so a deep hierarchy does not use up the call stack.
    std::vector<Engine::Transform*> open{root.transform()};
    while (!open.empty()) {
        Engine::Transform* t = open.back();
        open.pop_back();
        t->gameObject()->SetLayer(layer);
        for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
    }
}

namespace {

// Every folder FreshDataFolder made in this process, removed when the process ends: a test that
// keeps its folder to itself, or stops at a failed assertion, leaves nothing behind.
class FreshFolders {
public:
    static FreshFolders& Instance() {
        // Built on first use and destroyed at normal process exit, which is when the folders go.
        static FreshFolders folders;
        return folders;
    }
    void Add(const std::filesystem::path& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _paths.push_back(path);
    }
    ~FreshFolders() {
        // The error code keeps remove_all from throwing in a destructor. A folder that TearDown
        // already removed is no error.
        std::error_code ignored;
        for (const auto& path : _paths) std::filesystem::remove_all(path, ignored);
    }

private:
    std::mutex _mutex;
    std::vector<std::filesystem::path> _paths;
};

}  // namespace

std::filesystem::path FreshDataFolder() {
    // The process id separates test processes running side by side, and the counter separates
    // calls within one: process 4321 gets marvane_test_4321_0, then marvane_test_4321_1.
    static std::atomic<int> counter{0};
    // Never "-server" in the path: the role test reads the whole command line.
    auto path = std::filesystem::temp_directory_path() /
                ("marvane_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids are reused, so an earlier run may have left a folder of this name.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    FreshFolders::Instance().Add(path);
    return path;
}

void EngineFixture::SetUp() {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Application::ResetForTests();
    dataFolder = FreshDataFolder();
    Engine::Application::SetPersistentDataPath(dataFolder);
    // Inside the fresh folder: the default cache beside the data folder would be one folder shared
    // by every test process that runs at the same time.
    Engine::Application::SetTemporaryCachePath(dataFolder / "cache");
    Engine::PlayerPrefs::ResetForTests();
    // Created before the engine, so lines logged while it starts are captured too.
    logs = std::make_unique<LogCapture>();
    Engine::EngineOptions options;
    options.manualClock = true;
    engine = std::make_unique<Engine::Engine>(options);
    engine->Scenes().asyncLoadFrames = 1;
}

void EngineFixture::TearDown() {
    // The engine goes first, while the log capture and the data folder it may still use exist.
    engine.reset();
    logs.reset();
    Engine::PlayerPrefs::ResetForTests();
    Engine::Application::ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder, ignored);
    Engine::Time::SetTimeScale(1);
    Engine::Debug::SetConsoleEnabled(true);
}

void EngineFixture::Simulate(double seconds, float dt) {
    // The small margin in the loop absorbs rounding. A `dt` of 0.01f is slightly under 0.01, so
    // 100 frames fall about 2e-8 short of one second, and without the margin a 101st would run.
    // `dt` must be above zero or the loop does not end.
    double start = Engine::Time::RealtimeSinceStartup();
    while (Engine::Time::RealtimeSinceStartup() - start + 1e-6 < seconds) engine->RunFrame(dt);
}

void EngineFixture::SetUtc(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    sys_days date = year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))};
    // The time of day is added as a duration, so an hour of 25 on 30 April gives 01:00 on 1 May.
    auto tp = time_point_cast<microseconds>(date + hours(hour) + minutes(minute) + seconds(second));
    engine->SetManualUtc(Engine::WallTime(tp.time_since_epoch()));
}

}  // namespace MarvaneTest
