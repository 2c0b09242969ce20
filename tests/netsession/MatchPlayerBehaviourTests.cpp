/*
 * Checks when a bad link gets a peer dropped and how a player's record moves between host and
 * clients. The watchdog tests feed made-up round trips and frame times straight into Evaluate,
 * with no network. The fixture tests run host and clients in one process: a test writes into one
 * peer's record or changes the link, lets simulated time pass, then reads another peer's state,
 * record or the log. That pause matters, since values written on one peer reach the others only
 * while time is simulated. The remaining cases cover bots, binding karts, and what a record keeps
 * once a kart or its player's entity is destroyed.
 */
#include <gtest/gtest.h>

#include "karts/Kart.h"
#include "netschema/ClientLeaveEvent.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/PlayerKartChanged.h"
#include "netsession/PlayersTestFixture.h"

namespace PlayersTest {
namespace {

using Marvane::MatchPlayerBehaviour;
using Marvane::PingWatchdog;

// ---- The host's ping watchdog, on a fake round trip ---------------------------------------------

constexpr float Step = 1.0f / 30.0f;

// Runs the watchdog for `seconds` of frames; `fresh` gives a new sample every frame. Returns the
// time (from the start) of the frame that asked for the drop, or -1.
double Watch(PingWatchdog& watchdog, double seconds, float roundTrip, bool fresh, double& sampleTime, double& clock) {
    // The clock carries on from the previous call, so several calls in a row make one timeline for
    // the same watchdog, while the returned time counts from this call alone.
    double start = clock;
    // The small margin keeps a rounding error in the summed steps from adding one more frame.
    while (clock - start < seconds - 1e-9) {
        clock += Step;
        // Without a fresh sample the sample time stays where the last call left it, which is how a
        // link that has gone quiet looks to the watchdog.
        if (fresh) sampleTime = clock;
        // The last two arguments are the frame's game time and real time, equal here because
        // nothing is paused.
        if (watchdog.Evaluate(roundTrip, sampleTime, Step, Step)) return clock - start;
    }
    return -1.0;
}

TEST(PingWatchdog, JudgesNothingDuringTheGraceTimeThenDropsOnlyPastFiveSecondsOfBadTime) {
    struct Case {
        const char* what;
        float roundTrip;
        bool fresh;
        bool dropped;
    };
    const Case cases[] = {
        {"a steady round trip with a sample every frame is healthy, however still it holds", 0.1f, true, false},
        {"exactly 0.5 s with fresh samples is not bad", 0.5f, true, false},
        {"above 0.5 s counts as bad", 0.51f, true, true},
        {"a link that sends no samples is bad, however low its last round trip", 0.05f, false, true},
    };
    // Each case gets its own watchdog, because neither spent grace time nor gathered bad time may
    // leak into the next one.
    for (const Case& c : cases) {
        PingWatchdog watchdog;
        double sample = 0.0, clock = 0.0;
        // Ten seconds of grace, whatever the link does.
        EXPECT_LT(Watch(watchdog, 9.9, 3.0f, false, sample, clock), 0.0) << c.what;
        // 9.9 s plus 0.2 s crosses the 10 s mark, already with the link under test, so the 3 s
        // round trip used before is never judged.
        Watch(watchdog, 0.2, c.roundTrip, c.fresh, sample, clock);
        EXPECT_LE(watchdog.DisconnectCooldown(), 0.0f);
        // Sixty seconds is far beyond the limit, so a healthy case that returns -1 was really left
        // alone. A bad one should answer about 5 s into this call; the two frames of tolerance
        // leave room for frames judged at the end of the previous call.
        double dropAt = Watch(watchdog, 60.0, c.roundTrip, c.fresh, sample, clock);
        EXPECT_EQ(dropAt >= 0.0, c.dropped) << c.what;
        if (c.dropped) EXPECT_NEAR(dropAt, 5.0, 2 * Step) << c.what;
    }
}

TEST(PingWatchdog, ExactlyFiveSecondsDoesNotDropAndAGoodFrameStartsOver) {
    PingWatchdog watchdog;
    double sample = 0.0;
    // One frame of 10 s uses up the whole grace time, so the next call is the first one judged.
    ASSERT_FALSE(watchdog.Evaluate(0.1f, sample, 10.0f, 10.0f)) << "the grace time";
    // 5 s of bad time in one frame is not more than 5 s.
    EXPECT_FALSE(watchdog.Evaluate(0.9f, sample += 1, 5.0f, 5.0f));
    // The limit is strict: a total of exactly 5 s is held in PingTimeout and still does not ask
    // for the drop.
    EXPECT_FLOAT_EQ(watchdog.PingTimeout(), 5.0f);
    // A good evaluation (new sample, low round trip) clears it.
    EXPECT_FALSE(watchdog.Evaluate(0.1f, sample += 1, 0.1f, 0.1f));
    EXPECT_FLOAT_EQ(watchdog.PingTimeout(), 0.0f);
    // Had the good frame not cleared the total, this would make 5 + 5 = 10 s and drop at once.
    // From zero it reaches 5 s again, and the 0.01 s after it gives 5.01 s.
    EXPECT_FALSE(watchdog.Evaluate(0.9f, sample += 1, 5.0f, 5.0f));
    EXPECT_TRUE(watchdog.Evaluate(0.9f, sample += 1, 0.01f, 0.01f)) << "the first frame above 5 s";
}

TEST(PingWatchdog, TheGraceTimeCountsGameTimeAndTheBadTimeRealTime) {
    PingWatchdog watchdog;
    // A paused game (scale 0) keeps the grace time running out never.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(watchdog.Evaluate(2.0f, -1.0, 0.0f, 1.0f));
    // A hundred frames of 1 s real time and 0 s game time leave the 10 s untouched, and the bad
    // round trip was not counted meanwhile.
    EXPECT_FLOAT_EQ(watchdog.DisconnectCooldown(), 10.0f);
    // This frame ends the grace time. Its 10 s of real time are not added to the bad time, or it
    // would drop here already.
    EXPECT_FALSE(watchdog.Evaluate(2.0f, -1.0, 10.0f, 10.0f));
    EXPECT_FALSE(watchdog.Evaluate(2.0f, -1.0, 0.0f, 5.0f));
    // Game time stands still, yet 5 + 0.5 = 5.5 s of real time is past the limit. A pause
    // therefore holds back the grace time but not the drop.
    EXPECT_TRUE(watchdog.Evaluate(2.0f, -1.0, 0.0f, 0.5f));
}

// ---- The entity between host and clients -----------------------------------------------------

class MatchPlayerTest : public PlayersFixture {
protected:
    // A dedicated host with one seated client that controls place 0.
    void SeatOneClient() {
        // The order matters: the client must have joined and the players must exist before
        // AssignControl can give the client a place.
        host = &StartPlayersHost();
        client = &JoinPlayersClient("A", TokenFor("id-a"));
        CreatePlayers(*host);
        host->scene->AssignControl();
        // Control arrives over the network, so it is waited for. The two player pointers are set
        // only after the client really holds place 0.
        ASSERT_TRUE(RunUntil([&] { return client->Player(0)->entity()->HasControl(); }, 3.0));
        onHost = host->Player(0);
        onClient = client->Player(0);
    }

