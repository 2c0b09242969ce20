/*
 * Fans a log line out to the registered writers, on the thread that logged it. A line is cleaned
 * once, then given to a snapshot of the writer list, so no registry lock is held while a writer
 * runs. The engine writer alone cares about threads: it forwards at once on the main thread and
 * queues elsewhere until a pump. The registry's mutex guards the list and the hook flag, the
 * engine writer's own mutex its queue and main thread id.
 */
#include "platform/net/RuntimeLog.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogLine.h"

namespace Net {

namespace {

enum class Level { Info, Debug, Warn, Error };

// The runtime line this thread is handing to the engine's log, or none.
thread_local const std::string* t_forwardingToEngine = nullptr;

// Forwards to the engine's log, which belongs to the main thread: lines from other threads wait
// in a queue until the runtime pumps it.
class EngineLogWriter final : public ILogWriter {
public:
    void Info(const std::string& line) override { Write(Level::Info, line); }
    void Debug(const std::string& line) override { Write(Level::Debug, line); }
    void Warn(const std::string& line) override { Write(Level::Warn, line); }
    void Error(const std::string& line) override { Write(Level::Error, line); }

    void MarkMainThread() {
        std::lock_guard lock(_mutex);
        _mainThread = std::this_thread::get_id();
        _haveMain = true;
    }

    // Lines come out in the order they were queued, but a main thread line does not wait for them:
    // if a worker logs A and the main thread then logs B before the pump, the engine's log shows B
    // first.
    void Pump() {
        std::vector<std::pair<Level, std::string>> lines;
        {
            std::lock_guard lock(_mutex);
            if (!_haveMain) {
                _mainThread = std::this_thread::get_id();
                _haveMain = true;
            }
            // Off the main thread nothing is taken, so the lines stay queued for the right thread.
            if (std::this_thread::get_id() != _mainThread) return;
            // Swapping empties the queue under the lock and leaves the forwarding for after it.
            // The mutex is not recursive, so a line logged from inside the engine's log would
            // otherwise deadlock in Write.
            lines.swap(_queued);
        }
        for (auto& [level, line] : lines) Forward(level, line);
    }

private:
    void Write(Level level, const std::string& line) {
        {
            std::lock_guard lock(_mutex);
            if (!_haveMain) {
                _mainThread = std::this_thread::get_id();
                _haveMain = true;
            }
            if (std::this_thread::get_id() != _mainThread) {
                _queued.emplace_back(level, line);
                return;
            }
        }
        Forward(level, line);
    }

    static void Forward(Level level, const std::string& line) {
        // Puts back the earlier pointer rather than null, so a line forwarded from within another
        // forward leaves the outer one marked, also when an exception leaves the scope.
        struct Mark {
            const std::string* before = t_forwardingToEngine;
            explicit Mark(const std::string& line) { t_forwardingToEngine = &line; }
            ~Mark() { t_forwardingToEngine = before; }
        } mark(line);
        switch (level) {
        case Level::Info:
        case Level::Debug: Engine::Debug::Log(line); break;
        case Level::Warn: Engine::Debug::LogWarning(line); break;
        case Level::Error: Engine::Debug::LogError(line); break;
        }
    }

    std::mutex _mutex;
    std::thread::id _mainThread;
    bool _haveMain = false;
    std::vector<std::pair<Level, std::string>> _queued;
};

struct Registry {
    std::mutex mutex;
    bool pumpHooked = false;
    std::shared_ptr<EngineLogWriter> engineWriter = std::make_shared<EngineLogWriter>();
    // Must be declared after engineWriter: members initialise in declaration order, and this one
    // copies it.
    std::vector<std::shared_ptr<ILogWriter>> writers{engineWriter};
};

// Never destroyed: background writers may log while the process exits.
Registry& TheRegistry() {
    static auto* registry = new Registry();
    return *registry;
}

// The copied pointers keep each writer alive through the call, so a writer removed meanwhile may
// still get a line whose snapshot was taken before.
std::vector<std::shared_ptr<ILogWriter>> Snapshot() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.writers;
}

void Write(Level level, std::string_view text) {
    // Each writer gets the line as the engine's log would write it, one line whatever it holds.
    std::string line = Engine::LogLine(text);
    for (const auto& writer : Snapshot()) {
        switch (level) {
        case Level::Info: writer->Info(line); break;
        case Level::Debug: writer->Debug(line); break;
        case Level::Warn: writer->Warn(line); break;
        case Level::Error: writer->Error(line); break;
        }
    }
}

}  // namespace

bool RuntimeLog::AddWriter(std::shared_ptr<ILogWriter> writer) {
    if (!writer) return false;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // typeid of the dereferenced pointer gives the dynamic type, so a class derived from a present
    // writer's class counts as another type and is added.
    std::type_index type(typeid(*writer));
    for (const auto& present : r.writers) {
        if (std::type_index(typeid(*present)) == type) return false;
    }
    r.writers.push_back(std::move(writer));
    return true;
}

// Only the argument's type matters; it need not be the registered object.
bool RuntimeLog::RemoveWriter(const ILogWriter& writer) {
    Registry& r = TheRegistry();
    // Writers are released after the lock: one that logs while it shuts down must not deadlock.
    std::vector<std::shared_ptr<ILogWriter>> removed;
    {
        std::lock_guard lock(r.mutex);
        std::type_index type(typeid(writer));
        for (auto it = r.writers.begin(); it != r.writers.end();) {
            if (std::type_index(typeid(**it)) == type) {
                removed.push_back(std::move(*it));
                it = r.writers.erase(it);
            } else {
                ++it;
            }
        }
    }
    return !removed.empty();
}

bool RuntimeLog::HasWriterOfType(const ILogWriter& writer) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::type_index type(typeid(writer));
    return std::any_of(r.writers.begin(), r.writers.end(),
                       [&](const auto& present) { return std::type_index(typeid(*present)) == type; });
}

std::size_t RuntimeLog::WriterCount() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.writers.size();
}

void RuntimeLog::Info(std::string_view line) { Write(Level::Info, line); }
void RuntimeLog::Debug(std::string_view line) { Write(Level::Debug, line); }
void RuntimeLog::Warn(std::string_view line) { Write(Level::Warn, line); }
void RuntimeLog::Error(std::string_view line) { Write(Level::Error, line); }

void RuntimeLog::MarkMainThread() {
    Registry& r = TheRegistry();
    r.engineWriter->MarkMainThread();
    {
        std::lock_guard lock(r.mutex);
        // Later calls still move the main thread mark above, but only the first subscribes, so the
        // queue is pumped by one handler a frame.
        if (r.pumpHooked) return;
        r.pumpHooked = true;
    }
    // Lines queued by other threads reach the engine's log at the start of every frame.
    Engine::Engine::BeforeFrame().Subscribe([] { PumpMainThread(); });
}

void RuntimeLog::PumpMainThread() { TheRegistry().engineWriter->Pump(); }

bool RuntimeLog::IsForwardingToEngine(std::string_view line) {
    // Compares the text, not the address, so a copy of the line matches too.
    return t_forwardingToEngine != nullptr && *t_forwardingToEngine == line;
}

// The engine writer outlives the reset through the registry's own pointer, so its queued lines and
// main thread mark stay. The other writers are released after the lock, as in RemoveWriter.
void RuntimeLog::ResetWriters() {
    Registry& r = TheRegistry();
    std::vector<std::shared_ptr<ILogWriter>> removed;
    {
        std::lock_guard lock(r.mutex);
        removed.swap(r.writers);
        r.writers.assign(1, r.engineWriter);
    }
}

}  // namespace Net
