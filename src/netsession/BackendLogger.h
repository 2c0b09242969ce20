#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Time.h"
#include "platform/net/RuntimeLog.h"

namespace Marvane {

// The match server's log file: a writer of the runtime's log that also follows the engine's log,
// queues every line it gets (any thread, one locked append) and lets one background thread
// append them to "Match_Log_SERVER_<time>.txt" in the hosting agent's log folder.
//
// Each line reaches the file once: runtime lines are taken as the runtime hands them over (on
// the thread that logged, so off-main-thread lines keep their place), and the engine lines that
// are only those runtime lines forwarded are skipped. An existing file of the same name is
// appended to. Dispose writes whatever is still queued before the file closes; the program's exit
// path disposes every live logger after the service registry, so the services' last lines land.
//
// A file that cannot be opened or written is reported once through the other log writers; from
// then on this logger queues nothing.
//
// A process that will write the file keeps its lines from its very start (KeepEarlyLines), so the
// lines logged before the server opens the file (the settings, the boot) are its first lines.
class BackendLogger final : public Net::ILogWriter {
public:
    // Lines the queue has room for before it grows (it never drops a line).
    static constexpr std::size_t InitialQueueCapacity = 1024;
    // Longest wait of the writer thread between two drains, in milliseconds.
    static constexpr int WakeUpMilliseconds = 100;
    // Most lines kept for a logger not yet made. A start logs some tens of lines before the server
    // opens its file, so this is ample, and it holds a process that never opens one to about a
    // megabyte. Counted in lines, not seconds: a slow start is not cut short, and no clock is needed.
    static constexpr std::size_t EarlyLinesBound = 10000;

    // `path`: the folder of the file; empty means the working folder. Starts the writer thread.
    explicit BackendLogger(std::string path = {});
    ~BackendLogger() override;
    BackendLogger(const BackendLogger&) = delete;
    BackendLogger& operator=(const BackendLogger&) = delete;

    // All four queue the line unchanged; the level is not written.
    void Info(const std::string& line) override { Queue(line); }
    void Debug(const std::string& line) override { Queue(line); }
    void Warn(const std::string& line) override { Queue(line); }
    void Error(const std::string& line) override { Queue(line); }

    // Stops following the logs, writes every line still queued, flushes and closes the file and
    // ends the writer thread. Safe to call more than once; call it on the main thread.
    void Dispose();
    // Disposes every live logger: the program calls it once its services are gone, and it runs at
    // exit for any way out that skips that.
    static void DisposeAll();

    // From now on keeps every engine and runtime line (once each, in the order logged, from any
    // thread) until the first logger is made, which writes them before its own. When more than
    // `bound` lines come first, the kept ones are dropped, once noted in the log, and keeping stops.
    // Call it on the main thread before anything logs; calling it again starts over.
    static void KeepEarlyLines(std::size_t bound = EarlyLinesBound);
    // Drops the kept lines and stops keeping: the process turned out to have no file to write.
    static void DropEarlyLines();
    // Lines kept for the first logger and not yet taken.
    static std::size_t EarlyLineCount();

    // "Match_Log_{SERVER|CLIENT}_{y}Y-{M}M-{d}D_{h}H{m}M{s}S_{ms}MS.txt" for a local time, numbers
    // without leading zeros.
    static std::string FileName(Engine::WallTime localTime, bool isServer);
    // The file this logger writes: its folder joined with the name taken at construction.
    const std::filesystem::path& FilePath() const { return _filePath; }
    // The file could not be opened or written; nothing is queued any more.
    bool Failed() const { return _failed.load(); }
    // Lines queued and not yet taken by the writer thread.
    std::size_t QueuedCount() const;

    // Every logger equals every other: the runtime's log keeps one writer of this type.
    friend bool operator==(const BackendLogger&, const BackendLogger&) { return true; }
    // The hash of the type's full name, the same for every instance.
    std::size_t Hash() const;

private:
    void Queue(const std::string& line);
    void OnEngineMessage(const std::string& text);
    void Run();
    // Reports once, off the queue's lock, and stops queueing.
    void Fail(const std::string& why);

    std::atomic<bool> _running{true};
    bool _isServer = true;
    std::string _path;
    std::filesystem::path _filePath;

    mutable std::mutex _queueMutex;
    std::condition_variable _threadEvent;
    bool _signalled = false;
    std::vector<std::string> _threadQueue;
    std::atomic<bool> _failed{false};

    Engine::EventToken _engineToken = 0;
    std::thread _thread;
    bool _disposed = false;
};

}  // namespace Marvane