    PlayersPeer* host = nullptr;
    PlayersPeer* client = nullptr;
    MatchPlayerBehaviour* onHost = nullptr;
    MatchPlayerBehaviour* onClient = nullptr;
};

TEST_F(MatchPlayerTest, TheControllersDeathsAndFlagsReachTheHostAndEveryPeerMirrorsThem) {
    SeatOneClient();
    // A reference into the client's live record: later writes through it are what the client
    // sends, without any further call.
    auto& stats = onClient->Data().PlayerStatistics;
    EXPECT_EQ(stats.maxDeathCount, 3) << "the own player starts with three lives";
    stats.deathCount = 2;
    stats.diedDuringObjective = true;
    onClient->IsSpectator = true;
    Simulate(0.5);
    Marvane::IMatchPlayerState* state = onHost->state();
    EXPECT_EQ(state->DeathCount(), 2);
    EXPECT_EQ(state->MaxDeathCount(), 3);
    EXPECT_TRUE(state->DiedDuringObjective());
    EXPECT_TRUE(state->IsSpectator());
    EXPECT_EQ(onHost->Data().PlayerStatistics.deathCount, 2);
    EXPECT_TRUE(onHost->IsSpectator);

    std::vector<bool> defeatSeen;
    // Subscribed after the first exchange, so the list holds just the changes that follow. One
    // entry at the end means the defeat was announced once, however often it was sent.
    onHost->OnIsDefeatedUpdated.Subscribe([&](bool value) { defeatSeen.push_back(value); });
    stats.isDefeated = true;
    Simulate(0.5);
    EXPECT_TRUE(state->IsDefeated());
    EXPECT_TRUE(onHost->Data().PlayerStatistics.isDefeated);
    // The test sets the flag alone; the time of the defeat is filled in by the code under test.
    EXPECT_FALSE(onHost->Data().PlayerStatistics.defeatTimeStr.empty());
    EXPECT_EQ(defeatSeen, std::vector<bool>{true});
    EXPECT_FALSE(logs->Contains("RewardDefeated is not available in this build"));
    EXPECT_FALSE(onHost->Data().PlayerStatistics.receivedRewards) << "only the dedicated match server reports";
}

TEST_F(MatchPlayerTest, TheHostKeepsItsOwnValuesWhenAClientClaimsWhatItMayNot) {
    SeatOneClient();
    auto& stats = onClient->Data().PlayerStatistics;
    // Two deaths and a defeat are first accepted by the host, so the false claims below have
    // something to contradict.
    stats.deathCount = 2;
    stats.isDefeated = true;
    Simulate(0.5);
    ASSERT_TRUE(onHost->state()->IsDefeated());

    // Undefeated, deaths taken back, nine lives and a bot flag, for two seconds of commands.
    stats.isDefeated = false;
    stats.deathCount = 0;
    stats.maxDeathCount = 9;
    onClient->IsBot = true;
    Simulate(2.0);
    Marvane::IMatchPlayerState* state = onHost->state();
    EXPECT_TRUE(state->IsDefeated());
    EXPECT_EQ(state->DeathCount(), 2);
    EXPECT_EQ(state->MaxDeathCount(), 3);
    EXPECT_FALSE(state->IsBot());
    EXPECT_FALSE(onHost->IsBot);
    // The claims stay in the client's record for the full two seconds, yet each kind may appear in
    // the log just once.
    for (const char* kind : {"changed its bot flag", "cleared its defeat", "lowered its death count", "claimed 9 lives"})
        EXPECT_EQ(logs->Count(kind), 1) << kind;
    // A claim of no lives at all is lifted to one; more deaths are always taken.
    stats.maxDeathCount = 0;
    // Three is above the host's two, so it is taken, although the same record still carries the
    // refused claims. Deaths can rise but not fall.
    stats.deathCount = 3;
    Simulate(0.5);
    EXPECT_EQ(state->MaxDeathCount(), 1);
    EXPECT_EQ(state->DeathCount(), 3);
    EXPECT_EQ(logs->Count("lives"), 1) << "each kind of claim is logged once per player";
}

TEST_F(MatchPlayerTest, TheHostsPointsAndKillsReachTheControllerWhoseOwnPointsNeverCount) {
    SeatOneClient();
    onHost->Data().PlayerStatistics.victoryPoints = 120;
    onHost->Data().PlayerStatistics.totalKills = 4;
    onHost->Data().PlayerStatistics.killsInRow = 2;
    // Written on the client to show the direction: the host's 120 replaces the 999 instead of the
    // other way round.
    onClient->Data().PlayerStatistics.victoryPoints = 999;
    Simulate(0.5);
    EXPECT_EQ(onHost->state()->VictoryPoints(), 120);
    EXPECT_EQ(onClient->Data().PlayerStatistics.victoryPoints, 120);
    EXPECT_EQ(onClient->Data().PlayerStatistics.totalKills, 4);
    EXPECT_EQ(onClient->Data().PlayerStatistics.killsInRow, 2);
    // The gain goes to the trophy quests only on the dedicated match server, which this host is not.
    for (auto quest : {Marvane::Enumerators::QuestObjective::TrophiesSportKart, Marvane::Enumerators::QuestObjective::TrophiesOffroadKart,
                       Marvane::Enumerators::QuestObjective::TrophiesBattleKart})
        EXPECT_EQ(onHost->Data().QuestsProgress[quest], 0);
    // Lower points on the host lower the state without any trophy progress.
    logs->Clear();
    // The log was emptied just before, so the check for trophy progress sees only what the drop
    // from 120 to 100 causes.
    onHost->Data().PlayerStatistics.victoryPoints = 100;
    Simulate(0.5);
    EXPECT_EQ(client->Player(0)->Data().PlayerStatistics.victoryPoints, 100);
    EXPECT_FALSE(logs->Contains("AddTrophiesProgress"));
}

TEST_F(MatchPlayerTest, ALeaveMarksThePlayerOnEveryPeerAndAnUnknownIdChangesNothing) {
    SeatOneClient();
    onHost->Data().PlayerStatistics.totalKills = 5;
    onHost->Leave();
    // The host marks its own record inside Leave, before any time is simulated; the client learns
    // of it later and is waited for.
    EXPECT_TRUE(onHost->Data().PlayerStatistics.hasLeft);
    ASSERT_TRUE(RunUntil([&] { return onClient->Data().PlayerStatistics.hasLeft; }, 3.0));
    // The time has the fixed form used in the event below: ten characters of date, a space and
    // eight of time, 19 in all.
    EXPECT_EQ(onClient->Data().PlayerStatistics.DisconnectData.leftTime.size(), 19u);

    // Post takes no runtime, and several share this process, so the host's must be made current
    // before the event is sent.
    host->runtime->MakeCurrent();
    Marvane::ClientLeaveEvent::Post(Marvane::EventTargets::Others, 33, 0, "01/01/2026 12:00:00");
    ASSERT_TRUE(RunUntil([&] { return logs->Contains("Player with 33 is null!"); }, 3.0));
    // Starts at 1 because place 0 did leave. The unknown id must not have marked anyone else.
    for (int id = 1; id < Marvane::PlayersRegistry::MaxPlayers; ++id)
        EXPECT_FALSE(client->Player(id)->Data().PlayerStatistics.hasLeft) << id;
}

TEST_F(MatchPlayerTest, ASilentClientIsDroppedAfterTheGraceAndFiveSecondsWhileAHealthyOneStays) {
    Net::RuntimeSettings settings = Settings();
    // The whole test simulates about 40 s, so with 120 s here the connection's own timeout cannot
    // end the silent link before the watchdog does.
    settings.TimeoutSeconds = 120.0;
    host = &StartPlayersHost(settings);
    PlayersPeer& healthy = JoinPlayersClient("Healthy", TokenFor("id-h"));
    PlayersPeer& silent = JoinPlayersClient("Silent", TokenFor("id-s"));
    CreatePlayers(*host);
    host->scene->AssignControl();
    ASSERT_TRUE(RunUntil([&] { return silent.Player(1)->entity()->HasControl(); }, 3.0));
    // A steady link: its smoothed round trip holds still between evaluations.
    Simulate(12.0);
    network.SetBlocked(silent->Transport()->LocalEndpoint(), true);
    // The 12 s before the block have used up the grace time, so the bad time starts soon after it.
    // Four seconds is still below the limit, and the drop must come within the next three.
    Simulate(4.0);
    EXPECT_FALSE(logs->Contains("Force disconnect"));
    ASSERT_TRUE(RunUntil([&] { return logs->Contains("Force disconnect: 3, pingTimeout = "); }, 3.0));
    EXPECT_EQ(logs->Count("Force disconnect"), 1);
    EXPECT_TRUE(host->Player(1)->entity()->HasControl()) << "the host takes the place back";
    // Long enough for a second drop to show, both for the healthy client and as a repeat for the
    // one already gone.
    Simulate(20.0);
    EXPECT_EQ(logs->Count("Force disconnect"), 1) << "the healthy client stays";
    // Connection 2 is the healthy client and still controls place 0; the one dropped above was
    // connection 3.
    EXPECT_EQ(host->Player(0)->entity()->Controller()->Id().Number, 2u);
    EXPECT_GT(host->Player(0)->Ping(), 0.0f);
    (void)healthy;
}

TEST_F(MatchPlayerTest, AClientSeesItsOwnLinkAsPoorAtTwoTenthsOfASecond) {
    SeatOneClient();
    std::vector<bool> flips;
    // Subscribed before the link is touched, so the final list also proves that a healthy start
    // raises no event.
    onClient->OnPoorConnectionChanged.Subscribe([&](bool poor) { flips.push_back(poor); });
    Simulate(1.0);
    EXPECT_FALSE(onClient->IsPoorConnection());
    network.SetConditions(Net::LinkConditions{0.15, 0.0, 0.0, 0.0});
    // The ping needs time to follow the new conditions, so the test waits before judging, and
    // waits longer still on the way back down.
    Simulate(6.0);
    EXPECT_GE(onClient->Ping(), MatchPlayerBehaviour::POOR_PING_THRESHOLD);
    EXPECT_TRUE(onClient->IsPoorConnection());
    network.SetConditions(Net::LinkConditions{0.0, 0.0, 0.0, 0.0});
    Simulate(8.0);
    EXPECT_FALSE(onClient->IsPoorConnection());
    // Exactly two changes: the flag does not flicker while the ping crosses the threshold in
    // either direction.
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
}

TEST_F(MatchPlayerTest, BindingKeepsEachKartsStatisticsOnceAndABotTakesItsKartsName) {
    host = &StartPlayersHost();
    CreatePlayers(*host);
    auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    kart->SetKartName("Rusty");
    MatchPlayerBehaviour* bot = host->registry.GetFreePlayer();
    bot->InitializeAsBot(kart);
    EXPECT_TRUE(bot->IsBot);
    EXPECT_TRUE(bot->IsInitialized());
    EXPECT_TRUE(bot->entity()->HasControl());
    EXPECT_EQ(bot->Data().Name, "Rusty");
    EXPECT_EQ(bot->Data().PlayerStatistics.maxDeathCount, 3);
    EXPECT_EQ(bot->Data().PlayerStatistics.victoryPoints, 0);
    EXPECT_EQ(kart->Player, bot);
    // The kart points at the bot's record itself, not at a copy, so both sides read the same data.
    EXPECT_EQ(kart->PlayerData, &bot->Data());
    EXPECT_EQ(host->registry.MyPlayer(), nullptr) << "a bot is never the own player";

    // InitializeAsBot has already tied this kart to the bot; binding it again must not list its
    // statistics twice.
    bot->Bind(kart);
    EXPECT_EQ(bot->Data().KartStatistics.size(), 1u);
    auto* second = MakeObject("Kart 2")->AddComponent<TarnwellKartPhysics::Kart>();
    second->SetKartName("Zippy");
    bot->Bind(second);
    EXPECT_EQ(bot->Data().KartStatistics.size(), 2u);
    // Binding null clears the current kart, but the bot keeps the name it took from the last one.
    bot->Bind(nullptr);
    EXPECT_EQ(bot->CurrentKart(), nullptr);
    EXPECT_EQ(bot->Data().Name, "Zippy");
}

// A wreck destroyed during the match: the results made at its end still read what it did.
TEST_F(MatchPlayerTest, ADestroyedKartsStatisticsStayInTheRecordAsACopy) {
    host = &StartPlayersHost();
    CreatePlayers(*host);
    auto* wreck = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    MatchPlayerBehaviour* bot = host->registry.GetFreePlayer();
    bot->InitializeAsBot(wreck);
    bot->Bind(wreck);
    // Added after the bind, so the record must refer to the kart's own statistics for the 40 to
    // show up later.
    wreck->Statistics.AddDamageDealt(40);
    auto* next = MakeObject("Kart 2")->AddComponent<TarnwellKartPhysics::Kart>();
    // The bot moves on first, so the wreck is no longer its current kart when it is destroyed and
    // only the list still knows it.
    bot->Bind(next);
    ASSERT_EQ(bot->Data().KartStatistics.size(), 2u);

    Engine::Object::Destroy(wreck->gameObject());
    Frame();
    ASSERT_EQ(bot->Data().KartStatistics.size(), 2u);
    // The copy takes over the wreck's entry at index 0, so the order of the karts is kept.
    const Marvane::KartStatistics* kept = bot->Data().KartStatistics[0];
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->DamageDealt, 40);
    EXPECT_EQ(bot->Data().KartStatistics[1], &next->Statistics) << "a living kart's statistics are still its own";
}

// The match scene unloads: the player's entity may go before its kart, and the record the
// registry keeps for the results still takes the kart's figures as the kart goes.
TEST_F(MatchPlayerTest, AKartThatOutlivesItsPlayersEntityLeavesItsStatisticsInTheKeptRecord) {
    host = &StartPlayersHost();
    CreatePlayers(*host);
    auto* kart = MakeObject("Kart")->AddComponent<TarnwellKartPhysics::Kart>();
    MatchPlayerBehaviour* bot = host->registry.GetFreePlayer();
    bot->InitializeAsBot(kart);
    bot->Bind(kart);
    kart->Statistics.AddDamageDealt(65);
    kart->Statistics.AddVehicleDestroyed(2);
    // Sharing ownership keeps the record alive after the player's object is gone, as the results
    // need it.
    const std::shared_ptr<Marvane::MatchPlayerData> record = bot->SharedData();
    // Only the address is kept, to be compared after the kart is freed; it is never read through.
    const Marvane::KartStatistics* own = &kart->Statistics;

    // The player goes a full frame before its kart, so the kart's figures must reach the record
    // without help from the player.
    Engine::Object::Destroy(bot->gameObject());
    Frame();
    Engine::Object::Destroy(kart->gameObject());
    Frame();
    ASSERT_EQ(record->KartStatistics.size(), 1u);
    const Marvane::KartStatistics* kept = record->KartStatistics[0];
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, own) << "the record lists its own copy, not the freed kart's";
    EXPECT_EQ(kept->Owner(), nullptr) << "the copy names no freed kart";
    EXPECT_EQ(kept->DamageDealt, 65);
    EXPECT_EQ(kept->VehiclesDestroyed, 2);
    // The record holds pointers to statistics, so copying it is checked as well: the copy must
    // still add up to 65.
    const Marvane::MatchPlayerData copy = *record;
    EXPECT_EQ(copy.GetKartStatisticsSummary().damageDealt, 65) << "a copy of the record reads the same figures";
}

