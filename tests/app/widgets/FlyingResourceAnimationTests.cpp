/*
 * Bursts of currency icons are launched on the menu's currency bar, and their timing, origin,
 * target, sound and callback are checked on a hand-stepped clock. A test asks for a burst either
 * at the animator or through the bar, which works out the start point and target icon. It then
 * steps frames while the fixture searches the scene for new icons and adds them to a journal.
 * Journal, sound counts and live icons all build up within a test, so one that runs several bursts
 * clears the journal or compares against counts taken before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../dialogs/CurrencyBarFixture.h"
#include <nlohmann/json.hpp>

#include "app/AppConfig.h"
#include "backend/BackendSession.h"
#include "platform/engine/Find.h"
#include "platform/http/HttpClient.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"

using namespace DialogTest;
using Marvane::SoundType;
using Marvane::Enumerators::GameResourceId;
using Marvane::Widgets::FlyingResourceElementAnimator;
using Marvane::Widgets::ResourceFlyingItem;
using Sender = Marvane::ResourcePanelContext::SenderType;

namespace {

// The real bar of the menu scene on the manual clock, with a journal of every icon launched:
// when it appeared, where it started and how long its flight is.
class FlyingIcons : public CurrencyBarFixture {
protected:
    // Launches are expected 0.05 s apart, so five frames lie between two icons and each gets its
    // own launch time in the journal.
    static constexpr float Step = 0.01f;

    // Time, start and duration are copied when the icon is first seen, because the icon moves on
    // and is gone after landing. The Ref then reads as null, which is how tests detect the
    // landing.
    struct Launch {
        double time;
        Engine::Vector3 start;
        float duration;
        Engine::Ref<ResourceFlyingItem> icon;
    };

    void SetUp() override {
        CurrencyBarFixture::SetUp();
        bar = MakeBar();
        ASSERT_NE(bar, nullptr);
        animator = bar->GetComponent<FlyingResourceElementAnimator>();
        ASSERT_NE(animator, nullptr);
        // 120 frames of 0.01 s are 1.2 s. The time origin is taken only afterwards, so journal
        // times don't include this wait.
        Frames(120, Step);  // past the bar's first show, so no deferred work is pending
        startTime = Engine::Time::TimeSinceStart();
    }

    // Records icons that appeared since the last call.
    void Collect() {
        // Searches the whole scene, so icons of bursts running side by side end up in one journal.
        // An icon that came and went between two calls would be missed, which is why Run calls
        // this after every frame.
        for (ResourceFlyingItem* icon : Engine::FindObjectsOfType<ResourceFlyingItem>()) {
            bool known = false;
            for (const Launch& l : launches) known = known || l.icon.Get() == icon;
            if (!known)
                launches.push_back({Engine::Time::TimeSinceStart() - startTime, icon->transform()->position(), icon->_movementDuration,
                                    Engine::Ref<ResourceFlyingItem>(icon)});
        }
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just below an integer
        // doesn't lose one: 0.97 s gives 97 frames.
        const int frames = static_cast<int>(seconds / Step + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frame(Step);
            Collect();
        }
    }
    int Flying() const { return static_cast<int>(Engine::FindObjectsOfType<ResourceFlyingItem>().size()); }
    // The sum over all three sounds shows that a burst played exactly one of them, not the
    // expected one plus another.
    int CountingSounds() const {
        return Sounds(SoundType::CurrencyCountingSingle) + Sounds(SoundType::CurrencyCountingMedium) +
               Sounds(SoundType::CurrencyCountingHuge);
    }
    Engine::Vector3 CanvasPosition() const { return bar->transform()->parent()->parent()->position(); }

    Marvane::ResourcePanelContext* bar = nullptr;
    FlyingResourceElementAnimator* animator = nullptr;
    std::vector<Launch> launches;
    double startTime = 0;
};

TEST_F(FlyingIcons, AmountDecidesIconCountFlightTimeAndCountingSound) {
    struct Case {
        std::optional<int> amount;
        int icons;
        float flight;
        SoundType sound;
    };
    // No amount and 0 both count as one icon, and 150 is capped at 20. The flight shortens by 0.01
    // s per icon: 1 - 5 * 0.01 = 0.95 s for five, 0.8 s for twenty. One icon sounds Single, two to
    // five Medium, six or more Huge.
    const std::vector<Case> cases = {
        {std::nullopt, 1, 0.99f, SoundType::CurrencyCountingSingle},
        {0, 1, 0.99f, SoundType::CurrencyCountingSingle},
        {1, 1, 0.99f, SoundType::CurrencyCountingSingle},
        {2, 2, 0.98f, SoundType::CurrencyCountingMedium},
        {5, 5, 0.95f, SoundType::CurrencyCountingMedium},
        {6, 6, 0.94f, SoundType::CurrencyCountingHuge},
        {20, 20, 0.8f, SoundType::CurrencyCountingHuge},
        {150, 20, 0.8f, SoundType::CurrencyCountingHuge},
    };
    for (const Case& c : cases) {
        const std::string what = c.amount ? std::to_string(*c.amount) : "none";
        launches.clear();
        const int soundsBefore = Sounds(c.sound), allBefore = CountingSounds();
        startTime = Engine::Time::TimeSinceStart();
        auto item = std::make_shared<Marvane::Widgets::CurrencyFlyingItemData>();
        item->Amount = c.amount;
        item->EndPosition = {400, 300};
        item->Parent = bar->transform()->parent()->parent();
        animator->ActivateFlyingAnimation(item, nullptr);
        // The first icon already exists when the call returns, so it is recorded at time 0, before
        // any frame has run.
        Collect();
        // Long enough for the largest burst: icon 20 starts at 19 * 0.05 = 0.95 s and lands 0.8 s
        // later, at about 1.75 s.
        Run(3);
        EXPECT_EQ(static_cast<int>(launches.size()), c.icons) << what;
        EXPECT_EQ(Sounds(c.sound), soundsBefore + 1) << what;
        EXPECT_EQ(CountingSounds(), allBefore + 1) << what;
        for (std::size_t i = 0; i < launches.size(); ++i) {
            EXPECT_NEAR(launches[i].duration, c.flight, 1e-4) << what;
            EXPECT_NEAR(launches[i].time, 0.05 * static_cast<double>(i), Step * 1.5) << what << " icon " << i;
        }
        EXPECT_EQ(Flying(), 0) << what << ": every icon landed and went";
    }
}

TEST_F(FlyingIcons, AnIconLandsAtItsTargetAfterItsFlightTimeAndShakesIt) {
    Engine::Transform* coins = bar->GetTransformIconByCurrencyId(GameResourceId::SoftCurrency);
    const Engine::Vector3 rest = coins->localPosition();
    bar->ActivateFlyingAnimation({100, 100}, 1, GameResourceId::SoftCurrency, Sender::None);
    Collect();
    ASSERT_EQ(launches.size(), 1u);
    ResourceFlyingItem* icon = launches[0].icon.Get();
    EXPECT_NEAR(launches[0].start.x, 100, 1e-3);
    EXPECT_NEAR(launches[0].start.y, 100, 1e-3);
    // Stops two frames short of the 0.99 s flight of a single icon.
    Run(0.97);
    ASSERT_NE(launches[0].icon.Get(), nullptr) << "still in the air before 0.99 s";
    bool shaken = false;
    // Checked frame by frame, since a shaking icon may pass through its rest position and a single
    // sample could miss the movement.
    for (int i = 0; i < 20; ++i) {
        Frame(Step);
        shaken = shaken || (coins->localPosition() - rest).Magnitude() > 1e-3f;
    }
    EXPECT_EQ(launches[0].icon.Get(), nullptr);
    (void)icon;
    EXPECT_TRUE(shaken);
    Run(1);
    EXPECT_LT((coins->localPosition() - rest).Magnitude(), 1e-3f) << "the shake ends where it began";
}

TEST_F(FlyingIcons, BurstCallbackRunsRightAfterTheLastLaunchNotAtLanding) {
    bool done = false;
    auto item = std::make_shared<Marvane::Widgets::CurrencyFlyingItemData>();
    item->Amount = 3;
    animator->ActivateFlyingAnimation(item, [&] { done = true; });
    // Three icons start at 0, 0.05 and 0.10 s, and the callback is due one interval later, at
    // about 0.15 s. The checks at 0.14 and 0.17 s enclose that moment, long before the 0.97 s
    // flights end.
    Run(0.14);
    EXPECT_FALSE(done);
    Run(0.03);
    EXPECT_TRUE(done);
    EXPECT_EQ(Flying(), 3) << "the icons are still in the air";
}

TEST_F(FlyingIcons, ABundleWithBothCurrenciesStartsOneBurstPerCurrencyAndTheLaterCountDrivesBoth) {
    // The second request's count (3) replaces the first one's (10) for the burst still launching.
    bar->ActivateFlyingAnimation({0, 0}, 10, GameResourceId::SoftCurrency, Sender::None);
    bar->ActivateFlyingAnimation({0, 0}, 3, GameResourceId::HardCurrency, Sender::None);
    Collect();
    Run(2);
    // Both bursts stop at the shared count of 3, giving 3 + 3 icons. The sounds still follow each
    // request's own amount: Huge for 10, Medium for 3.
    EXPECT_EQ(launches.size(), 6u);
    EXPECT_EQ(Sounds(SoundType::CurrencyCountingHuge), 1);
    EXPECT_EQ(Sounds(SoundType::CurrencyCountingMedium), 1);
}

TEST_F(FlyingIcons, AScreenChangeStopsTheRemainingLaunchesButNotTheFlightsOrThePanelsBalances) {
    // The coins go straight into the user's resources, not through the icons, so the final balance
    // check is about the panel alone.
    Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()->GameResourceContainer().Add(
        GameResourceId::SoftCurrency, 40);
    bool done = false;
    auto item = std::make_shared<Marvane::Widgets::CurrencyFlyingItemData>();
    item->Amount = 10;
    item->Target = bar->GetTransformIconByCurrencyId(GameResourceId::SoftCurrency);
    animator->ActivateFlyingAnimation(item, [&] { done = true; });
    Collect();
    // Launches at 0, 0.05 and 0.10 s fit into 0.12 s, which leaves seven of the ten icons
    // outstanding.
    Run(0.12);
    const std::size_t launched = launches.size();
    EXPECT_EQ(launched, 3u);
    Open(DialogTypeId::DebugDialog);
    // Without the stop, the last icon would start at 0.45 s, well inside these 2 s, so an
    // unchanged journal proves that the burst ended.
    Run(2);
    EXPECT_EQ(launches.size(), launched);
    EXPECT_FALSE(done) << "a stopped burst never reports";
    EXPECT_EQ(Flying(), 0) << "the launched icons landed";
    EXPECT_EQ(bar->SoftCurrency(), 40);
}

TEST_F(FlyingIcons, ARewardWhileHiddenSoundsAtOnceAndFliesOneSecondAfterTheBarShowsFromTheLobbyButton) {
    // The lobby gets a shop button whose image lies off-centre, so a start from it can be told
    // apart from the canvas position.
    Engine::UI::ViewTemplates::Register("LobbyDialog", [](Engine::GameObject& root) {
        root.AddComponent<TestDialogContext>();
        Engine::GameObject* button = Engine::GameObject::Create("ShopButton", root.transform(), true);
        Engine::GameObject* image = Engine::GameObject::Create("Image", button->transform(), true);
        static_cast<Engine::RectTransform*>(image->transform())->anchoredPosition = {-500, -200};
    });
    // With the bar disabled, the request plays its sound and is kept by the animator until the bar
    // is enabled.
    bar->Disable();
    bar->ActivateFlyingAnimation({0, 0}, 8, GameResourceId::HardCurrency, Sender::Store);
    EXPECT_EQ(Sounds(SoundType::CurrencyCountingHuge), 1);
    EXPECT_EQ(animator->CachedCount(), 1u);
    Run(2);
    EXPECT_TRUE(launches.empty()) << "nothing flies while hidden";

    auto* lobby = Open(DialogTypeId::LobbyDialog);
    ASSERT_NE(lobby, nullptr);
    Engine::Transform* shopImage = lobby->transform()->Find("ShopButton/Image");
    static_cast<Engine::RectTransform*>(shopImage)->SyncLayoutUpwards();
    const Engine::Vector3 from = shopImage->position();

    // The origin moves to the moment of enabling, because the one-second delay counts from the
    // bar's showing, not from the request.
    startTime = Engine::Time::TimeSinceStart();
    bar->Enable();
    Run(0.98);
    EXPECT_TRUE(launches.empty());
    // Eight icons need 7 * 0.05 = 0.35 s after the delay, so all are launched by about 1.35 s.
    Run(1.5);
    ASSERT_EQ(launches.size(), 8u);
    EXPECT_NEAR(launches[0].time, 1.0, Step * 2);
    // Sampled at the end of its first frame: one frame's travel from the lobby's shop button.
    const Engine::Vector3 to = bar->GetTransformIconByCurrencyId(GameResourceId::HardCurrency)->position();
    // One frame is about 1% of the 0.92 s flight, so 5% of the path leaves room for easing. The
    // next check rules out a start from the canvas.
    EXPECT_LT((launches[0].start - from).Magnitude(), 0.05f * (to - from).Magnitude());
    EXPECT_GT((launches[0].start - CanvasPosition()).Magnitude(), 100.0f);
    EXPECT_EQ(animator->CachedCount(), 0u);
    EXPECT_EQ(Sounds(SoundType::CurrencyCountingHuge), 1) << "no second sound when it flies";
}

TEST_F(FlyingIcons, AStartPointOfZeroWithoutSenderStartsAtThePanelsGrandparent) {
    struct Case {
        Engine::Vector2 given;
        Sender sender;
        bool fromCanvas;
    };
    // A zero point without a sender means the canvas, and any other point is used as given. With
    // DailyQuest as sender, the given point is ignored even though it is not zero.
    for (const Case& c : {Case{{0, 0}, Sender::None, true}, Case{{250, 80}, Sender::None, false},
                          Case{{250, 80}, Sender::DailyQuest, true}}) {
        launches.clear();
        bar->ActivateFlyingAnimation(c.given, 1, GameResourceId::SoftCurrency, c.sender);
        Collect();
        ASSERT_EQ(launches.size(), 1u);
        const Engine::Vector3 expected = c.fromCanvas ? CanvasPosition() : Engine::Vector3(c.given);
        EXPECT_NEAR(launches[0].start.x, expected.x, 1e-2);
        EXPECT_NEAR(launches[0].start.y, expected.y, 1e-2);
        // Outlasts the 0.99 s flight. An icon still in the air would be journaled again after the
        // clear and break the next count of one.
        Run(1.2);
    }
}

// Answers every request with one catalogue, at the next poll.
class CatalogueReplies : public Http::IHttpClient {
public:
    // Installs itself as the HTTP client for its own lifetime, and the destructor takes the
    // override away again.
    explicit CatalogueReplies(nlohmann::json items) : _items(std::move(items)) { Http::HttpClient::Override(this); }
    ~CatalogueReplies() override { Http::HttpClient::Override(nullptr); }
    // Only queues the completion: a caller gets its request id first and the answer at a later
    // Poll, never inside Send.
    Http::RequestId Send(Http::HttpRequest, Http::Completion onComplete) override {
        _pending.push_back(std::move(onComplete));
        return ++_next;
    }
    void Abort(Http::RequestId) override {}
    void Poll() override {
        // The queue is moved out before answering, so a completion that sends another request adds
        // to the new queue and not to the one being walked. That request is answered at the next
        // poll.
        auto pending = std::move(_pending);
        _pending.clear();
        const nlohmann::json envelope = {{"code", 200}, {"status", "OK"}, {"data", {{"Catalog", _items}}}};
        for (auto& complete : pending) complete(Http::HttpResponse{200, envelope.dump(), ""});
    }
    std::size_t RunningCount() const override { return _pending.size(); }
    void Defer(std::function<void()> action) override { action(); }

private:
    nlohmann::json _items;
    std::vector<Http::Completion> _pending;
    Http::RequestId _next = 0;
};

TEST_F(FlyingIcons, ACatalogueBundleFliesEachOfItsCurrenciesToItsIconInBundleOrder) {
    CatalogueReplies http(nlohmann::json::array({
        {{"ItemId", "Pack"}, {"ItemClass", "CurrencyPack"},
         {"Bundle", {{"BundledVirtualCurrencies", {{"HC", 3}, {"EV", 50}, {"SC", 2}}}}}},
        {{"ItemId", "NoCurrencies"}, {"ItemClass", "Lootbox"}, {"Bundle", {{"BundledItems", {"KartPartRare"}}}}},
    }));
    // Signed in against the fake backend for this test only.
    struct Session {
        // Declared after the HTTP client, so it is destroyed first. As a destructor it also runs
        // when a failed ASSERT leaves the test early, which keeps credentials and configuration
        // out of later tests.
        ~Session() {
            Marvane::BackendSession::ForgetAllCredentials();
            Marvane::AppConfig::Reset();
        }
    } session;
    Marvane::AppConfig config = Marvane::AppConfig::Current();
    config.GameBackendUri = "https://backend.example/";
    Marvane::AppConfig::SetCurrent(config);
    Marvane::BackendSession::SignIn("P1", "token-A");
    shop->GetCatalogItemsFromBackend({});
    // The catalogue arrives through Poll, so frames must pass before the item can be found.
    Frames(3, Step);
    ASSERT_NE(shop->GetCatalogItem("Pack"), nullptr);

    // An item without currencies and an unknown item id are both accepted and launch nothing.
    for (const char* nothing : {"NoCurrencies", "Missing"}) {
        bar->ActivateFlyingAnimation({10, 10}, nothing, Sender::None);
        Collect();
        EXPECT_TRUE(launches.empty()) << nothing;
    }

    bar->ActivateFlyingAnimation({10, 10}, "Pack", Sender::None);
    Collect();
    // Ends before the first landing at about 0.97 s, because the loop below reads the target from
    // icons that are still alive.
    Run(0.5);
    // Keys (3) and coins (2) in the bundle's order; "EV" is no wallet currency. The coins'
    // count of 2 also caps the keys' burst, which ends after two of its three icons.
    Engine::Transform* keys = bar->GetTransformIconByCurrencyId(GameResourceId::HardCurrency);
    Engine::Transform* coins = bar->GetTransformIconByCurrencyId(GameResourceId::SoftCurrency);
    ASSERT_EQ(launches.size(), 4u);
    int toKeys = 0, toCoins = 0;
    for (const Launch& l : launches) {
        const auto* data = l.icon ? l.icon->Data() : nullptr;
        ASSERT_NE(data, nullptr);
        toKeys += data->Target.Get() == keys;
        toCoins += data->Target.Get() == coins;
    }
    EXPECT_EQ(toKeys, 2);
    EXPECT_EQ(toCoins, 2);
    // Counts 3 and 2 both fall into the Medium range, so each currency plays that sound once,
    // although the keys' burst is cut short.
    EXPECT_EQ(Sounds(SoundType::CurrencyCountingMedium), 2);
}

}  // namespace
