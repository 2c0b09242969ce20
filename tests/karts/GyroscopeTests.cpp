/*
 * Checks when a guard watching the pitch of a rotator raises its callback, and with what value.
 * The fixture collects the reports in a vector; a test sets a pitch, steps frames of 0.01 s and
 * compares the vector. Past the limit the value is the cosine of the slope, below it plain 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "karts/Gyroscope.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace {

using TarnwellKartPhysics::Gyroscope;

class GyroscopeTest : public MarvaneTest::EngineFixture {
protected:
    // A guard measuring a rotator pitched by `pitch` degrees; its reports land in `reports`.
    Gyroscope* MakeGuard(float pitch, float maxAngle) {
        Engine::GameObject* kart = MakeObject("Kart");
        rotator = MakeObject("Rotator", kart->transform())->transform();
        rotator->SetRotation(Engine::Quaternion::Euler(pitch, 0, 0));
        auto* guard = MakeObject("Gyroscope", kart->transform())->AddComponent<Gyroscope>();
        guard->rotator = rotator;
        guard->maxAngle = maxAngle;
        guard->OnChangedMaximumAngleCallback.Subscribe([this](float value) { reports.push_back(value); });
        return guard;
    }

    Engine::Transform* rotator = nullptr;
    std::vector<float> reports;
};

TEST_F(GyroscopeTest, ASteepSlopeIsReportedEveryTenthOfASecondAndLevelGroundOnce) {
    MakeGuard(30.0f, 25.0f);
    Frame(0.01f);
    // The first check runs in the very first frame, without waiting for 0.1 s to pass.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], 0.866f, 0.001f);
    // Three more checks in the next 0.3 s.
    for (int i = 0; i < 30; ++i) Frame(0.01f);
    ASSERT_EQ(reports.size(), 4u);
    for (float value : reports) EXPECT_NEAR(value, 0.866f, 0.001f);

    reports.clear();
    rotator->SetRotation(Engine::Quaternion::Identity());
    for (int i = 0; i < 50; ++i) Frame(0.01f);
    // There is time for about five checks here, yet a repeated level result is reported just once.
    EXPECT_EQ(reports, (std::vector<float>{1.0f}));

    // Downhill counts as steep too.
    reports.clear();
    rotator->SetRotation(Engine::Quaternion::Euler(-40.0f, 0, 0));
    // 0.12 s is longer than the interval, so a check falls inside it wherever the timer stands.
    for (int i = 0; i < 12; ++i) Frame(0.01f);
    ASSERT_FALSE(reports.empty());
    EXPECT_NEAR(reports.back(), 0.766f, 0.001f);
}

TEST_F(GyroscopeTest, LevelGroundAtStartReportsOneOnceAndAGentleSlopeNothingMore) {
    MakeGuard(20.0f, 35.0f);
    for (int i = 0; i < 40; ++i) Frame(0.01f);
    // The 20 degree slope gives exactly 1, not its cosine of about 0.94, as it stays under the 35
    // degree limit.
    EXPECT_EQ(reports, (std::vector<float>{1.0f}));
}

TEST_F(GyroscopeTest, AHiddenGuardIsSilentAndResumesWhenShownAgain) {
    Gyroscope* guard = MakeGuard(30.0f, 25.0f);
    Frame(0.01f);
    ASSERT_EQ(reports.size(), 1u);
    guard->gameObject()->SetActive(false);
    for (int i = 0; i < 30; ++i) Frame(0.01f);
    EXPECT_EQ(reports.size(), 1u);
    guard->gameObject()->SetActive(true);
    Frame(0.01f);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(GyroscopeTest, TheMatchServerGetsNoReports) {
    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    // This slope would be reported elsewhere, so the silence comes from the server mode.
    MakeGuard(30.0f, 25.0f);
    for (int i = 0; i < 30; ++i) Frame(0.01f);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