TEST_F(MatchPlayerTest, TheHostsKartBindingReachesThePeersAndAnUnknownPlayerIsLogged) {
    // Registered before the peers start, so that host and client can both build the kart when it
    // is spawned.
    engine->Scenes().RegisterTemplate(
        std::string(Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::Kart_Container]),
        [](Engine::GameObject& root) { root.AddComponent<TarnwellKartPhysics::Kart>(); });
    SeatOneClient();
    host->runtime->MakeCurrent();
    Net::NetworkEntity* kartEntity = host->runtime->Instantiate("Kart_Container");
    ASSERT_NE(kartEntity, nullptr);
    auto* kart = kartEntity->gameObject()->GetComponent<TarnwellKartPhysics::Kart>();
    MatchPlayerBehaviour* bot = host->Player(5);
    bot->InitializeAsBot(kart);
    ASSERT_TRUE(RunUntil([&] { return client->Player(5)->CurrentKart() != nullptr; }, 3.0));
    // Each peer has its own object for the same network id, so the client's kart is compared with
    // the client's entity, never with the host's.
    EXPECT_EQ(client->Player(5)->CurrentKart()->gameObject(),
              client->runtime->FindEntity(kartEntity->NetworkId())->gameObject());

    host->runtime->MakeCurrent();
    // The kart is known but the player id is not, so the log line is about the player alone.
    Marvane::PlayerKartChanged::Post(Marvane::EventTargets::Others, kartEntity->NetworkId(), 20);
    ASSERT_TRUE(RunUntil([&] { return logs->Contains("Player with 20 is null!"); }, 3.0));
}

