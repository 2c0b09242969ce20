/*
 * Runs a solo match in the lives mode and checks what a death leads to for a bot, for the player's
 * own kart and for the match as a whole. The tests kill karts through the fixture, then advance
 * the match with Pump, which either waits for a condition within a time limit or, given one that
 * is never true, lets the whole time pass. Results are read from the player's statistics, the
 * station controller, the popups and the round flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/model/User.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "matchui/DeathRecapDialogContext.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/WZStationKart.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::DeathControllerImmortal;
using Marvane::Enumerators::KartId;
using TarnwellKartPhysics::Kart;

// Adds nothing to the fixture: the separate type gives these tests their own suite name, and
// station, solo, popups, lives() and stations() are inherited.
class LivesMatchTest : public LivesMatchFixture {};

TEST_F(LivesMatchTest, ABotRevivesWithThreeLivesInANewKartAtTheStationAndTakesAStationWeapon) {
    StartSolo();
    // A fatal assertion inside a helper ends only that helper, so the test has to stop itself
    // before it uses a match that never started.
    if (HasFatalFailure()) return;
    Kart* bot = FirstBot();
    ASSERT_NE(bot, nullptr);
    Marvane::MatchPlayerBehaviour* player = bot->Player;
    ASSERT_EQ(bot->Weapon->Type, Marvane::PowerupType::None);
    // The Ref reads null once the kart is destroyed, which a raw pointer could not show; the bot
    // pointer must not be used after that.
    Engine::Ref<Kart> old(bot);
    Kill(bot);
    // The statistics belong to the player, not the kart, so this reference still reads the count
    // after the kart has been replaced.
    const auto& statistics = player->Data().PlayerStatistics;
    EXPECT_EQ(statistics.deathCount, 1);
    EXPECT_EQ(statistics.maxDeathCount, 3);
    EXPECT_FALSE(statistics.isDefeated);

    Pump([] { return false; }, 0.9);
    EXPECT_NE(old.Get(), nullptr) << "not before the fade";
    // With the 0.9 seconds already passed, the old kart has to disappear between about 0.9 and 1.1
    // seconds after the kill.
    ASSERT_TRUE(Pump([&] { return old.Get() == nullptr; }, 0.2));
    Kart* revived = player->CurrentKart();
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->Player, player);
    EXPECT_TRUE(revived->Health->IsAlive());
    EXPECT_TRUE(revived->VehicleStatus.Invincible);
    EXPECT_TRUE(revived->VehicleStatus.CanMove);
    EXPECT_LT(DistanceToExit(revived), 1.0f);
    EXPECT_TRUE(Pump([&] { return revived->Weapon->Type != Marvane::PowerupType::None; }, 0.2));
    const Marvane::PowerupType weapon = revived->Weapon->Type;
    EXPECT_TRUE(Marvane::IsWeaponPowerup(static_cast<int>(weapon)));
    bool cooling = false;
    // Which slot the bot picks is left open, so a cooldown on any one of them is enough.
    for (const auto& slot : station->wzStationSlots) cooling = cooling || slot->CooldownTime() > 0;
    EXPECT_TRUE(cooling) << "the bot used the station's slot";
    EXPECT_EQ(statistics.deathCount, 1);
}

TEST_F(LivesMatchTest, TheOwnDeathKeepsItsFatalHitAndTheReviveEntersTheClosestStationAsTheRespawnScreen) {
    StartSolo();
    if (HasFatalFailure()) return;
    Kart* mine = solo->karts.MyKart();
    Kart* bot = FirstBot();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(bot, nullptr);
    Kill(mine, bot);
    auto& statistics = mine->Player->Data().PlayerStatistics;
    EXPECT_EQ(statistics.maxDeathCount, 3);
    EXPECT_EQ(statistics.deathCount, 1);
    // The kart's id is listed as used at the death itself, before any revive.
    EXPECT_EQ(lives()->UsedKarts, std::vector<KartId>{mine->KartId});
    auto info = lives()->MyDeathInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->DamageDealer, bot);
    EXPECT_EQ(info->ReceivedDamage, mine->Health->MaxValue());
    EXPECT_EQ(info->ProjectyleType, Marvane::PowerupType::SodaLauncher);

    // Longer than the 1.1 seconds in which a bot is replaced, so a kart revived on the same timer
    // would show up here.
    Pump([] { return false; }, 1.5);
    EXPECT_FALSE(mine->VehicleStatus.CanMove) << "the own kart waits for the recap's continue";
    EXPECT_EQ(stations()->EnteredStation(), nullptr);
    lives()->Revive(mine);
    EXPECT_EQ(stations()->CurrentStation(), station);
    EXPECT_EQ(stations()->EnteredStation(), station) << "the respawn screen is the station's stay";
    EXPECT_TRUE(stations()->IsDialogOpen());
    EXPECT_TRUE(mine->VehicleStatus.Invincible);
    EXPECT_LT(DistanceToExit(mine), 1.0f);
    EXPECT_FALSE(statistics.isDefeated);
}

TEST_F(LivesMatchTest, EachRespawnScreenOffersAndTakesAFavouriteThatHasNotDiedYet) {
    StartSolo();
    if (HasFatalFailure()) return;
    Marvane::DataManager* data = Marvane::ServiceLocator::Get<Marvane::DataManager>();
    data->CurrentUser()->NumberOfStationKartSlots = 3;
    const std::vector<KartId> favourites{KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1};
    std::vector<KartId> taken;
    // Two deaths out of three lives leave the player undefeated; a third would end the respawns.
    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        Kart* mine = solo->karts.MyKart();
        ASSERT_NE(mine, nullptr);
        // The kart taken in the previous round may still be invincible, and the next kill has to
        // find it vulnerable.
        ASSERT_TRUE(Pump([&] { return !mine->VehicleStatus.Invincible; }, 8.0)) << "the last revive's protection";
        // The id is copied now because the kart is replaced before the round of the loop ends.
        const KartId died = mine->KartId;
        Kill(mine, FirstBot());
        ASSERT_EQ(mine->Player->Data().PlayerStatistics.deathCount, death);
        ASSERT_FALSE(mine->Player->Data().PlayerStatistics.isDefeated);
        ASSERT_TRUE(Pump([&] { return dynamic_cast<Marvane::DeathRecapDialogContext*>(popups->GetLast()) != nullptr; }, 1.0));
        dynamic_cast<Marvane::DeathRecapDialogContext*>(popups->GetLast())->ContinueHandler();

        Marvane::WZStationDialogContext* dialog = stations()->Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsRespawning());
        Marvane::WZStationKart* chosen = nullptr;
        for (Marvane::WZStationKart* card : dialog->Karts()) {
            const bool used = std::find(lives()->UsedKarts.begin(), lives()->UsedKarts.end(), card->Id) !=
                              lives()->UsedKarts.end();
            // Checked both ways: a used kart must be disabled, and an unused one must stay
            // selectable.
            EXPECT_EQ(card->IsDisabled, used) << static_cast<int>(card->Id);
            if (card->IsSelected) chosen = card;
        }
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(chosen->Id, died);
        EXPECT_NE(std::find(favourites.begin(), favourites.end(), chosen->Id), favourites.end()) << "a favourite";
        EXPECT_EQ(std::find(taken.begin(), taken.end(), chosen->Id), taken.end()) << "not one taken before";
        const KartId next = chosen->Id;
        // Going back without clicking a card takes the one already selected.
        dialog->OnBackClickHandler();
        ASSERT_TRUE(Pump([&] { return solo->karts.MyKart() != nullptr && solo->karts.MyKart()->KartId == next; }, 1.0));
        EXPECT_TRUE(solo->karts.MyKart()->Health->IsAlive());
        EXPECT_EQ(std::find(lives()->UsedKarts.begin(), lives()->UsedKarts.end(), next), lives()->UsedKarts.end())
            << "the kart taken has not died yet";
        taken.push_back(next);
    }
    // Two deaths give two entries; the third kart, now being driven, is not among them.
    EXPECT_EQ(lives()->UsedKarts.size(), 2u);
}

TEST_F(LivesMatchTest, WithEveryBotOutOfLivesTheSinglePlayerMatchEndsForTheLastPlayerStanding) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots;
    for (const auto& ref : solo->karts.Karts())
        if (ref && ref->IsBot && ref->Player != nullptr) bots.push_back(ref.Get());
    ASSERT_EQ(bots.size(), 19u);
    for (Kart* bot : bots) {
        // Starting from 2, the kill brings the count to 3 of 3, so one hit per bot is enough to
        // defeat it.
        bot->Player->Data().PlayerStatistics.deathCount = 2;
        Kill(bot);
        // The kart may already have lost its player by now, which is accepted as well.
        EXPECT_TRUE(bot->Player == nullptr || bot->Player->Data().PlayerStatistics.isDefeated);
    }
    EXPECT_TRUE(solo->gameplay.RoundStarted()) << "until the kill animations end";
    ASSERT_TRUE(Pump([&] { return !solo->gameplay.RoundStarted(); }, 1.5));
    EXPECT_TRUE(solo->gameplay.RoundFinishedRecently());
    // The round ended locally: it counts as recently finished, yet not as finished by the server.
    EXPECT_FALSE(solo->gameplay.RoundFinishedByServer()) << "the game-over exit's finish, not a global one";
    EXPECT_FALSE(solo->gameplay.IgnoreServerRoundFinishEvent());
}

}  // namespace
}  // namespace MarvaneTest
