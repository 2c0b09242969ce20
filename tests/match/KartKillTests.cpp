/*
 * Checks how a hit becomes a kill and what the kill is worth, among game karts of one
 * single-player match. Damage goes through the victim's health; a lethal hit is classified from
 * the statistics as they stood, raised on the killer's OnKill and counted. The statistics then
 * turn the list of kill events into victory points. Tests enter this path at different places: Hit
 * runs it from the damage on, while others call Classify, RegisterKill or the text conversion
 * directly. The tests near the end cover healing, a changed maximum health, and the quest and
 * achievement steps counted on the match server.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartKillProcessor.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/MatchState.h"
#include "netschema/KillEvent.h"
#include "netsession/NetworkManager.h"
#include "support/GameKartFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::KartKillEventsParam;
using Marvane::KartKillProcessor;
using Event = Marvane::KillEventTypeId;
using Kart = TarnwellKartPhysics::Kart;
using Events = std::vector<Event>;
using Quest = Marvane::Enumerators::QuestObjective;
using Achievement = Marvane::Enumerators::AchievementObjective;

// Game karts of one single-player match with a kart list, each with its player record; the round
// runs and the match counts its kills.
class KartKillTest : public GameKartFixture {
protected:
    // The kart list is registered by address and stays a member of the fixture. The match state
    // that holds the kill count has to exist once the round has started, as the tests write to it
    // directly.
    void SetUp() override {
        GameKartFixture::SetUp();
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        gameplay.StartRound();
        ASSERT_NE(gameplay.CurrentMatchState(), nullptr);
    }
    // The list is disposed first, while what the base fixture set up is still there.
    void TearDown() override {
        karts.Dispose();
        GameKartFixture::TearDown();
    }

    // Places the karts 6 apart along x by the number of players so far: the first at 0, the third
    // at 12. The record is held by a unique_ptr, so the raw pointer given to the kart stays valid
    // when the vector grows. Names need not be unique, and several tests add the same one
    // repeatedly.
    Kart* Player(const std::string& name, Marvane::Enumerators::KartId id = Marvane::Enumerators::KartId::SportKart1) {
        Kart* kart = AddKart({.offset = {static_cast<float>(players.size()) * 6.0f, 0, 0}, .kart = id, .name = name});
        players.push_back(std::make_unique<Marvane::MatchPlayerData>());
        players.back()->Name = name;
        kart->PlayerData = players.back().get();
        karts.AddKart(kart);
        return kart;
    }
    // A reference into the player's record, so tests use it both to set a starting point and to
    // read the result.
    static Marvane::PlayerStatistics& Stats(Kart* kart) { return kart->PlayerData->PlayerStatistics; }
    // A perk needs two things: its value in the perk settings, fed in as title data such as
    // {"PerksSettings": [{"Perk": "Scavenger", "Value": 25}]}, and its id in the player's own set.
    // The name has to parse as a Perk. A failed ASSERT_TRUE leaves just this helper, not the
    // calling test.
    void GivePerk(Kart* kart, const char* perk, int value) {
        const std::string text = std::string(R"({"PerksSettings": [{"Perk": ")") + perk + R"(", "Value": )" +
                                 std::to_string(value) + "}]}";
        Marvane::TitleDataMap titleData = {{"Perks_PROD1", text}};
        perks.OnGetTitleData(&titleData);
        Marvane::Enumerators::Perk id{};
        ASSERT_TRUE(Marvane::Enumerators::TryParseEnum(perk, false, id));
        kart->PlayerData->KartPerks.insert(id);
    }
    // Returns what TakeDamage returns, the health really taken. A ram has no weapon, so the weapon
    // argument is ignored for RamKill. The dealer may be null, for a death without a killer.
    static int Hit(Kart* victim, Kart* dealer, int amount, DamageReasonId reason = DamageReasonId::WeaponFromAnotherKart,
                   Marvane::PowerupType weapon = Marvane::PowerupType::SodaLauncher) {
        DamageParameters hit(amount, DamageReason(reason));
        hit.DamageDealer = dealer;
        hit.ProjectyleType = reason == DamageReasonId::RamKill ? Marvane::PowerupType::None : weapon;
        return victim->Health->TakeDamage(hit);
    }

    Marvane::KartManager karts;
    std::vector<std::unique_ptr<Marvane::MatchPlayerData>> players;
};

TEST_F(KartKillTest, AKillIsClassifiedFromTheStatisticsAsTheyStoodBeforeIt) {
    // The numbers are those before the kill: the kills in the match, the killer's row, the points
    // of the victim and of a third player, and the victim's row.
    struct Case {
        const char* name;
        DamageReasonId reason;
        int matchKills;
        int killerInRow;
        int victimPoints, otherPoints;
        int victimInRow;
        Events expected;
    };
    // No kills in the match gives FirstBlood. A killer with 1 in a row makes the second, a
    // DoubleKill; 2 or 7 make a KillingSpree instead. A victim whose points are above 0 and not
    // beaten by the third player gives HeadHunting. A victim with 3 in a row gives Shutdown, with
    // 2 not yet. Lists are compared with their order: the kill, first blood, the row, headhunting,
    // shutdown.
    const Case cases[] = {
        {"first kill of the match", DamageReasonId::WeaponFromAnotherKart, 0, 0, 0, 0, 0, {Event::Kill, Event::FirstBlood}},
        {"first ram kill", DamageReasonId::RamKill, 0, 0, 0, 0, 0, {Event::RamKill, Event::FirstBlood}},
        {"a plain kill later", DamageReasonId::OutOfZone, 4, 0, 0, 0, 0, {Event::Kill}},
        {"double kill", DamageReasonId::WeaponFromAnotherKart, 1, 1, 0, 0, 0, {Event::Kill, Event::DoubleKill}},
        {"spree", DamageReasonId::RamKill, 3, 2, 0, 0, 0, {Event::RamKill, Event::KillingSpree}},
        {"long spree", DamageReasonId::WeaponFromAnotherKart, 9, 7, 0, 0, 0, {Event::Kill, Event::KillingSpree}},
        {"headhunting", DamageReasonId::WeaponFromAnotherKart, 2, 0, 300, 200, 0, {Event::Kill, Event::HeadHunting}},
        {"a shared top score", DamageReasonId::WeaponFromAnotherKart, 2, 0, 300, 300, 0, {Event::Kill, Event::HeadHunting}},
        {"nobody scored yet", DamageReasonId::WeaponFromAnotherKart, 2, 0, 0, 0, 0, {Event::Kill}},
        {"not the leader", DamageReasonId::WeaponFromAnotherKart, 2, 0, 100, 200, 0, {Event::Kill}},
        {"two in a row is no shutdown", DamageReasonId::WeaponFromAnotherKart, 2, 0, 0, 0, 2, {Event::Kill}},
        {"shutdown", DamageReasonId::WeaponFromAnotherKart, 2, 0, 0, 0, 3, {Event::Kill, Event::Shutdown}},
        {"everything", DamageReasonId::RamKill, 0, 1, 50, 10, 4,
         {Event::RamKill, Event::FirstBlood, Event::DoubleKill, Event::HeadHunting, Event::Shutdown}},
    };
    Kart* killer = Player("Killer");
    Kart* victim = Player("Victim");
    Kart* other = Player("Other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same three karts serve all the cases, so each case sets all five numbers again; one
        // left over from the case before would change the list.
        gameplay.CurrentMatchState()->TotalKills = c.matchKills;
        Stats(killer).killsInRow = c.killerInRow;
        Stats(victim).victoryPoints = c.victimPoints;
        Stats(other).victoryPoints = c.otherPoints;
        Stats(victim).killsInRow = c.victimInRow;
        // The damage is handed to the processor and not to the victim's health, so nobody dies
        // here and the victim can be used again.
        DamageParameters hit(500, DamageReason(c.reason));
        hit.DamageDealer = killer;
        EXPECT_EQ(KartKillProcessor(hit, victim, &gameplay).Classify(), c.expected);
    }
}

TEST_F(KartKillTest, ALethalHitCountsOneKillOnTheHostAndASecondHitCountsNothing) {
    Kart* killer = Player("Killer");
    Kart* victim = Player("Victim");
    // The streak is kept twice, in the player's record and in the kart's own statistics. Both
    // start at 2 to show that the death clears both.
    Stats(victim).killsInRow = 2;
    victim->Statistics.KillsInARow = 2;
    std::vector<KartKillEventsParam> kills;
    killer->OnKill.Subscribe([&](const KartKillEventsParam& kill) { kills.push_back(kill); });
    std::vector<Kart*> deaths;
    victim->Health->OnDie.Subscribe([&](Kart* dead, Kart* by) {
        deaths.push_back(dead);
        EXPECT_EQ(by, killer);
    });
    // With a health of 100 the three hits would return 40, 60 and 0. The last one meets a dead
    // kart and raises neither OnDie nor OnKill again, which the single entries in both lists
    // confirm.
    const int health = victim->Health->CurrentValue();

    EXPECT_EQ(Hit(victim, killer, 40), 40);
    EXPECT_TRUE(kills.empty());
    EXPECT_EQ(Hit(victim, killer, 5000), health - 40) << "a hit beyond the health takes what is left";
    EXPECT_EQ(Hit(victim, killer, 5000), 0);

    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].Events, (Events{Event::Kill, Event::FirstBlood}));
    EXPECT_EQ(kills[0].Victim, victim);
    EXPECT_EQ(deaths, std::vector<Kart*>{victim});
    EXPECT_EQ(gameplay.CurrentMatchState()->TotalKills, 1);
    EXPECT_EQ(Stats(killer).totalKills, 1);
    EXPECT_EQ(Stats(killer).killsInRow, 1);
    // The dealer is credited with the health taken, 40 + (health - 40), and not with the 5040 the
    // two hits asked for.
    EXPECT_EQ(killer->Statistics.DamageDealt, health);
    EXPECT_EQ(Stats(victim).killsInRow, 0) << "the death ends the victim's streak";
    EXPECT_EQ(victim->Statistics.KillsInARow, 0);
}

TEST_F(KartKillTest, KillsWithoutADealerOrByTheEnvironmentAreNoKills) {
    Kart* killer = Player("Killer");
    int raised = 0;
    killer->OnKill.Subscribe([&](const KartKillEventsParam&) { ++raised; });
    // The killer is passed as the dealer and OnDie still names it. The reason alone decides that
    // no kill is raised or counted.
    for (DamageReasonId reason : {DamageReasonId::CollisionWithEnvironment, DamageReasonId::Suicide}) {
        Kart* victim = Player("Victim");
        Kart* dealerOf = nullptr;
        victim->Health->OnDie.Subscribe([&](Kart*, Kart* by) { dealerOf = by; });
        EXPECT_GT(Hit(victim, killer, 5000, reason), 0);
        EXPECT_EQ(dealerOf, killer);
    }
    Kart* alone = Player("Alone");
    int died = 0;
    // A null dealer is valid: the kart dies, and OnDie is raised with a null killer.
    alone->Health->OnDie.Subscribe([&](Kart*, Kart* by) {
        ++died;
        EXPECT_EQ(by, nullptr);
    });
    EXPECT_GT(Hit(alone, nullptr, 5000), 0);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(gameplay.CurrentMatchState()->TotalKills, 0);
    EXPECT_EQ(Stats(killer).totalKills, 0);
}

// A kart's own mine or blast is no kill: nothing is credited to it, on the match server neither.
TEST_F(KartKillTest, AKartThatKillsItselfIsCreditedNoKillPointsOrKillProgress) {
    // The match server counts quest and achievement steps, as the Scavenger test shows. In that
    // mode the zeros below mean that no step was credited, and not that none are counted.
    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    // Two ways to hit oneself, a mine of one's own and a ram. Neither uses the Suicide reason, so
    // the kill has to be refused because dealer and victim are the same kart.
    for (auto [reason, weapon] : {std::pair{DamageReasonId::WeaponFromAnotherKart, Marvane::PowerupType::DonutMinesDispenser},
                                  std::pair{DamageReasonId::RamKill, Marvane::PowerupType::None}}) {
        Kart* self = Player("Self");
        int selfKills = 0;
        self->OnKill.Subscribe([&](const KartKillEventsParam&) { ++selfKills; });
        EXPECT_GT(Hit(self, self, 5000, reason, weapon), 0);
        EXPECT_FALSE(self->Health->IsAlive());
        EXPECT_EQ(selfKills, 0);
        EXPECT_EQ(Stats(self).totalKills, 0);
        EXPECT_EQ(Stats(self).victoryPoints, 0);
        EXPECT_EQ(self->Statistics.VehiclesDestroyed, 0);
        // The kart is a sport kart by default, so a credited kill would have moved KillSportKart
        // too, besides the mine, ram and per-match quests.
        for (Quest quest : {Quest::KillPerMatch, Quest::MineKill, Quest::RamKill, Quest::KillSportKart})
            EXPECT_EQ(self->PlayerData->QuestsProgress[quest], 0) << static_cast<int>(quest);
        EXPECT_EQ(self->PlayerData->AchievementsProgress[Achievement::Kill], 0);
    }
    EXPECT_EQ(gameplay.CurrentMatchState()->TotalKills, 0);
    // One line for each of the two passes. The death is logged as by its own hand although the
    // reason given was a weapon or a ram.
    EXPECT_EQ(logs->Count("Self <color=yellow> was killed by </color>its own hand"), 2);
    network->SetModeId(Marvane::MultiplayerModeId::Unknown);
}

TEST_F(KartKillTest, ADeathWithoutAKillerIsLoggedWithItsCause) {
    const std::pair<DamageReasonId, const char*> cases[] = {
        {DamageReasonId::OutOfZone, "the zone"},
        {DamageReasonId::CollisionWithTrain, "the train"},
        {DamageReasonId::CollisionWithEnvironment, "the environment"},
        {DamageReasonId::Suicide, "its own hand"},
    };
    // Each cause needs a new kart, since the one before is dead. They share the name Lost, so the
    // cause at the end of the line tells the log entries apart.
    for (const auto& [reason, cause] : cases) {
        SCOPED_TRACE(cause);
        Kart* victim = Player("Lost");
        EXPECT_GT(Hit(victim, nullptr, 5000, reason), 0);
        EXPECT_TRUE(logs->Contains(std::string("Lost <color=yellow> was killed by </color>") + cause));
    }
}

TEST_F(KartKillTest, RegisteredKillsScoreOnTheKillerOnlyWithTheBountyOnEveryEntry) {
    // total is what the killer gains in victory points, theft the part of it that comes from the
    // victim's own points.
    struct Case {
        const char* name;
        int bounty;
        Events events;
        DamageReasonId reason;
        int total;
        int theft;
    };
    // Victim at 300 points: the kill is worth 50 + 1 % of 300.
    const Case cases[] = {
        {"ram first blood", 0, {Event::RamKill, Event::FirstBlood}, DamageReasonId::RamKill, 53 + 100 + 50, 3},
        {"with the bounty", 10, {Event::RamKill, Event::FirstBlood}, DamageReasonId::RamKill, 63 + 110 + 60, 3},
        {"spree and shutdown", 0, {Event::Kill, Event::KillingSpree, Event::Shutdown}, DamageReasonId::WeaponFromAnotherKart,
         53 + 100 + 100, 3},
        {"environment", 10, {}, DamageReasonId::CollisionWithEnvironment, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kart* killer = Player("Killer");
        Kart* victim = Player("Victim");
        Kart* bystander = Player("Bystander");
        if (c.bounty > 0) GivePerk(killer, "BountyHunter", c.bounty);
        Stats(victim).victoryPoints = 300;
        std::vector<Kart*> registeredOn;
        // The kart is captured by value, so each handler reports the kart it was made for, while
        // the list is shared by reference.
        for (Kart* kart : {killer, victim, bystander})
            kart->Statistics.OnKillRegistered.Subscribe([&registeredOn, kart](const KartKillEventsParam&) {
                registeredOn.push_back(kart);
            });

        const KartKillEventsParam kill(c.events, c.reason, killer, victim);
        // The kill is registered on all three karts, and each works out its own role from the
        // killer and victim in the event. The order of this loop is also the order expected in
        // registeredOn.
        for (Kart* kart : {killer, victim, bystander}) kart->Statistics.RegisterKill(kill);

        EXPECT_EQ(Stats(killer).victoryPoints, c.total);
        // The theft points are added to the killer without being taken from the victim, who stays
        // at 300.
        EXPECT_EQ(Stats(victim).victoryPoints, 300);
        EXPECT_EQ(Stats(bystander).victoryPoints, 0);
        // The row and the number of destroyed vehicles go up in the environment case as well; it
        // is the points, the stored event and the notification that are missing there.
        EXPECT_EQ(killer->Statistics.KillsInARow, 1);
        EXPECT_EQ(killer->Statistics.VehiclesDestroyed, 1);
        EXPECT_EQ(victim->Statistics.VehiclesDestroyed, 0);
        EXPECT_EQ(killer->Statistics.KartKillEvents.size(), c.total > 0 ? 1u : 0u);
        EXPECT_EQ(killer->Statistics.GameEvents[Marvane::GameEventTypeId::TheftPoints], c.theft);
        // The victim remembers who killed it in the environment case too, and the killer gets no
        // such entry.
        ASSERT_TRUE(victim->Statistics.LastDeathInfo.has_value());
        EXPECT_EQ(victim->Statistics.LastDeathInfo->Killer, killer);
        EXPECT_FALSE(killer->Statistics.LastDeathInfo.has_value());
        const bool scores = c.reason != DamageReasonId::CollisionWithEnvironment;
        EXPECT_EQ(registeredOn, scores ? (std::vector<Kart*>{killer, victim, bystander}) : std::vector<Kart*>{});
    }
}

TEST_F(KartKillTest, TheKillEventListTravelsAsNumbersAndReadsBackWithoutBadEntries) {
    // The list is written as the numeric values of the events: Kill is 1, RamKill 2, FirstBlood 3
    // and DoubleKill 4.
    EXPECT_EQ(KartKillEventsParam::EventsToText({Event::RamKill, Event::FirstBlood}), "[2,3]");
    EXPECT_EQ(KartKillEventsParam::EventsToText({}), "[]");
    struct Case {
        const char* text;
        std::optional<Events> expected;
    };
    // Entries may be numbers or names. Repeats, unknown numbers or names, fractions, null and
    // nested lists are dropped one by one, so a list of such entries around a 1 reads as just
    // Kill. Text that is no list, or is cut off, gives nullopt, which differs from the valid empty
    // list of "[]".
    const Case cases[] = {
        {"[2,3]", Events{Event::RamKill, Event::FirstBlood}},
        {R"(["Kill","Shutdown",4])", Events{Event::Kill, Event::Shutdown, Event::DoubleKill}},
        {"[1,1,3,3]", Events{Event::Kill, Event::FirstBlood}},
        {R"([1,42,-1,"Bogus",2.5,null,[3]])", Events{Event::Kill}},
        {"[]", Events{}},
        {"not a list", std::nullopt},
        {"{\"Kill\":1}", std::nullopt},
        {"", std::nullopt},
        {"[1,", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KartKillEventsParam::EventsFromText(c.text), c.expected);
    }
}

TEST_F(KartKillTest, AReceivedKillEventScoresFromItsTextAndAMalformedOneScoresNothing) {
    struct Case {
        const char* text;
        int points;
        int kills;
    };
    // Victim without points: a kill is 50, first blood 50, a repeated entry counts once.
    const Case cases[] = {{"[1,3]", 100, 1}, {"[1,3,3,99]", 100, 1}, {"[1,", 0, 0}, {"garbage", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Kart* killer = Player("Killer");
        Kart* victim = Player("Victim");
        // The event is filled by hand and not sent, so the test covers the reading of the text and
        // the scoring, without the network.
        Marvane::KillEvent evnt;
        evnt.SetFields(Marvane::NetworkId{killer->NetworkId}, Marvane::NetworkId{victim->NetworkId},
                       static_cast<int>(DamageReasonId::WeaponFromAnotherKart), c.text);
        // Registered on both karts, like a kill that is known locally. "[1,3,3,99]" drops the
        // repeat and the unknown 99 and gives 50 + 50 = 100. Text that cannot be read gives no
        // points and does not count a destroyed vehicle either.
        for (Kart* kart : {killer, victim}) kart->Statistics.RegisterKillFromServer(evnt, killer, victim);
        EXPECT_EQ(Stats(killer).victoryPoints, c.points);
        EXPECT_EQ(killer->Statistics.VehiclesDestroyed, c.kills);
    }
}

TEST_F(KartKillTest, HealingTopsUpToTheBuiltMaximumAndNeverLowersHealth) {
    struct Case {
        const char* name;
        int statMaximum;
        int start;
        int heal;
        int returned;
        int after;
    };
    // The kart is built with 100 hit points.
    const Case cases[] = {
        {"to the top", 100, 80, 50, 20, 100},
        {"within reach", 100, 40, 30, 30, 70},
        {"raised maximum, past it", 120, 80, 50, 20, 100},
        {"raised maximum, within it", 120, 80, 30, 30, 110},
        {"raised maximum, above the built one", 120, 110, 30, 0, 110},
        {"from zero", 100, 0, 25, 25, 25},
    };
    Kart* kart = Player("Healed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new health object for each case also drops the handler of the case before, which
        // refers to a counter that is gone by then.
        kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
        kart->CurrentStats[Marvane::VehicleStat::MaximumHealth] = c.statMaximum;
        // The starting health is set before the handler is added, so this change is not counted
        // and the heal accounts for the one that is.
        kart->Health->UpdateFromNetwork(c.start);
        int changed = 0;
        kart->Health->OnChanged.Subscribe([&](Kart*) { ++changed; });
        EXPECT_EQ(kart->Health->Heal(c.heal), c.returned);
        EXPECT_EQ(kart->Health->CurrentValue(), c.after);
        // OnChanged is raised once even where the heal returns 0.
        EXPECT_EQ(changed, 1);
    }
    kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
    kart->CurrentStats[Marvane::VehicleStat::MaximumHealth] = 120;
    kart->Health->UpdateFromNetwork(10);
    // A float is taken as a percentage and an int as points: 25.0f of the effective maximum 120 is
    // 30, which takes the health from 10 to 40.
    EXPECT_EQ(kart->Health->Heal(25.0f), 30) << "a share of the effective maximum";
    EXPECT_EQ(kart->Health->CurrentValue(), 40);
}

TEST_F(KartKillTest, TheMaximumHealthKeepsTheShareOfHealthAndAZeroMaximumGivesTheNewOne) {
    Kart* kart = Player("Buffed");
    kart->Health = std::make_unique<Marvane::KartHealth>(kart, 100);
    kart->CurrentStats[Marvane::VehicleStat::MaximumHealth] = 100;
    kart->Health->UpdateFromNetwork(50);
    // The bonus raises the maximum from 100 to 150. The kart was at half, so the update puts it at
    // half of the new maximum, 75.
    kart->Buffs.BonusStats[Marvane::VehicleStat::MaximumHealth] = 50;
    kart->Health->UpdateMaximumHealth();
    EXPECT_EQ(kart->Stat(Marvane::VehicleStat::MaximumHealth), 150);
    EXPECT_EQ(kart->Health->CurrentValue(), 75);

    // The old maximum is taken from CurrentStats. At 0 there is no share to work out, which would
    // be a division by zero, so the health becomes the new maximum, again 150.
    kart->CurrentStats[Marvane::VehicleStat::MaximumHealth] = 0;
    kart->Health->UpdateMaximumHealth();
    EXPECT_EQ(kart->Health->CurrentValue(), 150);
}

TEST_F(KartKillTest, TheScavengerHealsItsKillerAndTheMatchServerCountsTheKillSteps) {
    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    Kart* killer = Player("Killer", Marvane::Enumerators::KartId::SportKart1);
    Kart* victim = Player("Victim", Marvane::Enumerators::KartId::OffTrackKart1);
    GivePerk(killer, "Scavenger", 25);
    // The kart is fresh, so its current health is its maximum. It is then lowered to 10 to leave
    // room for the heal.
    const int maximum = killer->Health->CurrentValue();
    killer->Health->UpdateFromNetwork(10);

    Hit(victim, killer, 5000, DamageReasonId::RamKill);

    // Scavenger gives 25 percent of the maximum: with 100 that is 10 + 25 = 35.
    EXPECT_EQ(killer->Health->CurrentValue(), 10 + maximum / 4);
    auto& quests = killer->PlayerData->QuestsProgress;
    // A sport kart rams an off-track kart, so the steps for the ram, the killer's kind, the
    // victim's kind and the match each go up by one. KillWithSportKart stays at 0, since a ram
    // counts under RamKillWithSportKart instead.
    for (Quest quest : {Quest::RamKill, Quest::RamKillWithSportKart, Quest::KillOffroadKart, Quest::KillPerMatch})
        EXPECT_EQ(quests[quest], 1) << static_cast<int>(quest);
    for (Quest quest : {Quest::KillWithSportKart, Quest::KillSportKart, Quest::MineKill})
        EXPECT_EQ(quests[quest], 0) << static_cast<int>(quest);
    auto& achievements = killer->PlayerData->AchievementsProgress;
    EXPECT_EQ(achievements[Achievement::Kill], 1);
    EXPECT_EQ(achievements[Achievement::RamKill], 1);
    EXPECT_EQ(achievements[Achievement::KillWithWeapons], 0);

    Kart* mined = Player("Mined", Marvane::Enumerators::KartId::SportKart1);
    // Damage quests count points and not hits: the 30 taken by the mined kart are added as 30.
    // quests and achievements are references into the killer's record, so they show this later
    // change.
    Hit(mined, killer, 30, DamageReasonId::WeaponFromAnotherKart, Marvane::PowerupType::DonutMinesDispenser);
    EXPECT_EQ(quests[Quest::DamageMine], 30);
    EXPECT_EQ(achievements[Achievement::DamageMine], 30);
    // The mode is put back at the end, like in the test of the kart that kills itself, so the
    // server role ends with the test.
    network->SetModeId(Marvane::MultiplayerModeId::Unknown);
}

}  // namespace
}  // namespace MarvaneTest
