#include "netsession/BackendLogger.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/engine/Log.h"

namespace Marvane {

namespace {

constexpr std::string_view kTypeName = "Marvane::BackendLogger";

// Every logger still running, so the exit path can drain them wherever they are held. Never
// destroyed: loggers may be disposed from an exit handler.
struct LiveLoggers {
    std::mutex mutex;
    std::vector<BackendLogger*> loggers;
};

LiveLoggers& Live() {
    static auto* live = new LiveLoggers();
    return *live;
}

void Forget(BackendLogger* logger) {
    LiveLoggers& live = Live();
    std::lock_guard lock(live.mutex);
    std::erase(live.loggers, logger);
}

// The lines logged before the first logger exists. Never destroyed, like the runtime's log that
// feeds it.
struct EarlyLines {
    std::mutex mutex;
    bool keeping = false;
    std::size_t bound = 0;
    std::vector<std::string> lines;
    Engine::EventToken engineToken = 0;
    std::shared_ptr<Net::ILogWriter> writer;
};

EarlyLines& Early() {
    static auto* early = new EarlyLines();
    return *early;
}

void KeepEarly(const std::string& line) {
    EarlyLines& early = Early();
    std::size_t dropped = 0;
    {
        std::lock_guard lock(early.mutex);
        if (!early.keeping) return;
        if (early.lines.size() < early.bound) {
            early.lines.push_back(line);
            return;
        }
        // No file came in time: stop growing. The hooks stay, idle, until the main thread detaches
        // them (a logger made later, or DropEarlyLines).
        dropped = early.lines.size();
        early.keeping = false;
        std::vector<std::string>().swap(early.lines);
    }
    // Off the lock: this line comes back here and is ignored.
    Net::RuntimeLog::Warn("BackendLogger: no log file was opened within the first " + std::to_string(dropped) +
                          " lines; those lines are only in the other logs");
}

// Takes the kept lines and ends keeping, unhooking from both logs. On the main thread.
std::vector<std::string> TakeEarly() {
    EarlyLines& early = Early();
    std::vector<std::string> lines;
    Engine::EventToken token = 0;
    std::shared_ptr<Net::ILogWriter> writer;
    {
        std::lock_guard lock(early.mutex);
        early.keeping = false;
        lines.swap(early.lines);
        token = std::exchange(early.engineToken, 0);
        writer = std::move(early.writer);
    }
    Engine::Debug::MessageReceived().Unsubscribe(token);
    if (writer) Net::RuntimeLog::RemoveWriter(*writer);
    return lines;
}

// Keeps the runtime's lines as a writer does, on the thread that logged.
class EarlyLinesWriter final : public Net::ILogWriter {
public:
    void Info(const std::string& line) override { KeepEarly(line); }
    void Debug(const std::string& line) override { KeepEarly(line); }
    void Warn(const std::string& line) override { KeepEarly(line); }
    void Error(const std::string& line) override { KeepEarly(line); }
};

}  // namespace

BackendLogger::BackendLogger(std::string path) : _path(std::move(path)) {
    // The name is taken once, on the constructing thread, so the engine clock is read where it
    // belongs.
    std::filesystem::path name = FileName(Engine::Time::LocalNow(), _isServer);
    _filePath = _path.empty() ? name : std::filesystem::path(_path) / name;
    // The first logger starts with what the process logged before it (nothing, for the others);
    // taken before this logger follows the engine's log, so each line comes once and in order.
    _threadQueue = TakeEarly();
    _threadQueue.reserve(std::max(InitialQueueCapacity, _threadQueue.size()));
    _signalled = !_threadQueue.empty();

    _engineToken = Engine::Debug::MessageReceived().Subscribe(
        [this](const std::string& text, const std::string&, Engine::LogType) { OnEngineMessage(text); }, this);

    {
        LiveLoggers& live = Live();
        std::lock_guard lock(live.mutex);
        static bool exitHooked = false;
        if (!exitHooked) {
            exitHooked = true;
            std::atexit([] { DisposeAll(); });
        }
        live.loggers.push_back(this);
    }
    _thread = std::thread([this] { Run(); });
}

BackendLogger::~BackendLogger() { Dispose(); }

std::string BackendLogger::FileName(Engine::WallTime localTime, bool isServer) {
    using namespace std::chrono;
    const auto day = floor<days>(localTime);
    const year_month_day date{day};
    const hh_mm_ss<microseconds> clock{localTime - day};
    const auto millisecond = duration_cast<milliseconds>(clock.subseconds()).count();
    return "Match_Log_" + std::string(isServer ? "SERVER" : "CLIENT") + "_" + std::to_string(int(date.year())) + "Y-" +
           std::to_string(unsigned(date.month())) + "M-" + std::to_string(unsigned(date.day())) + "D_" +
           std::to_string(clock.hours().count()) + "H" + std::to_string(clock.minutes().count()) + "M" +
           std::to_string(clock.seconds().count()) + "S_" + std::to_string(millisecond) + "MS.txt";
}

std::size_t BackendLogger::Hash() const { return std::hash<std::string_view>{}(kTypeName); }

std::size_t BackendLogger::QueuedCount() const {
    std::lock_guard lock(_queueMutex);
    return _threadQueue.size();
}

void BackendLogger::Queue(const std::string& line) {
    {
        // Checked under the lock: a line that gets in before Dispose is in the final drain.
        std::lock_guard lock(_queueMutex);
        if (_failed.load() || !_running.load()) return;
        _threadQueue.push_back(line);
        _signalled = true;
    }
    _threadEvent.notify_one();
}

void BackendLogger::OnEngineMessage(const std::string& text) {
    // A runtime line forwarded to the engine's log came here already, as a writer.
    if (Net::RuntimeLog::IsForwardingToEngine(text)) return;
    Queue(text);
}

void BackendLogger::Fail(const std::string& why) {
    {
        std::lock_guard lock(_queueMutex);
        if (_failed.exchange(true)) return;
        // What is queued cannot be written; keeping it would only grow.
        std::vector<std::string>().swap(_threadQueue);
    }
    // Through the runtime's log, whose other writers still work; this one now drops the line.
    Net::RuntimeLog::Error("BackendLogger: the log file " + _filePath.string() + " " + why +
                           "; its lines go only to the other logs from now on");
}

void BackendLogger::Run() {
    std::FILE* file = std::fopen(_filePath.c_str(), "ab");
    if (file == nullptr) {
        Fail(std::string("cannot be opened (") + std::strerror(errno) + ")");
        return;
    }
    // The drained lines are written outside the queue's lock; the two buffers trade places at
    // each drain, so both keep their capacity.
    std::vector<std::string> batch;
    batch.reserve(InitialQueueCapacity);
    bool writing = true;
    auto drain = [&] {
        {
            std::lock_guard lock(_queueMutex);
            batch.swap(_threadQueue);
            _signalled = false;
        }
        for (const auto& line : batch) {
            if (!writing) break;
            if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF)
                writing = false;
        }
        batch.clear();
    };

