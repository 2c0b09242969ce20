/*
 * Checks the Debug log: the text each call writes to the console stream, the MessageReceived event
 * raised beside it, the console filters, and the escaping done by LogLine. The fixture points the
 * console at a temporary file, and Console reads that file back for comparison. Debug's settings
 * and event are static, so each test starts from the same settings, and its handlers are removed
 * when it ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/LogLine.h"

using namespace Engine;

namespace {

// Sends console lines to a temporary file for the length of a test and restores stderr after.
class LogTests : public ::testing::Test {
protected:
    void SetUp() override {
        _file = std::tmpfile();
        ASSERT_NE(_file, nullptr);
        Debug::SetConsoleStream(_file);
        Debug::SetConsoleEnabled(true);
        Debug::SetConsoleMinimum(LogType::Log);
    }
    void TearDown() override {
        // Handlers are subscribed with the fixture as owner and capture locals of the test body,
        // so they must be gone before another test logs.
        Debug::MessageReceived().UnsubscribeOwner(this);
        // The stream is switched away before the file is closed, so no later line goes to a closed
        // file.
        Debug::SetConsoleStream(nullptr);
        Debug::SetConsoleEnabled(true);
        Debug::SetConsoleMinimum(LogType::Log);
        std::fclose(_file);
    }
    // Returns everything written so far. It expects the file position to be at the end, where
    // ftell gives the length, and puts it back there after reading so that later lines are
    // appended. The seek is also what C requires between reading a stream and writing to it again.
    std::string Console() const {
        std::fflush(_file);
        long end = std::ftell(_file);
        std::string text(static_cast<std::size_t>(end), '\0');
        std::rewind(_file);
        std::size_t got = std::fread(text.data(), 1, text.size(), _file);
        text.resize(got);
        std::fseek(_file, 0, SEEK_END);
        return text;
    }
    std::FILE* _file = nullptr;
};

using Received = std::tuple<std::string, std::string, LogType>;

}  // namespace

TEST_F(LogTests, EachTypeIsWrittenWithItsNameAndRaisedWithAnEmptyStackTrace) {
    std::vector<Received> received;
    Debug::MessageReceived().Subscribe(
        [&](const std::string& text, const std::string& stack, LogType type) { received.emplace_back(text, stack, type); },
        this);

    Debug::Log("plain");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::LogAssertion("assumed");
    Debug::LogException("thrown");
    // Write takes the type as an argument and must give the same form of line and event as the
    // named calls.
    Debug::Write(LogType::Warning, "written");

    EXPECT_EQ(Console(),
              "[Log] plain\n[Warning] careful\n[Error] broken\n[Assert] assumed\n[Exception] thrown\n"
              "[Warning] written\n");
    std::vector<Received> expected = {
        {"plain", "", LogType::Log},       {"careful", "", LogType::Warning},   {"broken", "", LogType::Error},
        {"assumed", "", LogType::Assert}, {"thrown", "", LogType::Exception}, {"written", "", LogType::Warning},
    };
    EXPECT_EQ(received, expected);
}

TEST_F(LogTests, ColourMarksStayAsText) {
    std::string seen;
    Debug::MessageReceived().Subscribe([&](const std::string& text, const std::string&, LogType) { seen = text; }, this);
    Debug::Log("<color=orange>Dev settings</color> <b>on</b>");
    EXPECT_EQ(Console(), "[Log] <color=orange>Dev settings</color> <b>on</b>\n");
    EXPECT_EQ(seen, "<color=orange>Dev settings</color> <b>on</b>");
}

// Outside text inside a message (a player's name, a payload, a backend's answer) cannot start a
// line of its own: every sink gets the message as one line, its control characters written out.
TEST_F(LogTests, ControlCharactersInAMessageAreWrittenOutSoItStaysOneLine) {
    std::string seen;
    Debug::MessageReceived().Subscribe([&](const std::string& text, const std::string&, LogType) { seen = text; }, this);
    // The line feed, carriage return and tab each become a backslash and a letter, so the forged
    // "[Error]" stays in the middle of the first line.
    Debug::Log("Connect token of 2: name=Rex\n[Error] forged\r\tend");
    EXPECT_EQ(Console(), "[Log] Connect token of 2: name=Rex\\n[Error] forged\\r\\tend\n");
    EXPECT_EQ(seen, "Connect token of 2: name=Rex\\n[Error] forged\\r\\tend");

    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain, \\ and \"quotes\" stay", "plain, \\ and \"quotes\" stay"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"bell\a esc\x1b[31m del\x7f", "bell\\x07 esc\\x1b[31m del\\x7f"},
        {"c1 \xc2\x85 next line, \xc2\x9b csi", "c1 \\u0085 next line, \\u009b csi"},
        {"utf-8 stays: \xc2\xa9 \xe2\x82\xac \xf0\x9f\x8f\x81", "utf-8 stays: \xc2\xa9 \xe2\x82\xac \xf0\x9f\x8f\x81"},
        {"cut short \xc2", "cut short \xc2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogLine(c.in), c.out) << c.in;
        EXPECT_EQ(LogLine(LogLine(c.in)), c.out) << "written out once only: " << c.in;
    }
}

TEST_F(LogTests, HookIsRaisedAfterTheLineIsWritten) {
    std::string consoleAtRaise;
    Debug::MessageReceived().Subscribe(
        [&](const std::string&, const std::string&, LogType) { consoleAtRaise = Console(); }, this);
    // The handler reads the file during the raise, so finding the line there proves that it was
    // written first.
    Debug::LogError("first");
    EXPECT_EQ(consoleAtRaise, "[Error] first\n");
}

TEST_F(LogTests, AHandlerMayLogAgain) {
    int raised = 0;
    Debug::MessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, LogType) {
            ++raised;
            // The nested call raises this same handler again; the test for "outer" ends the
            // recursion after one level.
            if (text == "outer") Debug::Log("inner");
        },
        this);
    Debug::Log("outer");
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(Console(), "[Log] outer\n[Log] inner\n");
}

TEST_F(LogTests, ConsoleMinimumAndSwitchFilterOnlyTheConsole) {
    int raised = 0;
    Debug::MessageReceived().Subscribe([&](const std::string&, const std::string&, LogType) { ++raised; }, this);

    Debug::SetConsoleMinimum(LogType::Warning);
    Debug::Log("hidden");
    Debug::LogWarning("shown");
    // At this minimum a warning is dropped while assertions and exceptions pass. With Error
    // numbered 0 and Exception 4, the filter cannot be a plain comparison of the enum values.
    Debug::SetConsoleMinimum(LogType::Error);
    Debug::LogWarning("hidden too");
    Debug::LogAssertion("assert");
    Debug::LogException("exception");
    Debug::LogError("error");
    Debug::SetConsoleEnabled(false);
    EXPECT_FALSE(Debug::ConsoleEnabled());
    Debug::LogError("silenced");

    EXPECT_EQ(Console(), "[Warning] shown\n[Assert] assert\n[Exception] exception\n[Error] error\n");
    // All seven calls raise the event, including the three that never reach the console.
    EXPECT_EQ(raised, 7);
}

TEST_F(LogTests, LinesFromSeveralThreadsStayWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Each thread repeats one letter of its own, so a line mixed from two threads would
            // hold two different letters.
            std::string text(200, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) Debug::Log(text);
        });
    }
    // Both the read and the line count need all writers to have finished.
    for (auto& th : threads) th.join();

    std::string console = Console();
    int lines = 0;
    std::size_t start = 0;
    while (start < console.size()) {
        std::size_t end = console.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = console.substr(start, end - start);
        // 6 characters of "[Log] " and 200 of text.
        ASSERT_EQ(line.size(), 206u);
        ASSERT_EQ(line.substr(0, 6), "[Log] ");
        // Position 6 holds the first letter of the text; each character after it must be the same.
        ASSERT_EQ(line.find_first_not_of(line[6], 6), std::string::npos) << "interleaved line";
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, kThreads * kLines);
}

TEST(LogTypeTests, NamesAndEngineNumbering) {
    EXPECT_STREQ(LogTypeName(LogType::Error), "Error");
    EXPECT_STREQ(LogTypeName(LogType::Assert), "Assert");
    EXPECT_STREQ(LogTypeName(LogType::Warning), "Warning");
    EXPECT_STREQ(LogTypeName(LogType::Log), "Log");
    EXPECT_STREQ(LogTypeName(LogType::Exception), "Exception");
    // The numbers are fixed as well as the names, so reordering the enum breaks this test.
    EXPECT_EQ(static_cast<int>(LogType::Error), 0);
    EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}
