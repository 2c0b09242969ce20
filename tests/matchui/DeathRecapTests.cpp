/*
 * Checks what a player sees and can do after a death: the recap popup, the game over popup,
 * spectating and the objective panel. The first tests fill single widgets by hand, while the rest
 * run a solo lives match against bots. There a kill leads to the recap, and continuing from it
 * leads to a respawn, the game over popup or the end of the round, depending on the lives and
 * opponents left. Tests steer that choice by writing deathCount and isDefeated into the live
 * player statistics, then pump simulated time until the expected state appears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/staticdata/DeathRecapSettings.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/KartKillProcessor.h"
#include "match/SpectatorModeController.h"
#include "match/WZStationsController.h"
#include "matchui/DeathRecapDialogContext.h"
#include "matchui/DeathRecapKartItem.h"
#include "matchui/DeathRecapKillEvent.h"
#include "matchui/GameOverDialogContext.h"
#include "matchui/ObjectivePanel.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::DeathRecapDialogContext;
using Marvane::GameOverDialogContext;
using Marvane::PowerupType;
using Marvane::SpectatorModeController;
using Marvane::Dialogs::DialogTypeId;
using TarnwellKartPhysics::Kart;

// A missing image and an image without a sprite both give an empty name, so a comparison fails
// normally instead of crashing.
std::string SpriteName(const Engine::UI::Image* image) {
    return image != nullptr && image->sprite ? image->sprite->name : std::string();
}

// SodaLauncher is listed twice, first with a null sprite, so Get must pass over that entry and
// return "soda". IceCannon and None are not listed and fall back to "grill". Only the empty list
// gives null.
TEST(DeathRecapSettings, AWeaponWithoutItsOwnIconShowsTheFirstAndAnEmptyListNone) {
    Model::StaticDatas::DeathRecapSettings settings;
    EXPECT_EQ(settings.Get(PowerupType::SodaLauncher), nullptr);
    settings.icons = {{PowerupType::RollerGrillArtillery, Engine::UI::MakeSprite("grill")},
                      {PowerupType::SodaLauncher, nullptr},
                      {PowerupType::SodaLauncher, Engine::UI::MakeSprite("soda")}};
    struct Case {
        PowerupType weapon;
        const char* icon;
    };
    const Case cases[] = {
        {PowerupType::RollerGrillArtillery, "grill"},
        {PowerupType::SodaLauncher, "soda"},  // the first item with an icon
        {PowerupType::IceCannon, "grill"},
        {PowerupType::None, "grill"},
    };
    for (const Case& c : cases) EXPECT_EQ(settings.Get(c.weapon)->name, c.icon) << static_cast<int>(c.weapon);
}

class DeathRecapKillEventTest : public EngineFixture {};

// Null parameters and parameters without events are separate paths with their own log lines. In
// the second path the names still become "Unknown" for the null karts, while the event text keeps
// what it had.
TEST_F(DeathRecapKillEventTest, AKillWithoutEventsOrWithoutDataLeavesTheLineAndSaysSo) {
    auto* line = MakeObject("KillEvent")->AddComponent<Marvane::DeathRecapKillEvent>();
    line->_killer = MakeObject("Killer")->AddComponent<Engine::UI::Text>();
    line->_victim = MakeObject("Victim")->AddComponent<Engine::UI::Text>();
    line->_eventName = MakeObject("Event")->AddComponent<Engine::UI::Text>();
    line->_eventName->SetText("as authored");
    line->Init(nullptr);
    EXPECT_TRUE(logs->Contains("KartKillEventsParam is null"));
    Marvane::KartKillEventsParam empty({}, Marvane::DamageReasonId::OutOfZone, nullptr, nullptr);
    line->Init(&empty);
    EXPECT_EQ(line->_killer->text, "Unknown");
    EXPECT_EQ(line->_victim->text, "Unknown");
    EXPECT_EQ(line->_eventName->text, "as authored");
    EXPECT_TRUE(logs->Contains("Death Recap Kill events count == 0"));
}

class DeathRecapKartItemTest : public EngineFixture {};

TEST_F(DeathRecapKartItemTest, ASkinTheKartDoesNotHaveShowsTheKartsFirstSkinInsteadOfTheLastCardsPicture) {
    const Marvane::StaticDatas::Karts::KartStaticData* record = nullptr;
    // Searches the static data for the first available kart with two or more skins instead of
    // naming one, so the test does not depend on a certain kart staying in the data.
    for (const auto& kart : Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection())
        if (record == nullptr && kart.availableInGame && kart.skins.size() >= 2) record = &kart;
    ASSERT_NE(record, nullptr);
    auto* card = MakeObject("Card")->AddComponent<Marvane::DeathRecapKartItem>();
    card->_kartIcon = MakeObject("Icon")->AddComponent<Engine::UI::Image>();
    card->_playerName = MakeObject("Name")->AddComponent<Engine::UI::Text>();
    const std::string first = record->skins.front().sprite ? record->skins.front().sprite->name : std::string();
    const std::string second = record->skins[1].sprite ? record->skins[1].sprite->name : std::string();
    // With equal pictures the cases below could not tell a fallback from a picture left over from
    // the previous card.
    ASSERT_NE(first, second);
    struct Case {
        const char* name;
        int skin;
        std::string icon;
    };
    // In order: each unknown skin follows a card that showed another picture.
    const Case cases[] = {
        {"its second skin", record->skins[1].id, second},
        {"a skin no kart has", 9999, first},
        {"its second skin again", record->skins[1].id, second},
        {"no attach token", -1, first},
    };
    // The same card object is reused on purpose. Skin 9999 comes right after the second skin was
    // shown, so an Init that left the icon alone would still show the second picture and fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card->Init(record->id, c.skin, "Rival", {});
        EXPECT_EQ(SpriteName(card->_kartIcon), c.icon);
        EXPECT_EQ(card->_playerName->text, "Rival");
    }
}

// The lives match with a spectator and the popups; the own player's card, counts and popups.
class DeathRecapTest : public LivesMatchFixture {
protected:
    // Gives null when no popup is open or when the last one is of another type, which lets tests
    // pump until the recap is on top.
    DeathRecapDialogContext* Recap() const {
        return dynamic_cast<DeathRecapDialogContext*>(popups->GetLast());
    }
    GameOverDialogContext* GameOver() const { return dynamic_cast<GameOverDialogContext*>(popups->GetLast()); }
    // Returns a count rather than a flag, so a popup opened twice shows up as 2.
    int Open(DialogTypeId type) const {
        int count = 0;
        for (DialogTypeId open : popups->GetDialoguesChain()) count += open == type;
        return count;
    }
    SpectatorModeController* spectator() { return solo->gameplay.SpectatorModeController(); }
    // Returns a reference into the player's live data; what a test writes through it is what the
    // match reads.
    Marvane::PlayerStatistics& Mine() { return solo->karts.MyKart()->Player->Data().PlayerStatistics; }
    // Leaves out empty references and karts without a player, so callers can use Player on each
    // result without a check.
    std::vector<Kart*> Bots() {
        std::vector<Kart*> bots;
        for (const auto& ref : solo->karts.Karts())
            if (ref && ref->IsBot && ref->Player != nullptr) bots.push_back(ref.Get());
        return bots;
    }
    // The condition never holds, so Pump has no reason to stop before the given time is over.
    void Wait(double seconds) { Pump([] { return false; }, seconds); }
};

TEST_F(DeathRecapTest, AnOwnDeathByAWeaponShowsTheKillerTheHitAndCountsDownToTheRespawnAtTheStation) {
    StartSolo();
    // A fatal assertion inside StartSolo returns only from that helper. Without this check the
    // test would go on with a match that may not have started.
    if (HasFatalFailure()) return;
    Kart* mine = solo->karts.MyKart();
    Kart* bot = FirstBot();
    Kill(mine, bot);
    // The kill as the host's kill classification tells it to the victim's statistics.
    Marvane::DamageParameters fatal(5000, Marvane::DamageReason(Marvane::DamageReasonId::WeaponFromAnotherKart));
    fatal.DamageDealer = bot;
    // Set after Kill, so this value replaces whatever the kill stored, and before the recap opens,
    // as the recap is filled from it. Kill comes before FirstBlood because the line is expected to
    // show the last event.
    mine->Statistics.LastDeathInfo = Marvane::KartKillEventsParam(
        {Marvane::KillEventTypeId::Kill, Marvane::KillEventTypeId::FirstBlood}, fatal, mine);
    // Brackets the opening delay: no recap after 0.9 s, and one within the next 0.1 s.
    Wait(0.9);
    EXPECT_EQ(Open(DialogTypeId::DeathRecapDialog), 0);
    ASSERT_TRUE(Pump([&] { return Open(DialogTypeId::DeathRecapDialog) == 1; }, 0.1));
    DeathRecapDialogContext* recap = Recap();
    ASSERT_NE(recap, nullptr);
    EXPECT_EQ(recap->KillerKart(), bot);
    EXPECT_EQ(recap->_killer->_playerName->text, bot->KartName());
    EXPECT_EQ(recap->_victim->_playerName->text, mine->KartName());
    EXPECT_EQ(SpriteName(recap->_weapon), "deathrecap_weapon_SodaLauncher");
    // The expected hit is the kart's maximum health, not the 5000 given in the damage parameters.
    EXPECT_EQ(recap->_damageReceived.front()->text, std::to_string(mine->Health->MaxValue()));
    EXPECT_EQ(recap->_killEvent->_killer->text, bot->KartName());
    EXPECT_EQ(recap->_killEvent->_victim->text, mine->KartName());
    EXPECT_EQ(recap->_killEvent->_eventName->text,
              Marvane::ServiceLocator::Get<Marvane::LocalizationManager>()->GetTranslation(
                  Marvane::KillEventTypeId::FirstBlood))
        << "the last event of the kill";
    EXPECT_EQ(SpriteName(recap->_killEvent->_icon), "notification_FirstBlood") << "the HUD settings' icon of that event";
    EXPECT_TRUE(recap->_mainInfo->activeSelf());
    EXPECT_FALSE(recap->_alternativeInfo->activeSelf());

    const std::string label = recap->_tapToContinue.front()->text;
    // The size is unsigned, so a label shorter than five characters would wrap around in the
    // subtraction below.
    ASSERT_GE(label.size(), 5u);
    EXPECT_EQ(label.substr(label.size() - 5), " (10)");
    // After 9.3 of the 10 seconds the label reads 1, so it counts a started second as a whole one.
    // The recap must then close within 0.8 s, which covers the 10 second mark.
    Wait(9.3);
    ASSERT_EQ(Open(DialogTypeId::DeathRecapDialog), 1);
    const std::string later = recap->_tapToContinue.front()->text;
    EXPECT_EQ(later.substr(later.size() - 4), " (1)");
    EXPECT_EQ(stations()->EnteredStation(), nullptr);
    ASSERT_TRUE(Pump([&] { return Open(DialogTypeId::DeathRecapDialog) == 0; }, 0.8));
    EXPECT_EQ(stations()->EnteredStation(), station) << "the station's respawn stay";
    EXPECT_LT(DistanceToExit(mine), 1.0f);
}

TEST_F(DeathRecapTest, ADeathInTheZoneShowsTheCauseAndAnEarlyTapContinuesOnce) {
    StartSolo();
    if (HasFatalFailure()) return;
    int revives = 0;
    lives()->OnRevive.Subscribe([&](Kart*) { ++revives; });
    // Killed without a killer, so the recap has no opponent to show and swaps the main block for
    // the alternative one.
    Kill(solo->karts.MyKart());
    ASSERT_TRUE(Pump([&] { return Recap() != nullptr; }, 1.0));
    DeathRecapDialogContext* recap = Recap();
    EXPECT_FALSE(recap->_mainInfo->activeSelf());
    EXPECT_TRUE(recap->_alternativeInfo->activeSelf());
    EXPECT_EQ(SpriteName(recap->_damageSource), "deathrecap_reason_OutOfZone");
    Wait(2.0);
    recap->ContinueHandler();
    // The second tap must do nothing, hence one revive and not two.
    recap->ContinueHandler();
    EXPECT_EQ(revives, 1);
    // Together with the 2 s before the tap this makes 11 s, past the 10 second countdown. A
    // countdown still running would have raised revives to 2.
    Wait(9.0);
    EXPECT_EQ(revives, 1) << "the countdown went with the recap";
    EXPECT_EQ(Open(DialogTypeId::DeathRecapDialog), 0);
}

TEST_F(DeathRecapTest, TheLastDeathSpectatesTheKillerAtOnceAndContinueOpensTheGameOverPopup) {
    StartSolo();
    if (HasFatalFailure()) return;
    Kart* bot = FirstBot();
    // With two deaths already counted, the next one is the third and defeats the player, as the
    // isDefeated check after Kill confirms.
    Mine().deathCount = 2;
    Kill(solo->karts.MyKart(), bot);
    EXPECT_TRUE(Mine().isDefeated);
    ASSERT_TRUE(Pump([&] { return Recap() != nullptr; }, 1.0));
    // Spectating is already on while the recap is still open; it does not wait for the continue
    // tap.
    EXPECT_TRUE(spectator()->IsSpectator);
    ASSERT_NE(spectator()->Target(), nullptr);
    EXPECT_EQ(spectator()->Target(), bot->Player) << "the killer";
    EXPECT_TRUE(solo->karts.MyKart()->Player->IsSpectator);
    Recap()->ContinueHandler();
    Frame(kStep);
    EXPECT_EQ(Open(DialogTypeId::DeathRecapDialog), 0);
    ASSERT_EQ(Open(DialogTypeId::GameOverDialog), 1);
    GameOverDialogContext* over = GameOver();
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->IsCountingDown()) << "19 opponents are still in";
    EXPECT_TRUE(over->_spectateButton->activeSelf());
    // A defeated player with opponents left does not end the round; the popup only offers to
    // watch.
    EXPECT_TRUE(solo->gameplay.RoundStarted());
    over->OnSpectateClick();
    Frame(kStep);
    EXPECT_EQ(Open(DialogTypeId::GameOverDialog), 0);
    EXPECT_TRUE(spectator()->IsSpectator);
}

TEST_F(DeathRecapTest, TheGameOverPopupLeavesByItselfFiveSecondsLaterWhenOneUndefeatedPlayerIsLeft) {
    StartSolo();
    if (HasFatalFailure()) return;
    // Everyone is marked defeated and then the first bot is put back, which leaves exactly one
    // undefeated player whatever the number of bots.
    for (Kart* bot : Bots()) bot->Player->Data().PlayerStatistics.isDefeated = true;
    Mine().isDefeated = true;
    Bots().front()->Player->Data().PlayerStatistics.isDefeated = false;
    // The popup's exit is this player's own finish even where the server's would be refused.
    solo->gameplay.IgnoreRoundFinishedServerEvent(true);
    ASSERT_NE(popups->Open(DialogTypeId::GameOverDialog), nullptr);
    GameOverDialogContext* over = GameOver();
    EXPECT_TRUE(over->IsCountingDown());
    EXPECT_FALSE(over->_spectateButton->activeSelf());
    std::vector<std::string> shown;
    for (int second = 0; second < 5; ++second) {
        // The text is read before each wait, so the five samples belong to 0, 1, 2, 3 and 4
        // seconds after opening.
        shown.push_back(over->_exitCountdownText->text);
        Wait(1.0);
    }
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        // Sample 0 must end in " (5)" and sample 4 in " (1)".
        const std::string tail = " (" + std::to_string(5 - n) + ")";
        ASSERT_GE(shown[static_cast<std::size_t>(n)].size(), tail.size());
        EXPECT_EQ(shown[static_cast<std::size_t>(n)].substr(shown[static_cast<std::size_t>(n)].size() - tail.size()), tail);
    }
    // The loop above has used up the five seconds, so the exit is due within this short rest.
    ASSERT_TRUE(Pump([&] { return !solo->gameplay.RoundStarted(); }, 0.2));
    // The ignore flag set before the popup opened is cleared again by the exit, and the finish
    // does not count as the server's.
    EXPECT_FALSE(solo->gameplay.IgnoreServerRoundFinishEvent());
    EXPECT_FALSE(solo->gameplay.RoundFinishedByServer());
}

TEST_F(DeathRecapTest, AGameOverPopupClosedBeforeItsCountdownEndsNeverExits) {
    StartSolo();
    if (HasFatalFailure()) return;
    // The own player is not marked here, so the one undefeated player that starts the countdown is
    // this one.
    for (Kart* bot : Bots()) bot->Player->Data().PlayerStatistics.isDefeated = true;
    ASSERT_NE(popups->Open(DialogTypeId::GameOverDialog), nullptr);
    ASSERT_TRUE(GameOver()->IsCountingDown());
    Wait(2.0);
    popups->CloseSpecificDialog(DialogTypeId::GameOverDialog);
    // Six seconds after opening, one more than the countdown lasts, the round must still be
    // running.
    Wait(4.0);
    EXPECT_TRUE(solo->gameplay.RoundStarted());
}

TEST_F(DeathRecapTest, ContinueWhenDefeatedWithNobodyLeftFinishesTheMatch) {
    StartSolo();
    if (HasFatalFailure()) return;
    Mine().deathCount = 2;
    Kill(solo->karts.MyKart());
    ASSERT_TRUE(Pump([&] { return Recap() != nullptr; }, 1.0));
    // The bots drop out only after the recap has opened, so the result depends on what
    // ContinueHandler finds at the tap and not on the state at the death.
    for (Kart* bot : Bots()) bot->Player->Data().PlayerStatistics.isDefeated = true;
    Recap()->ContinueHandler();
    EXPECT_FALSE(solo->gameplay.RoundStarted());
    EXPECT_FALSE(solo->gameplay.RoundFinishedByServer());
}

// ---- Spectating -----------------------------------------------------------------------------------

TEST_F(DeathRecapTest, SpectatingCyclesTheOpponentsWithWrapAroundAndPassesOverAnAbsentKiller) {
    StartSolo();
    if (HasFatalFailure()) return;
    Mine().isDefeated = true;
    const std::vector<Marvane::MatchPlayerBehaviour*> players = spectator()->GetPlayers();
    ASSERT_EQ(players.size(), 19u);
    std::vector<Kart*> changed;
    // Collects each change, so the test can check that the four calls below raise one event
    // apiece, and that the last one carries the kart of the current target.
    spectator()->OnKartChanged.Subscribe([&](Kart* kart) { changed.push_back(kart); });

    spectator()->Spectate(nullptr);
    EXPECT_EQ(spectator()->Target(), players.front());
    spectator()->Previous();
    EXPECT_EQ(spectator()->Target(), players.back()) << "previous from the first";
    spectator()->Next();
    EXPECT_EQ(spectator()->Target(), players.front()) << "next from the last";
    spectator()->Next();
    EXPECT_EQ(spectator()->Target(), players[1]);
    EXPECT_EQ(changed.size(), 4u);
    ASSERT_EQ(changed.back(), players[1]->CurrentKart());

    spectator()->Spectate(players[5]->CurrentKart());
    EXPECT_EQ(spectator()->Target(), players[5]) << "the killer";
    // An inactive kart object takes its player out of the candidates. The view was on players[5]
    // and must go to the last player, neither staying there nor starting again at the first.
    players[7]->CurrentKart()->gameObject()->SetActive(false);
    spectator()->Spectate(players[7]->CurrentKart());
    EXPECT_EQ(spectator()->Target(), players.back()) << "a killer out of the list";
    players[7]->CurrentKart()->gameObject()->SetActive(true);
}

TEST_F(DeathRecapTest, TheWatchedKartsDeathMovesTheViewOnAfterTheTransitionAndItsReviveResumesAWait) {
    StartSolo();
    if (HasFatalFailure()) return;
    Mine().isDefeated = true;
    std::vector<Kart*> bots = Bots();
    // The loop starts at 1 so that only the first bot stays in, which makes it the only one that
    // can be watched.
    for (std::size_t i = 1; i < bots.size(); ++i) bots[i]->Player->Data().PlayerStatistics.isDefeated = true;
    Marvane::MatchPlayerBehaviour* last = bots.front()->Player;
    spectator()->Spectate(nullptr);
    ASSERT_EQ(spectator()->Target(), last);

    Kill(bots.front());
    EXPECT_TRUE(spectator()->IsWaitingForKart()) << "nobody else can be watched";
    // The revive gives the player a different kart object, so the test waits for CurrentKart to
    // change and from here on compares players instead of karts.
    ASSERT_TRUE(Pump([&] { return last->CurrentKart() != nullptr && last->CurrentKart() != bots.front(); }, 1.5));
    ASSERT_TRUE(Pump([&] { return !spectator()->IsWaitingForKart(); }, 1.0));
    EXPECT_EQ(spectator()->Target(), last);
    EXPECT_TRUE(spectator()->IsSpectator);

    bots[1]->Player->Data().PlayerStatistics.isDefeated = false;
    Marvane::MatchPlayerBehaviour* other = bots[1]->Player;
    Wait(5.2);  // the revive's invincibility
    // Kills the kart the player has now; bots.front() still points to the one from before the
    // revive.
    Kill(last->CurrentKart());
    // Brackets the transition: the view is still on the dead kart's player after 0.7 s and must be
    // on the other one within 0.2 s more.
    Wait(0.7);
    EXPECT_EQ(spectator()->Target(), last) << "not before the transition";
    ASSERT_TRUE(Pump([&] { return spectator()->Target() == other; }, 0.2));
}

TEST_F(DeathRecapTest, SpectatingEndsTheMatchForThisPeerWhenTheLastOpponentIsOutOfLives) {
    StartSolo();
    if (HasFatalFailure()) return;
    Mine().isDefeated = true;
    std::vector<Kart*> bots = Bots();
    for (std::size_t i = 1; i < bots.size(); ++i) bots[i]->Player->Data().PlayerStatistics.isDefeated = true;
    spectator()->Spectate(nullptr);
    // Two counted deaths make the coming kill the bot's last, so no revive follows that could
    // resume the wait.
    bots.front()->Player->Data().PlayerStatistics.deathCount = 2;
    Kill(bots.front());
    ASSERT_TRUE(Pump([&] { return !solo->gameplay.RoundStarted(); }, 1.5));
    // Ending the round also ends spectating, and the finish is this peer's own, not one announced
    // by the server.
    EXPECT_FALSE(spectator()->IsSpectator);
    EXPECT_FALSE(solo->gameplay.RoundFinishedByServer());
}

// ---- The objective panel ------------------------------------------------------------------------

TEST_F(DeathRecapTest, TheObjectivePanelHidesAtTheOwnLastDeathAndShowsAgainWithSpectatingOrARevive) {
    StartSolo();
    if (HasFatalFailure()) return;
    Engine::GameObject* panel = Engine::GameObject::Create("ObjectivePanel");
    panel->AddComponent<Marvane::ObjectivePanel>();
    // Gives the new panel a frame to run before the first event is raised.
    Frame(kStep);
    Kart* mine = solo->karts.MyKart();
    // Raises the event directly without killing anyone, so only the panel's check of whose death
    // it is gets tested.
    lives()->OnDeath.Raise(FirstBot());
    EXPECT_TRUE(panel->activeSelf()) << "another kart's death is not the panel's";
    Mine().deathCount = 2;
    Kill(mine);
    EXPECT_FALSE(panel->activeSelf());
    // Spectating is started by hand, after the panel was found hidden, to bring it back.
    spectator()->Spectate(nullptr);
    EXPECT_TRUE(panel->activeSelf());
    // Hidden by hand, so the revive event alone has to show the panel again.
    panel->SetActive(false);
    lives()->OnRevive.Raise(mine);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace MarvaneTest
