#include <gtest/gtest.h>

#include "app/CoreSceneFixture.h"
#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "netsession/Server.h"

namespace {

// The round start of every peer, with the program's own scene flow.
class RoundStartTest : public SceneTest::CoreSceneFixture {
protected:
    void SetUp() override {
        CoreSceneFixture::SetUp();
        gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
        gameplay->OnRoundStarted.Subscribe([this] { ++roundStarts; });
    }
    void TearDown() override {
        Core::Networking::Server::Reset();
        CoreSceneFixture::TearDown();
    }

    Marvane::GameplayManager* gameplay = nullptr;
    int roundStarts = 0;
};

TEST_F(RoundStartTest, AStartThatFindsASceneLoadingRunsOnceTheLoadIsDone) {
    bool loaded = false;
    scenes->TryLoadMainMenu([&] { loaded = true; });
    ASSERT_TRUE(scenes->IsLoading());

    Core::Networking::Server::Instance().StartMatch();
    Core::Networking::Server::Instance().OnPlayersFoundHandler();
    EXPECT_FALSE(gameplay->RoundStarted());
    EXPECT_TRUE(Core::Networking::Server::Instance().IsStartDeferred());

    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    EXPECT_TRUE(gameplay->RoundStarted()) << "the round starts with the load, not never";
    EXPECT_EQ(roundStarts, 1) << "two asks while loading start one round";
    EXPECT_FALSE(Core::Networking::Server::Instance().IsStartDeferred());

    Frames(3);
    EXPECT_EQ(roundStarts, 1);
}

TEST_F(RoundStartTest, AStartWithNoSceneLoadingStartsTheRoundAtOnce) {
    ASSERT_FALSE(scenes->IsLoading());
    Core::Networking::Server::Instance().OnPlayersFoundHandler();
    EXPECT_TRUE(gameplay->RoundStarted());
    EXPECT_EQ(roundStarts, 1);
}

}  // namespace
