#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Net {

// A destination of the runtime's log lines. Called on the thread that logged.
class ILogWriter {
public:
    virtual ~ILogWriter() = default;
    virtual void Info(const std::string& line) = 0;
    virtual void Debug(const std::string& line) = 0;
    virtual void Warn(const std::string& line) = 0;
    virtual void Error(const std::string& line) = 0;
};

// The match runtime's log, callable from any thread. Writers are told apart by their type:
// adding a writer of a type already present does nothing, so a writer class registered twice
// (a restarted match server) still writes each line once. The engine's log is a writer from the
// start; lines logged off the main thread reach it at the next frame.
class RuntimeLog {
public:
    // False when a writer of the same type is already present.
    static bool AddWriter(std::shared_ptr<ILogWriter> writer);
    // Removes the writer of the same type as `writer`; false when there was none.
    static bool RemoveWriter(const ILogWriter& writer);
    static bool HasWriterOfType(const ILogWriter& writer);
    static std::size_t WriterCount();

    static void Info(std::string_view line);
    static void Debug(std::string_view line);
    static void Warn(std::string_view line);
    static void Error(std::string_view line);

    // The calling thread is the main thread, whose lines go straight to the engine's log; from
    // then on lines of other threads are handed to it at the start of each frame. Until it is
    // called, the first thread that logs counts as the main thread. Call it on the main thread.
    static void MarkMainThread();
    // Hands lines logged off the main thread to the engine's log.
    static void PumpMainThread();
    // Back to the engine writer alone (tests).
    static void ResetWriters();
    // True when the calling thread is handing exactly this runtime line to the engine's log: a
    // writer that also follows the engine's log skips it there, having had it as a writer.
    static bool IsForwardingToEngine(std::string_view line);
};

}  // namespace Net
