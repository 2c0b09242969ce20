/*
 * Checks the helpers that answer at once: time formatting, the countdown to the next day, id
 * generation, random vectors and the internet test. Several depend on process-wide engine state
 * (clock, random seed, reachability), which the tests set to known values; the clock and
 * reachability are put back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>

#include "app/Utilities.h"
#include "platform/engine/Application.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

using Marvane::Utilities;
using namespace std::chrono;

TEST(Utilities, FormattedTimeTable) {
    struct Case {
        int totalSeconds;
        bool skipHours;
        const char* expected;
    };
    // The skipHours flag drops the hour part only when it is zero, so 3725 seconds (3600 + 2 * 60
    // + 5) reads the same either way. Minutes and seconds are not padded, and hours do not roll
    // over into days: 360000 seconds stays at 100 hours.
    const Case cases[] = {
        {59, true, "0m 59s"},
        {59, false, "0h 0m 59s"},
        {5, false, "0h 0m 5s"},
        {5, true, "0m 5s"},
        {0, true, "0m 0s"},
        {3725, true, "1h 2m 5s"},
        {3725, false, "1h 2m 5s"},
        {3661, true, "1h 1m 1s"},
        {600, true, "10m 0s"},
        {36000, false, "10h 0m 0s"},
        {86399, true, "23h 59m 59s"},
        {360000, true, "100h 0m 0s"},
        {3600 * 1234 + 61, true, "1,234h 1m 1s"},  // the culture groups thousands
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utilities::GetFormattedTime(c.totalSeconds, c.skipHours), c.expected)
            << c.totalSeconds << " s, skipHours " << c.skipHours;
    }
}

namespace {

// Switches the engine to a hand-set wall clock and restores the saved time state afterwards, since
// that state is shared with other tests.
class ManualWallClock : public ::testing::Test {
protected:
    void SetUp() override { _saved = Engine::Time::Internal(); Engine::Time::Internal().manual = true; }
    void TearDown() override { Engine::Time::Internal() = _saved; }
    // Places the clock at a given UTC time on one fixed day. It takes effect because SetUp has
    // already switched the clock to manual.
    static void StandAt(int hour, int minute, int second = 0) {
        Engine::Time::Internal().manualUtc =
            time_point_cast<microseconds>(sys_days{year{2024} / 3 / 10} + hours{hour} + minutes{minute} + seconds{second});
    }

private:
    Engine::Time::State _saved;
};

}  // namespace

TEST_F(ManualWallClock, TimeToNextDay) {
    struct Case {
        int hour, minute, second;
        const char* expected;
    };
    // Results match the whole minutes left until the last second of the day. From 12:30:00 to
    // 23:59:59 is 11:29:59, shown as 11h 29m, and midnight itself gives 23h 59m, not 24h.
    const Case cases[] = {
        {23, 59, 0, "0h 0m"}, {23, 59, 59, "0h 0m"}, {0, 0, 0, "23h 59m"},
        {12, 30, 0, "11h 29m"}, {22, 0, 30, "1h 59m"},
    };
    for (const Case& c : cases) {
        StandAt(c.hour, c.minute, c.second);
        EXPECT_EQ(Utilities::GetTimeToNextDay(), c.expected) << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(Utilities, GenerateIdIsSourceThenFreshHex) {
    // The match must cover the whole id: the source text unchanged, an underscore, then 32
    // lower-case hex digits. The set below exposes repeats, as a duplicate id would leave it
    // smaller than 100.
    const std::regex form("https://cdn\\.example/a\\.png_[0-9a-f]{32}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string id = Utilities::GenerateID("https://cdn.example/a.png");
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(Utilities::GenerateID("").size(), 33u);
}

TEST(Utilities, RandomVectorComponentsAreIndependentAndInRange) {
    // A fixed seed makes the 500 draws repeatable.
    Engine::Random::InitState(1234);
    bool componentsDiffer = false;
    for (int i = 0; i < 500; ++i) {
        Engine::Vector3 v = Utilities::GetRandomVector3InRange(2.5f);
        for (float c : {v.x, v.y, v.z}) {
            ASSERT_GE(c, 0.0f);
            ASSERT_LE(c, 2.5f);
        }
        // One differing draw is enough; reusing a single random number for the three components
        // would leave this false.
        componentsDiffer |= v.x != v.y || v.y != v.z;
    }
    EXPECT_TRUE(componentsDiffer);
    EXPECT_EQ(Utilities::GetRandomVector3InRange(0.0f), Engine::Vector3::Zero());
}

TEST(Utilities, HasInternetFollowsReachability) {
    using Engine::Application;
    using Engine::NetworkReachability;
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(Utilities::HasInternet());
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Utilities::HasInternet());
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Utilities::HasInternet());
    // Reachability is static, so it is reset for later tests. The checks above are non-fatal,
    // which means this line is reached even when one fails.
    Application::ResetForTests();
}