    while (writing && _running.load()) {
        bool signalled = false;
        {
            std::unique_lock lock(_queueMutex);
            signalled = _threadEvent.wait_for(lock, std::chrono::milliseconds(WakeUpMilliseconds),
                                              [this] { return _signalled || !_running.load(); });
            signalled = signalled && _signalled;
        }
        if (signalled) drain();
        if (writing && std::fflush(file) != 0) writing = false;
    }
    // Lines queued between the last wake-up and Dispose.
    if (writing) drain();
    if (writing && std::fflush(file) != 0) writing = false;
    const int writeError = writing ? 0 : errno;
    const bool closed = std::fclose(file) == 0;
    if (!writing) {
        Fail(std::string("cannot be written (") + std::strerror(writeError) + ")");
    } else if (!closed) {
        Fail(std::string("cannot be closed (") + std::strerror(errno) + ")");
    }
}

void BackendLogger::Dispose() {
    if (_disposed) return;
    _disposed = true;
    Engine::Debug::MessageReceived().Unsubscribe(_engineToken);
    _engineToken = 0;
    {
        std::lock_guard lock(_queueMutex);
        _running.store(false);
    }
    _threadEvent.notify_one();
    if (_thread.joinable()) {
        // The last reference can be the one the writer thread holds while it reports a failure
        // through the runtime's log; a thread cannot wait for itself.
        if (_thread.get_id() == std::this_thread::get_id())
            _thread.detach();
        else
            _thread.join();
    }
    Forget(this);
}

void BackendLogger::KeepEarlyLines(std::size_t bound) {
    TakeEarly();
    EarlyLines& early = Early();
    auto writer = std::make_shared<EarlyLinesWriter>();
    // The same split as a logger's: runtime lines as a writer, engine lines except those that are
    // only runtime lines forwarded.
    const Engine::EventToken token = Engine::Debug::MessageReceived().Subscribe(
        [](const std::string& text, const std::string&, Engine::LogType) {
            if (!Net::RuntimeLog::IsForwardingToEngine(text)) KeepEarly(text);
        });
    {
        std::lock_guard lock(early.mutex);
        early.keeping = true;
        early.bound = bound;
        early.engineToken = token;
        early.writer = writer;
    }
    Net::RuntimeLog::AddWriter(std::move(writer));
}

void BackendLogger::DropEarlyLines() { TakeEarly(); }

std::size_t BackendLogger::EarlyLineCount() {
    EarlyLines& early = Early();
    std::lock_guard lock(early.mutex);
    return early.lines.size();
}

void BackendLogger::DisposeAll() {
    std::vector<BackendLogger*> loggers;
    {
        LiveLoggers& live = Live();
        std::lock_guard lock(live.mutex);
        loggers = live.loggers;
    }
    for (BackendLogger* logger : loggers) logger->Dispose();
}

}  // namespace Marvane