TEST(MatchPlayerData, ANewRecordHoldsEveryObjectiveAtZeroAndSumsItsKartsRounded) {
    Marvane::MatchPlayerData data;
    EXPECT_EQ(data.QuestsProgress.size(), Marvane::Enumerators::EnumValues<Marvane::Enumerators::QuestObjective>().size());
    EXPECT_EQ(data.AchievementsProgress.size(),
              Marvane::Enumerators::EnumValues<Marvane::Enumerators::AchievementObjective>().size());
    for (const auto& [objective, progress] : data.QuestsProgress) EXPECT_EQ(progress, 0);
    Marvane::KartStatistics a, b;
    a.MetersDrivenHighway = 1000;
    b.MetersDrivenHighway = 700;
    a.KillsInARow = 2;
    b.KillsInARow = 3;
    data.AddKartStatistics(&a);
    data.AddKartStatistics(&b);
    // The same kart a second time must count once. With a twice, kills would be 2 + 3 + 2 = 7
    // instead of 5, and 2700 m, about 1.68 miles, would round to 2; the expected 1700 m are about
    // 1.06 miles and give 1.
    data.AddKartStatistics(&a);
    auto summary = data.GetKartStatisticsSummary();
    EXPECT_EQ(summary.milesDrivenHighway, 1);
    EXPECT_EQ(summary.killsInARow, 5);
}

}  // namespace
}  // namespace PlayersTest
