/*
 * Drives the connection watch frame by frame with simulated time, network reachability and pings,
 * and checks its state, its popup and the retry button. Lost reachability or an unanswered ping
 * moves the watch away from its default state and shows the popup. A running round holds the check
 * back, and a retry depends on whether the player is signed in. State changes are collected twice,
 * through the event and through an attached observer, because the two do not report the same
 * things.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "backend/BackendSession.h"
#include "backend/NoInternetController.h"
#include "backend/UserAuthenticationManager.h"
#include "match/GameplayManager.h"
#include "netsession/DisconnectManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Ping.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::ApplicationState;
using Engine::NetworkReachability;

// Pings that are answered exactly while `answering` is set; every start is recorded.
class FakePinger : public Engine::IPinger {
public:
    // The flag sits behind a shared pointer so that a test can change the answer of pings that
    // have already been handed to the watch.
    struct Shared {
        bool answering = false;
    };
    class FakePing : public Engine::IPing {
    public:
        explicit FakePing(std::shared_ptr<Shared> shared) : _shared(std::move(shared)) {}
        bool IsDone() override { return _shared->answering; }
        // An unanswered ping reports -1, so its time means something only once IsDone is true.
        int Time() const override { return _shared->answering ? 12 : -1; }

    private:
        std::shared_ptr<Shared> _shared;
    };

    // Addresses and start times are added together, so the same index in both lists belongs to the
    // same ping. Unscaled time is recorded because the tests measure in it.
    std::unique_ptr<Engine::IPing> Start(const std::string& ipv4) override {
        addresses.push_back(ipv4);
        startTimes.push_back(Engine::Time::UnscaledTime());
        return std::make_unique<FakePing>(shared);
    }

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::vector<std::string> addresses;
    std::vector<double> startTimes;
};

class RecordingObserver : public Marvane::IInternetConnectionObserver {
public:
    void UpdateState(ApplicationState state) override { states.push_back(state); }
    std::vector<ApplicationState> states;
};

// The watch on its own, with the services it asks: scenes, the match, the disconnect watch and
// sign-in, and the game's translations.
class ConnectionWatch : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Translations, credentials and the pinger are shared by the whole process. They are set
        // to a known state here and cleared again in TearDown, so one test cannot affect the next.
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Marvane::BackendSession::ForgetAllCredentials();
        pinger = std::make_shared<FakePinger>();
        Engine::Ping::SetPinger(pinger);

        auto* registry = Marvane::ServiceLocator::Instance();
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        gameplay = registry->AddOwned(std::make_unique<Marvane::GameplayManager>());
        registry->AddOwned(std::make_unique<Marvane::DisconnectManager>());
        auth = registry->AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
        // Runs after all five services are registered, so that they can find one another whatever
        // the order they were added in.
        registry->InitServices();
        auth->OnLogout.Subscribe([this] { ++logouts; });
    }

    void TearDown() override {
        Engine::Ping::SetPinger(nullptr);
        Marvane::AppConfig::Reset();
        Marvane::BackendSession::ForgetAllCredentials();
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        EngineFixture::TearDown();
    }

    // The configuration is set before the watch is created, and both recorders are attached before
    // the first frame, so a change in that frame is recorded too. With pinging on, the first ping
    // has started by the time this returns.
    Marvane::NoInternetController* Watch(bool usePing = false) {
        Marvane::AppConfig config;
        config.PingIp = "203.0.113.7";
        config.UsePing = usePing;
        Marvane::AppConfig::SetCurrent(config);
        auto* watch = Marvane::NoInternetController::Create();
        watch->Attach(&observer);
        watch->OnStateChanged.Subscribe([this](ApplicationState s) { changes.push_back(s); });
        Frame();
        return watch;
    }
    static void SetOnline(bool online) {
        Engine::Application::SetInternetReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                             : NetworkReachability::NotReachable);
    }
    static bool PopupShown(Marvane::NoInternetController* watch) { return watch->canvas->activeSelf(); }
    static bool RetryLoaderShown(Marvane::NoInternetController* watch) {
        // The loader is found by its child name, so renaming that object in the popup breaks this
        // lookup.
        return watch->retryButton->transform()->Find("LoaderImage")->gameObject()->activeSelf();
    }

    std::shared_ptr<FakePinger> pinger;
    Marvane::GameplayManager* gameplay = nullptr;
    Marvane::UserAuthenticationManager* auth = nullptr;
    RecordingObserver observer;
    std::vector<ApplicationState> changes;
    int logouts = 0;
};

TEST_F(ConnectionWatch, LosingTheNetworkFreezesThePopupUntilRetryThenItClosesWithinAFrame) {
    auto* watch = Watch();
    EXPECT_FALSE(PopupShown(watch));
    // A retry while online logs the player out if there are no credentials, so this test needs a
    // signed-in player to reach the waiting path.
    Marvane::BackendSession::SignIn("player", "token");

    SetOnline(false);
    Frame();
    EXPECT_EQ(watch->State(), ApplicationState::NoInternet);
    EXPECT_TRUE(PopupShown(watch));
    EXPECT_EQ(watch->infoText->text, "Your connection is unstable.");

    // The network comes back, but the popup stays until the player acts.
    SetOnline(true);
    Frames(30);
    EXPECT_EQ(watch->State(), ApplicationState::NoInternet);
    EXPECT_TRUE(PopupShown(watch));

    watch->retryButton->Press();
    EXPECT_TRUE(watch->IsRetrying());
    EXPECT_TRUE(RetryLoaderShown(watch));
    EXPECT_FALSE(watch->retryButton->transform()->Find("Text")->gameObject()->activeSelf());
    EXPECT_FALSE(watch->buttonsGroup->interactable);
    // Nine steps of 0.1 seconds stay just under the one-second wait. The 0.2 seconds that follow
    // bring the total to 1.1.
    Simulate(0.9, 0.1f);
    EXPECT_TRUE(PopupShown(watch));  // the retry waits a second

    Simulate(0.2, 0.1f);
    EXPECT_EQ(watch->State(), ApplicationState::Default);
    EXPECT_FALSE(PopupShown(watch));
    EXPECT_TRUE(watch->buttonsGroup->interactable);
    EXPECT_FALSE(RetryLoaderShown(watch));
    // The event fires on a real change, so the forced re-apply that observers hear is not in this
    // list.
    EXPECT_EQ(changes, (std::vector<ApplicationState>{ApplicationState::NoInternet, ApplicationState::Default}));
    EXPECT_EQ(logouts, 0);
    // Observers hear every applied state: the freeze, the forced re-apply at reset, the return.
    EXPECT_EQ(observer.states, (std::vector<ApplicationState>{ApplicationState::NoInternet, ApplicationState::NoInternet,
                                                              ApplicationState::Default}));
}

TEST_F(ConnectionWatch, RetryWhileStillOfflineOnlyUnfreezesAfterASecond) {
    auto* watch = Watch();
    SetOnline(false);
    Frame();
    watch->retryButton->Press();
    Simulate(1.2, 0.1f);
    // The wait is over after 1.2 seconds, but there is still no network. The state stays and only
    // the freeze is lifted, so the buttons work again.
    EXPECT_EQ(watch->State(), ApplicationState::NoInternet);
    EXPECT_TRUE(PopupShown(watch));
    EXPECT_TRUE(watch->CanChangeState());
    EXPECT_TRUE(watch->buttonsGroup->interactable);
    // Nobody is signed in here, yet there is no logout: being offline is decided before the
    // credentials matter.
    EXPECT_EQ(logouts, 0);

    // With the freeze gone, the next frame follows the network by itself and no second press is
    // needed.
    SetOnline(true);
    Frame();
    EXPECT_FALSE(PopupShown(watch));
}

TEST_F(ConnectionWatch, RetryOnlineButSignedOutLogsOutAndClosesThePopup) {
    auto* watch = Watch();
    SetOnline(false);
    Frame();
    SetOnline(true);
    Frame();
    ASSERT_TRUE(PopupShown(watch));

    // SetUp cleared the credentials and this test does not sign in. The press therefore logs out
    // within the call, without the one-second wait, and the popup closes in the next frame.
    watch->retryButton->Press();
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(watch->IsRetrying());
    EXPECT_TRUE(logs->Contains("CONDITIONS->TryLogin"));  // back to the sign-in flow
    Frame();
    EXPECT_FALSE(PopupShown(watch));
}

TEST_F(ConnectionWatch, NoCheckRunsDuringARound) {
    auto* watch = Watch();
    gameplay->SetRoundStarted(true);
    SetOnline(false);
    Frames(10);
    EXPECT_EQ(watch->State(), ApplicationState::Default);
    EXPECT_FALSE(PopupShown(watch));

    gameplay->SetRoundStarted(false);
    // The network has been off since before the round ended. A recently finished round holds the
    // check back just as a running one does, and the first frame after both flags are clear
    // reports the loss.
    gameplay->SetRoundFinishedRecently(true);
    Frames(10);
    EXPECT_EQ(watch->State(), ApplicationState::Default);

    gameplay->SetRoundFinishedRecently(false);
    Frame();
    EXPECT_EQ(watch->State(), ApplicationState::NoInternet);
}

TEST_F(ConnectionWatch, PingingIsOffByDefault) {
    Watch();
    // Thirty seconds is twice the ping time-out, and an address is configured, so it is the switch
    // alone that prevents a ping.
    Simulate(30, 0.1f);
    EXPECT_TRUE(pinger->addresses.empty());
}

TEST_F(ConnectionWatch, AnUnansweredPingShowsThePopupAfterFifteenSecondsAndTheNextAnsweredOneHidesIt) {
    // Taken before the watch exists, because the first ping starts inside Watch.
    const double start = Engine::Time::UnscaledTime();
    auto* watch = Watch(/*usePing*/ true);
    ASSERT_EQ(pinger->addresses.size(), 1u);
    EXPECT_EQ(pinger->addresses[0], "203.0.113.7");

    // The time-out is 15 seconds: 14.8 is still inside it, and another 0.3 makes 15.1.
    Simulate(14.8, 0.1f);
    EXPECT_EQ(watch->State(), ApplicationState::Default);
    Simulate(0.3, 0.1f);
    EXPECT_EQ(watch->State(), ApplicationState::CannotReachBackend);
    EXPECT_TRUE(PopupShown(watch));
    EXPECT_FALSE(watch->PingRunning());
    EXPECT_EQ(watch->infoText->text, "Your connection is unstable.");

    // The next ping starts five seconds after the time-out, and its answer closes the popup.
    pinger->shared->answering = true;
    // This brings the total to 19.9 seconds, just before the second ping is due at about 20. The
    // popup stays although pings would now be answered, since none is running.
    Simulate(4.8, 0.1f);
    EXPECT_EQ(pinger->addresses.size(), 1u);
    EXPECT_TRUE(PopupShown(watch));
    Simulate(0.4, 0.1f);
    ASSERT_EQ(pinger->addresses.size(), 2u);
    // The time-out of 15 seconds plus the pause of 5 gives 20. The tolerance covers the 0.1-second
    // steps.
    EXPECT_NEAR(pinger->startTimes[1] - start, 20.0, 0.25);
    EXPECT_EQ(watch->State(), ApplicationState::Default);
    EXPECT_FALSE(PopupShown(watch));
    EXPECT_EQ(changes, (std::vector<ApplicationState>{ApplicationState::CannotReachBackend, ApplicationState::Default}));
}

TEST_F(ConnectionWatch, AnsweredPingsRepeatEveryIntervalWithoutShowingAnything) {
    pinger->shared->answering = true;
    auto* watch = Watch(/*usePing*/ true);
    Simulate(16, 0.1f);
    // A start every five seconds gives pings near 0, 5, 10 and 15 seconds, so four in 16 seconds.
    // The range allows one more or less for frame rounding.
    EXPECT_GE(pinger->addresses.size(), 3u);
    EXPECT_LE(pinger->addresses.size(), 5u);
    EXPECT_FALSE(PopupShown(watch));
    EXPECT_TRUE(changes.empty());
}

}  // namespace
