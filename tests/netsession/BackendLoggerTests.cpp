/*
 * Exercises the server's log file writer with real files and its real writer thread: file names,
 * line order, draining, failures, and the lines kept from before a file exists. Lines come from
 * the engine's log and from the runtime's log, and the tests compare whole files with the expected
 * list, so a lost, doubled or misplaced line fails. Since another thread does the writing, a test
 * disposes the logger before reading its file, or polls with a time limit. The kept early lines
 * and the list of writers belong to the whole process, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netsession/BackendLogger.h"
#include "platform/engine/Log.h"
#include "platform/net/RuntimeLog.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::BackendLogger;

// Reads in binary so that a stray carriage return would stay in the line and fail the comparison.
// A file that cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Adds the clock fields to the date without any time zone shift, so the fields in a file name are
// the ones passed in.
Engine::WallTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms) {
    using namespace std::chrono;
    return time_point_cast<microseconds>(sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} +
                                         milliseconds{ms});
}

// Waits for the writer thread, which runs on real time, not on the test's clock.
template <typename Condition>
bool Eventually(Condition condition) {
    // Up to 500 waits of 10 ms, about five seconds of real time, with one last look after the
    // final wait.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class BackendLoggerTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Net::RuntimeLog::ResetWriters();
        // Makes this thread the main one for the runtime's log. Lines from other threads then
        // reach the engine's log only at PumpMainThread.
        Net::RuntimeLog::MarkMainThread();
        folder = dataFolder / "logs";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Keeping early lines is process-wide. A test that stopped halfway would otherwise hand
        // its lines to the next test's first logger.
        BackendLogger::DropEarlyLines();
        Net::RuntimeLog::ResetWriters();
        EngineFixture::TearDown();
    }

    // A logger on `folder`, registered with the runtime's log as the match server does it.
    std::shared_ptr<BackendLogger> Registered(const std::filesystem::path& where) {
        // The runtime's log shares ownership, so the logger lives on after the caller lets go of
        // it, until the writers are reset.
        auto logger = std::make_shared<BackendLogger>(where.string());
        EXPECT_TRUE(Net::RuntimeLog::AddWriter(logger));
        return logger;
    }

    std::filesystem::path folder;
};

TEST(BackendLoggerName, NamesTheFileAfterItsLocalStartTimeWithoutLeadingZeros) {
    struct Case {
        Engine::WallTime time;
        bool server;
        const char* name;
    };
    // The fields are written as plain numbers: 09:05:03 and 42 ms become 9H5M3S_42MS. The letter M
    // follows both the month and the minutes, and only the position tells them apart.
    const Case cases[] = {
        {At(2024, 3, 7, 9, 5, 3, 42), true, "Match_Log_SERVER_2024Y-3M-7D_9H5M3S_42MS.txt"},
        {At(2026, 12, 31, 23, 59, 59, 999), true, "Match_Log_SERVER_2026Y-12M-31D_23H59M59S_999MS.txt"},
        {At(2025, 1, 1, 0, 0, 0, 0), false, "Match_Log_CLIENT_2025Y-1M-1D_0H0M0S_0MS.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackendLogger::FileName(c.time, c.server), c.name);
}

TEST_F(BackendLoggerTest, EveryLoggerIsTheSameWriter) {
    BackendLogger first(folder.string());
    BackendLogger second(folder.string());
    // Equality and hash have to agree, and they let an unregistered logger stand for a registered
    // one when the runtime's log is asked about this type.
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.Hash(), second.Hash());
    // The file lands in the folder, named by the engine's local clock at construction.
    EXPECT_EQ(first.FilePath(), folder / "Match_Log_SERVER_2026Y-1M-1D_12H0M0S_0MS.txt");
}

TEST_F(BackendLoggerTest, WithNoFolderTheFileLandsInTheWorkingFolder) {
    const auto before = std::filesystem::current_path();
    // The working folder belongs to the whole process. It stays changed until the logger is
    // disposed and its file written, then is put back for the tests that follow.
    std::filesystem::current_path(folder);
    {
        BackendLogger logger("");
        EXPECT_FALSE(logger.FilePath().has_parent_path());
        logger.Info("here");
        logger.Dispose();
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(ReadLines(folder / "Match_Log_SERVER_2026Y-1M-1D_12H0M0S_0MS.txt"), std::vector<std::string>{"here"});
}

TEST_F(BackendLoggerTest, WritesFiveThousandLinesInOrderAndDrainsWhatIsQueuedAtDispose) {
    auto logger = Registered(folder);
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back("line " + std::to_string(i));
        Net::RuntimeLog::Info(expected.back());
    }
    // Disposed at once, well inside one wake-up: the lines still queued are written, not lost.
    logger->Dispose();
    EXPECT_EQ(ReadLines(logger->FilePath()), expected);
    EXPECT_EQ(logger->QueuedCount(), 0u);

    // A disposed logger queues nothing more.
    Net::RuntimeLog::Info("after dispose");
    EXPECT_EQ(logger->QueuedCount(), 0u);
    EXPECT_EQ(ReadLines(logger->FilePath()).size(), 5000u);
}

TEST_F(BackendLoggerTest, AppendsToAnExistingFileOfTheSameName) {
    // No frame runs before the logger is built, so the engine's clock stands still and both get
    // the same name; the ASSERT below confirms it.
    const auto file = folder / BackendLogger::FileName(Engine::Time::LocalNow(), true);
    {
        std::ofstream out(file, std::ios::binary);
        // The old line is longer than the new one, so a logger that wrote over the start of the
        // file would leave a visible mix.
        out << "an earlier line that is longer than the new one\nand a second\n";
    }
    BackendLogger logger(folder.string());
    ASSERT_EQ(logger.FilePath(), file);
    logger.Info("new");
    logger.Dispose();
    EXPECT_EQ(ReadLines(file), (std::vector<std::string>{"an earlier line that is longer than the new one",
                                                         "and a second", "new"}));
}

TEST_F(BackendLoggerTest, TakesEngineAndRuntimeLinesOnceEachInTheOrderLogged) {
    auto logger = Registered(folder);
    Engine::Debug::Log("engine first");
    // The runtime's log passes this line on to the engine's log as well, so the logger meets it
    // from two sides and must write it once.
    Net::RuntimeLog::Info("runtime on the main thread");
    std::thread other([] { Net::RuntimeLog::Warn("runtime off the main thread"); });
    // Joining before the next line is logged fixes the order the file has to show.
    other.join();
    Engine::Debug::LogWarning("engine before the pump");
    // The off-main line reaches the engine's log only now; the file has it already.
    Net::RuntimeLog::PumpMainThread();
    Engine::Debug::LogError("engine last");
    logger->Dispose();

    EXPECT_EQ(ReadLines(logger->FilePath()),
              (std::vector<std::string>{"engine first", "runtime on the main thread", "runtime off the main thread",
                                        "engine before the pump", "engine last"}));
    EXPECT_EQ(logs->Count("runtime off the main thread"), 1);
}

TEST_F(BackendLoggerTest, DisposeAllDrainsALoggerHeldOnlyByTheRuntimeLog) {
    std::filesystem::path file;
    {
        auto logger = Registered(folder);
        // The path is taken now because the test's own pointer to the logger ends with this block.
        file = logger->FilePath();
    }
    Net::RuntimeLog::Info("the very last line");
    BackendLogger::DisposeAll();
    EXPECT_EQ(ReadLines(file), std::vector<std::string>{"the very last line"});
}

// A file that cannot be opened (a missing folder) or written (a full device) is reported once
// through the other writers, and the logger stops queueing instead of growing for ever.
TEST_F(BackendLoggerTest, AFileThatFailsIsReportedOnceAndNothingMoreIsQueued) {
    struct Case {
        const char* what;
        std::filesystem::path folder;
        bool fullDevice;
        const char* report;
    };
    // The first case fails when the file is opened. The second opens well and fails on writing, as
    // /dev/full answers each write with a no-space error.
    const Case cases[] = {
        {"missing folder", folder / "missing", false, "cannot be opened"},
        {"full device", folder, true, "cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fullDevice) {
            if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
            // The link carries the very name the logger will work out from the stopped clock, so
            // opening its log file opens the device.
            std::filesystem::create_symlink("/dev/full", c.folder / BackendLogger::FileName(Engine::Time::LocalNow(), true));
        }
        logs->Clear();
        auto logger = Registered(c.folder);
        Net::RuntimeLog::Info("a line");
        // The failure happens on the writer thread in its own time, so the queue may only be
        // checked after it has been noticed.
        ASSERT_TRUE(Eventually([&] { return logger->Failed(); }));
        for (int i = 0; i < 100; ++i) Net::RuntimeLog::Info("more");
        EXPECT_EQ(logger->QueuedCount(), 0u);
        // The report is logged from the writer thread and reaches the captured engine log only
        // through the pump.
        Net::RuntimeLog::PumpMainThread();
        EXPECT_EQ(logs->Count("BackendLogger: the log file"), 1);
        EXPECT_EQ(logs->Count(c.report), 1);
        logger->Dispose();
        // Pumps again in case disposing a failed logger reported it a second time; the count must
        // stay at one.
        Net::RuntimeLog::PumpMainThread();
        EXPECT_EQ(logs->Count("BackendLogger: the log file"), 1);
        Net::RuntimeLog::ResetWriters();
    }
}

// What the process logs before the server opens its file comes first in the first logger's file,
// each line once, with the runtime's off-main-thread lines in the place they were logged.
TEST_F(BackendLoggerTest, TheFirstLoggerStartsWithTheLinesLoggedBeforeIt) {
    BackendLogger::KeepEarlyLines();
    Engine::Debug::Log("engine on the main thread");
    Net::RuntimeLog::Info("runtime on the main thread");
    std::thread other([] {
        Net::RuntimeLog::Warn("runtime off the main thread");
        Engine::Debug::Log("engine off the main thread");
    });
    other.join();
    Net::RuntimeLog::PumpMainThread();
    Engine::Debug::LogError("engine after the pump");
    // Five lines were logged. The pump sent the runtime's off-main line to the engine's log again,
    // and that repeat must not be counted as a sixth.
    EXPECT_EQ(BackendLogger::EarlyLineCount(), 5u);

    auto logger = Registered(folder);
    EXPECT_EQ(BackendLogger::EarlyLineCount(), 0u);
    // Keeping has ended: the runtime's log holds its engine writer and the logger only.
    EXPECT_EQ(Net::RuntimeLog::WriterCount(), 2u);
    Net::RuntimeLog::Info("runtime after the logger");
    Engine::Debug::Log("engine after the logger");

    // A second logger starts empty: the early lines went to the first.
    std::filesystem::create_directories(folder / "second");
    // This logger is not registered with the runtime's log and still receives the engine line
    // below, so engine lines do not depend on registration. It needs its own folder because the
    // stopped clock gives both files the same name.
    BackendLogger second((folder / "second").string());
    Engine::Debug::Log("engine with two loggers");
    second.Dispose();
    logger->Dispose();

    EXPECT_EQ(ReadLines(logger->FilePath()),
              (std::vector<std::string>{"engine on the main thread", "runtime on the main thread",
                                        "runtime off the main thread", "engine off the main thread",
                                        "engine after the pump", "runtime after the logger", "engine after the logger",
                                        "engine with two loggers"}));
    EXPECT_EQ(ReadLines(second.FilePath()), std::vector<std::string>{"engine with two loggers"});
    EXPECT_EQ(logs->Count("runtime off the main thread"), 1);
}

// A process that opens no file in time, or learns it will have none, keeps nothing more.
TEST_F(BackendLoggerTest, EarlyLinesAreDroppedPastTheBoundOrWhenNoFileWillCome) {
    struct Case {
        const char* what;
        bool pastBound;
    };
    const Case cases[] = {{"more lines than the bound", true}, {"dropped", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logs->Clear();
        // With a bound of 3 the three lines below just fit. A fourth empties the store, ends the
        // keeping and logs one notice.
        BackendLogger::KeepEarlyLines(3);
        for (int i = 0; i < 3; ++i) Engine::Debug::Log("early " + std::to_string(i));
        EXPECT_EQ(BackendLogger::EarlyLineCount(), 3u);
        if (c.pastBound) {
            Net::RuntimeLog::Info("one too many");
        } else {
            BackendLogger::DropEarlyLines();
        }
        EXPECT_EQ(BackendLogger::EarlyLineCount(), 0u);
        EXPECT_EQ(logs->Count("no log file was opened within the first 3 lines"), c.pastBound ? 1 : 0);
        // After either ending, new lines must not start to collect again.
        for (int i = 0; i < 10; ++i) Net::RuntimeLog::Info("late");
        EXPECT_EQ(BackendLogger::EarlyLineCount(), 0u);

        // Both rounds run at the same engine time and would otherwise append to one file of the
        // same name.
        const auto where = folder / (c.pastBound ? "bound" : "dropped");
        std::filesystem::create_directories(where);
        auto logger = Registered(where);
        Engine::Debug::Log("after the logger");
        logger->Dispose();
        EXPECT_EQ(ReadLines(logger->FilePath()), std::vector<std::string>{"after the logger"});
        // The engine's writer and the logger: whatever collected the early lines is no longer
        // registered.
        EXPECT_EQ(Net::RuntimeLog::WriterCount(), 2u);
        Net::RuntimeLog::ResetWriters();
    }
}

}  // namespace
