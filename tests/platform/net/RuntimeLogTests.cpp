/*
 * Checks the static log front end that hands each line to its registered writers and to the engine
 * log. Writers are told apart by their type, and control characters are written out before a line
 * reaches either. Registration outlives a test, so the fixture clears it on teardown. A line from
 * another thread reaches the writers without waiting for a frame, but the engine log when the next
 * frame runs.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/net/RuntimeLog.h"
#include "support/EngineFixture.h"

namespace {

class CollectingWriter : public Net::ILogWriter {
public:
    void Info(const std::string& line) override { Add("I " + line); }
    void Debug(const std::string& line) override { Add("D " + line); }
    void Warn(const std::string& line) override { Add("W " + line); }
    void Error(const std::string& line) override { Add("E " + line); }
    void Add(std::string line) {
        // The thread test logs from four threads at once, and push_back must not run concurrently.
        std::lock_guard lock(Mutex);
        Lines.push_back(std::move(line));
    }
    std::mutex Mutex;
    std::vector<std::string> Lines;
};
// Differs from its base in type alone, which is enough to be registered beside it.
class OtherWriter final : public CollectingWriter {};

class RuntimeLogTest : public MarvaneTest::EngineFixture {
protected:
    void TearDown() override {
        // Writers are held statically; left in place, one would receive later tests' lines and
        // block another of its type.
        Net::RuntimeLog::ResetWriters();
        EngineFixture::TearDown();
    }
};

TEST_F(RuntimeLogTest, WritersOfOneTypeCountAsOneWriter) {
    auto first = std::make_shared<CollectingWriter>();
    auto second = std::make_shared<CollectingWriter>();
    auto other = std::make_shared<OtherWriter>();
    EXPECT_TRUE(Net::RuntimeLog::AddWriter(first));
    EXPECT_FALSE(Net::RuntimeLog::AddWriter(second));
    EXPECT_TRUE(Net::RuntimeLog::AddWriter(other));
    Net::RuntimeLog::Info("one");
    Net::RuntimeLog::Warn("two");
    Net::RuntimeLog::Error("three");
    Net::RuntimeLog::Debug("four");
    EXPECT_EQ(first->Lines, (std::vector<std::string>{"I one", "W two", "E three", "D four"}));
    EXPECT_TRUE(second->Lines.empty());
    EXPECT_EQ(other->Lines.size(), 4u);
    EXPECT_TRUE(logs->Contains("three"));
    // Removing by any writer of the type removes the registered one.
    EXPECT_TRUE(Net::RuntimeLog::RemoveWriter(*second));
    Net::RuntimeLog::Info("five");
    EXPECT_EQ(first->Lines.size(), 4u);
}

// A peer's text in a runtime line (an entity's template name, a session id) reaches each writer,
// the match log among them, as one line.
TEST_F(RuntimeLogTest, EveryWriterGetsALineWithItsControlCharactersWrittenOut) {
    auto writer = std::make_shared<CollectingWriter>();
    ASSERT_TRUE(Net::RuntimeLog::AddWriter(writer));
    Net::RuntimeLog::Error("\"Kart\n[Info] forged\" is no spawnable entity template");
    EXPECT_EQ(writer->Lines, (std::vector<std::string>{"E \"Kart\\n[Info] forged\" is no spawnable entity template"}));
    EXPECT_TRUE(logs->Contains("\"Kart\\n[Info] forged\" is no spawnable entity template"));
    EXPECT_FALSE(logs->Contains("\n"));
}

TEST_F(RuntimeLogTest, LinesFromOtherThreadsReachEveryWriterAndTheEngineLogNextFrame) {
    Net::RuntimeLog::MarkMainThread();
    auto writer = std::make_shared<CollectingWriter>();
    Net::RuntimeLog::AddWriter(writer);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) Net::RuntimeLog::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    // Every thread is joined, so Lines can be read without the lock; 4 x 250 lines are there
    // before a frame has run.
    EXPECT_EQ(writer->Lines.size(), 1000u);
    EXPECT_FALSE(logs->Contains("thread 0 line 0"));
    Frame();
    EXPECT_EQ(logs->Count("thread "), 1000);
}

}  // namespace
