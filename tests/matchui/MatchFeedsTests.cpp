/*
 * Drives a single-player match frame by frame and checks the finish count, the kill feed and the
 * battle toasts of its HUD. BeforeRoundStart builds the services and the HUD, and StartSolo then
 * waits for the round, the own kart and the toast view. Kills are not fought out but raised on the
 * own kart's OnKillRegistered event, which feeds both the kill feed and the notification manager;
 * objective starts are raised by hand too. Many expected texts and points are read from the loaded
 * localization and static data. After frames have run, Use(*solo) selects the peer again before
 * its services are used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogViews.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/Kart.h"
#include "match/DeathController.h"
#include "match/KartHealth.h"
#include "match/KartStatistics.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectivesController.h"
#include "match/SpectatorModeController.h"
#include "matchui/BattleNotificationDialogContext.h"
#include "matchui/BattleNotificationDialogState.h"
#include "matchui/BattleNotificationManager.h"
#include "matchui/FeedbackController.h"
#include "matchui/KillFeedContainer.h"
#include "matchui/KillFeedItem.h"
#include "matchui/MatchFeedsViews.h"
#include "matchui/ObjectiveCountdown.h"
#include "matchui/RaceFinishCountdown.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/engine/RectTransform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::KartKillEventsParam;
using Marvane::KillEventTypeId;
using TarnwellKartPhysics::Kart;
using UI::BattleNotification::BattleNotificationManager;
using UI::BattleNotification::BattleNotificationState;
using Context = UI::Contexts::BattleNotification::BattleNotificationDialogContext;

// Gives an empty string for a missing image as well as for one without a sprite, so a wrong icon
// fails a comparison instead of crashing the test.
std::string SpriteName(const Engine::UI::Image* image) { return image != nullptr && image->sprite ? image->sprite->name : ""; }

// A single-player lives match whose HUD has the kill feed and the countdowns, with the battle
// notifications, the signed-in player's data, the dialogs canvas and the feedback hub (its
// finish count set lasts 0.8 s) in place before the round starts; the toast view has loaded.
class MatchFeedsTest : public MatchFixture {
protected:
    // The finish count's looping sound is looked up through the peer's sound manager, so the match
    // has to be built with one.
    bool UsesSound() const override { return true; }
    // The localization table is static and one test loads the program's own into it. The reset
    // keeps later tests from inheriting those words, and it runs after the match itself has been
    // torn down.
    void TearDown() override {
        MatchFixture::TearDown();
        I18n::LocalizationSystem::ResetForTests();
    }

    void BeforeRoundStart(MatchPeer& peer) override {
        // The scene load's controllers: the objectives the finish count follows.
        peer.gameplay.InitializeControllers();
        // A root is added only when no app model exists yet, so there is no second one.
        if (Marvane::Model::AppModel::InstanceIfAny() == nullptr) MakeObject("Root")->AddComponent<TestAppRoot>();
        auto* registry = Marvane::ServiceLocator::Instance();
        localization = registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        data = MakeObject("Data")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        data->Init();
        notifications = registry->AddOwned(std::make_unique<BattleNotificationManager>());
        notifications->Init();
        Marvane::Dialogs::DialogViews::CreateDialogsCanvas();
        notifications->OnSceneChanged();

        auto* hub = MakeObject("FeedbackController")->AddComponent<Marvane::FeedbackController>();
        // The big-message set holds no effects: the tests read just its play count and its
        // duration multiplier.
        hub->RaceBigMessageFeedback = MakeObject("Big", hub->transform())->AddComponent<Feedback::EffectSet>();
        hub->RaceFinishCountdownFeedback = MakeObject("Count", hub->transform())->AddComponent<Feedback::EffectSet>();
        // This single effect gives the count set its whole length, and the count moves on at that
        // pace. Ten numbers therefore take about 8 s, not 10.
        auto* beat = MakeObject("Beat", hub->RaceFinishCountdownFeedback->transform())->AddComponent<Feedback::CameraShakeEffect>();
        beat->duration = 0.8f;
        hub->RaceFinishCountdownFeedback->effects.push_back(beat);
        bigSet = hub->RaceBigMessageFeedback;
        countSet = hub->RaceFinishCountdownFeedback;

        Engine::GameObject* hud = Engine::GameObject::Create("HUD", nullptr, true);
        hud->AddComponent<Engine::UI::Canvas>();
        // The feeds' builder does not supply this countdown. The finish-count tests hand it to the
        // ObjectivesController themselves before starting an objective.
        objectiveCountdown = MakeObject("ObjectiveCountdown", hud->transform())->AddComponent<Marvane::ObjectiveCountdown>();
        feeds = Marvane::MatchFeedsViews::Build(hud->transform());
        // Takes effect only if the test sets the flag before StartSolo. With no round running the
        // request has to stay queued, which the expectation below confirms.
        if (lastVictimBeforeRound) {
            BattleNotificationState last;
            last.KartKillEventsParam =
                KartKillEventsParam({KillEventTypeId::LastVictim}, Marvane::DamageReasonId::WeaponFromAnotherKart, nullptr, nullptr);
            notifications->Add(last);
            EXPECT_EQ(notifications->QueuedCount(), 1u) << "waiting for the round";
        }
    }

    // A failed ASSERT in here leaves only this helper, not the calling test, which is why each
    // test checks HasFatalFailure() straight afterwards.
    void StartSolo() {
        solo = &StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(19));
        Use(*solo);
        ASSERT_TRUE(Pump([&] { return solo->gameplay.RoundStarted() && solo->karts.MyKart() != nullptr; }, 5.0));
        Use(*solo);
        own = solo->karts.MyKart();
        // The view appears some time after the scene change. Waiting for it here lets the tests
        // use View() without a null check.
        ASSERT_TRUE(Pump([&] { return notifications->View() != nullptr; }, 1.0)) << "the toast view loads";
        Use(*solo);
    }
    // Lets the given time pass. The condition never holds, so Pump runs to its limit and its
    // result is of no interest.
    void Run(double seconds) {
        Pump([] { return false; }, seconds);
        Use(*solo);
    }
    // Follows the order of the peer's kart list, so with an unchanged list Bots()[0] is the same
    // kart at each call and differs from Bots()[1].
    std::vector<Kart*> Bots() {
        std::vector<Kart*> bots;
        for (const auto& ref : solo->karts.Karts())
            if (ref && ref->IsBot) bots.push_back(ref.Get());
        return bots;
    }
    // The event goes out on the own kart whoever the killer is; the listeners tell own kills from
    // others by the killer argument. No damage is done, so the victim stays alive and can be used
    // again. The effects can be read right after the call, before any frame has run.
    void RegisterKill(std::vector<KillEventTypeId> kinds, Kart* killer, Kart* victim) {
        own->Statistics.OnKillRegistered.Raise(
            KartKillEventsParam(std::move(kinds), Marvane::DamageReasonId::WeaponFromAnotherKart, killer, victim));
    }
    // Points for a single kind. A total over several kinds is put together by the caller, as with
    // Kill plus FirstBlood.
    int KillPoints(KillEventTypeId kind, Kart* victim, Kart* killer) {
        auto& process = Model::StaticDatas::StaticDataLoader::Current()->GamePlayProcess();
        return process.GetKillPoints({kind}, victim, killer, false).Total();
    }
    Context* View() { return notifications->View(); }
    // Asks for the current user at each call, so after ResetUser it changes the new player's
    // setting and not the previous one's.
    void SetShowAll(bool on) { data->CurrentUser()->SettingsDataContainer().AdditionalSettings.showAllBattleNotifications = on; }
    Marvane::MatchPlayerData& Mine() { return *solo->Registry().MyPlayerData(); }
    // Each toast begun, by its event text, in order, while `seconds` pass.
    std::vector<std::string> ToastsOver(double seconds, std::vector<double>* begins = nullptr) {
        std::vector<std::string> shown;
        // A new toast is noticed by a change in the state's address, not in its text. One that is
        // already showing at the call is therefore left out of the result.
        const void* last = View() != nullptr ? View()->State() : nullptr;
        // Begin times count from this call and are exact to about one frame step.
        const double start = Engine::Time::RealtimeSinceStartup();
        for (double t = 0; t < seconds; t += kStep) {
            Frame(kStep);
            Use(*solo);
            const void* now = View() != nullptr ? View()->State() : nullptr;
            if (now != nullptr && now != last) {
                shown.push_back(View()->_eventName->text);
                if (begins != nullptr) begins->push_back(Engine::Time::RealtimeSinceStartup() - start);
            }
            // Null is remembered too, so a toast that begins after a gap is counted even if its
            // state happens to sit at the old address.
            last = now;
        }
        return shown;
    }
    // Toasts show their event text in capitals, so translations are raised before comparing. It
    // works byte by byte, and the cast keeps bytes above 127 from reaching toupper as negative
    // values, for which its behaviour is undefined.
    std::string Upper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    // Read in BeforeRoundStart, so it has no effect once StartSolo has been called.
    bool lastVictimBeforeRound = false;
    // These pointers own nothing. They are null until BeforeRoundStart and StartSolo fill them in,
    // so a test may use them only after StartSolo has succeeded.
    MatchPeer* solo = nullptr;
    Kart* own = nullptr;
    Marvane::LocalizationManager* localization = nullptr;
    Marvane::DataManager* data = nullptr;
    BattleNotificationManager* notifications = nullptr;
    Feedback::EffectSet* bigSet = nullptr;
    Feedback::EffectSet* countSet = nullptr;
    Marvane::ObjectiveCountdown* objectiveCountdown = nullptr;
    Marvane::MatchFeedsViews::Built feeds;
};

// ---- Finish count -------------------------------------------------------------------------------

TEST_F(MatchFeedsTest, TheLastObjectivesLastTenSecondsCountOnTheCountSetsBeatWithTheSoundLooping) {
    StartSolo();
    if (HasFatalFailure()) return;
    Engine::UI::Text* number = nullptr;
    // Fetched before the loop destroys the count that refers to it, then given to each
    // replacement.
    Engine::UI::Text* word = feeds.finishCountdown->_finalMessageText;
    // An objective longer than the count starts it at 10. One of 8 s has no room for ten numbers
    // and counts from its own duration.
    const struct {
        int duration;
        int first;
    } cases[] = {{30, 10}, {8, 8}};
    Run(4.0);  // past the start count's go word
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // A count of its own per last objective: each watches one.
        Engine::Object::DestroyImmediate(feeds.finishCountdown->gameObject());
        Engine::GameObject* go = MakeObject("RaceFinishCountdown");
        number = go->AddComponent<Engine::UI::Text>();
        feeds.finishCountdown = go->AddComponent<Marvane::RaceFinishCountdown>();
        feeds.finishCountdown->_finalMessageText = word;
        Marvane::ObjectivesController* objectives = solo->gameplay.ObjectivesController();
        ASSERT_NE(objectives, nullptr);
        objectives->SetObjectiveCountdown(objectiveCountdown);
        Marvane::Objective last;
        last.duration = c.duration;
        last.isLast = true;
        // Both sets are shared by the two cases and may have played before, so only the increase
        // since this point is compared.
        const int beatsBefore = countSet->PlayCount();
        const int bigBefore = bigSet->PlayCount();
        std::vector<std::pair<std::string, double>> seen;
        std::string previous = number->text;
        const double start = Engine::Time::RealtimeSinceStartup();
        // The event goes first, so the finish count already knows this is the last objective when
        // the countdown starts running.
        objectives->OnObjectiveStarted.Raise(last);
        objectiveCountdown->StartCountdown(c.duration);
        // A number can appear during the two calls above, before any frame has run. It is recorded
        // at time zero.
        if (number->text != previous) seen.emplace_back(number->text, 0.0);
        previous = number->text;
        // Runs two seconds past the objective's end, so that a number too many would be caught and
        // the final word has time to appear.
        for (double t = 0; t < c.duration + 2.0; t += kStep) {
            Frame(kStep);
            if (number->text != previous) seen.emplace_back(number->text, Engine::Time::RealtimeSinceStartup() - start);
            previous = number->text;
            // The sound is sampled only while the first number stands, which shows that it starts
            // together with the count.
            if (!seen.empty() && seen.size() == 1) {
                Use(*solo);
                ASSERT_TRUE(feeds.finishCountdown->IsSoundPlaying());
            }
        }
        Use(*solo);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.first));
        // Each number is one less than the one before, and with as many entries as the first
        // number the last is 1: zero is not shown.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, std::to_string(c.first - static_cast<int>(i)));
            if (i > 0) {
                EXPECT_NEAR(seen[i].second - seen[i - 1].second, 0.8, 0.03) << "paced by the count set";
            }
        }
        if (c.first == 10) {
            // For the 30 s objective the first number comes at 19 s. At 0.8 s apart, the tenth
            // follows at about 26.2 s, before the objective ends.
            EXPECT_NEAR(seen[0].second, c.duration - 11.0, 0.05) << "with 11 s left";
        }
        EXPECT_EQ(countSet->PlayCount() - beatsBefore, c.first);
        EXPECT_EQ(word->text, localization->GetTranslation("gameplay_ui_finish"));
        EXPECT_EQ(bigSet->PlayCount() - bigBefore, 1);
        EXPECT_FLOAT_EQ(bigSet->DurationMultiplier, 3);
        EXPECT_FALSE(feeds.finishCountdown->IsSoundPlaying()) << "the loop stopped";
        // The word's text object lives on into the next case, where a leftover finish word would
        // satisfy the check without having been shown again.
        word->SetText("");
        number->SetText("");
    }
}

TEST_F(MatchFeedsTest, TheLastPlayersDeathMidCountStopsCountAndSoundAndNamesTheWinner) {
    StartSolo();
    if (HasFatalFailure()) return;
    Marvane::ObjectivesController* objectives = solo->gameplay.ObjectivesController();
    objectives->SetObjectiveCountdown(objectiveCountdown);
    Marvane::Objective last;
    // Five seconds is short enough for the count to begin early, so it is under way when checked a
    // second later.
    last.duration = 5;
    last.isLast = true;
    objectives->OnObjectiveStarted.Raise(last);
    objectiveCountdown->StartCountdown(5);
    Run(1.0);
    ASSERT_TRUE(feeds.finishCountdown->IsCounting());
    // Holding a shared pointer keeps the source readable after it has stopped, so Disposed can
    // still be checked once the sound manager may have let go of it.
    std::shared_ptr<Marvane::SoundSource> loop;
    for (const auto& source : solo->sound->LiveSources())
        if (source->SoundType() == Marvane::SoundType::Countdown && !source->Disposed) loop = source;
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->Parameters()->Loop);
    // Every bot defeated: the own player alone stands.
    for (Kart* bot : Bots()) bot->Player->Data().PlayerStatistics.isDefeated = true;
    // Raised by hand, as no kart has really died. The word is chosen from the isDefeated flags:
    // with one player left standing it is the winner word.
    solo->karts.DeathController()->OnLastPlayerDied.Raise();
    EXPECT_FALSE(feeds.finishCountdown->IsCounting());
    EXPECT_TRUE(loop->Disposed);
    const std::string shown = feeds.finishCountdown->_text->text;
    EXPECT_EQ(feeds.finishCountdown->_finalMessageText->text, localization->GetTranslation("gameplay_ui_winner"));
    // Five more seconds go past the objective's own end, so both a count that carries on and a
    // finish word replacing the winner word would show up.
    Run(5.0);
    EXPECT_EQ(feeds.finishCountdown->_text->text, shown) << "the count does not go on";
    EXPECT_EQ(feeds.finishCountdown->_finalMessageText->text, localization->GetTranslation("gameplay_ui_winner"));
}

TEST_F(MatchFeedsTest, WithTwoPlayersStandingTheLastPlayersDeathShowsTheFinishWord) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    // Starting at 1 leaves the first bot standing beside the own player. With two left there is no
    // single winner to name.
    for (std::size_t i = 1; i < bots.size(); ++i) bots[i]->Player->Data().PlayerStatistics.isDefeated = true;
    solo->karts.DeathController()->OnLastPlayerDied.Raise();
    EXPECT_EQ(feeds.finishCountdown->_finalMessageText->text, localization->GetTranslation("gameplay_ui_finish"));
}

// ---- Kill feed ----------------------------------------------------------------------------------

TEST_F(MatchFeedsTest, FiveQuickKillsShowThreeRowsAndTheQueuedOnesMoveInAsRowsLeave) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    // Five bots are the killers and the sixth is the victim of them all.
    ASSERT_GE(bots.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        bots[i]->SetKartName("Killer" + std::to_string(i));
        RegisterKill({KillEventTypeId::Kill}, bots[i], bots[5]);
        // The kills come at 0, 0.2, 0.4, 0.6 and 0.8 s, and after the last wait the clock stands 1
        // s past the first.
        Run(0.2);
    }
    Marvane::KillFeedContainer* feed = feeds.killFeed;
    auto rows = [&] {
        std::vector<std::string> names;
        for (const auto& ref : feed->Items())
            if (ref) names.push_back(ref->killerName->text);
        return names;
    };
    // Resting places lie 50 units apart going down, so place i is at -50 * (i + 1).
    auto y = [&](std::size_t i) { return dynamic_cast<Engine::RectTransform*>(feed->Items()[i]->transform())->anchoredPosition.y; };
    ASSERT_EQ(rows(), (std::vector<std::string>{"Killer0", "Killer1", "Killer2"})) << "oldest on top";
    EXPECT_EQ(feed->QueuedCount(), 2u);
    EXPECT_FLOAT_EQ(y(0), -50);
    EXPECT_FLOAT_EQ(y(1), -100);
    EXPECT_FLOAT_EQ(y(2), -150);

    // The first row leaves 5.3 s after it came (1 s ago), the next two 0.2 s apart: each time the
    // rows below move up one place in 0.3 s and a queued kill takes the bottom place.
    Run(5.3 - 1.0 + 0.05);
    ASSERT_EQ(rows(), (std::vector<std::string>{"Killer1", "Killer2", "Killer3"}));
    EXPECT_EQ(feed->QueuedCount(), 1u);
    // At 5.35 s the top row is 0.05 s into its move from -100 to -50, so it must lie strictly
    // between the two.
    EXPECT_GT(y(0), -100) << "moving";
    EXPECT_LT(y(0), -50);
    Run(0.7);
    // It is now 6.05 s. Killer1 and Killer2 left at about 5.5 and 5.7 s, and the last move up
    // ended at about 6.0 s. Killer3 was raised at 0.6 s and is still here, because a queued kill's
    // 5.3 s begin when it gets its row.
    ASSERT_EQ(rows(), (std::vector<std::string>{"Killer3", "Killer4"}));
    EXPECT_FLOAT_EQ(y(0), -50);
    EXPECT_FLOAT_EQ(y(1), -100);
    // The last two rows came in at about 5.3 and 5.5 s and so leave before 11 s, well inside this
    // wait.
    Run(10.0);
    EXPECT_EQ(rows(), std::vector<std::string>{}) << "all gone";
    EXPECT_EQ(feed->QueuedCount(), 0u);
}

TEST_F(MatchFeedsTest, ARowFadesInHoldsFourSecondsAndFadesOutOverOne) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    RegisterKill({KillEventTypeId::Kill}, bots[0], bots[1]);
    ASSERT_EQ(feeds.killFeed->Items().size(), 1u);
    Marvane::KillFeedItem* row = feeds.killFeed->Items()[0].Get();
    auto* group = row->GetComponent<Engine::UI::CanvasGroup>();
    auto* rect = dynamic_cast<Engine::RectTransform*>(row->transform());
    // No frame has run since the kill, so the row is still at the very start of its entry:
    // transparent and not yet in place.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -65) << "15 units above its place";
    // The checks fall at 0.32, 4.22, 4.82 and 5.42 s. Against them stand an entry of 0.3 s, a hold
    // until 4.3 s and a fade-out that ends at 5.3 s.
    Run(0.32);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -50);
    Run(3.9);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    Run(0.6);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    Run(0.6);
    // The row has left by now, so only the feed's list is asked and not the row pointers taken
    // earlier.
    EXPECT_TRUE(feeds.killFeed->Items().empty());
}

TEST_F(MatchFeedsTest, TheOwnKillsShowTheirPointsAndOtherKillsNone) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    // The kill below carries FirstBlood alone, yet the row is expected to show the points of a
    // plain Kill added to those of the first blood.
    const int firstBlood = KillPoints(KillEventTypeId::Kill, bots[0], own) + KillPoints(KillEventTypeId::FirstBlood, bots[0], own);
    RegisterKill({KillEventTypeId::FirstBlood}, own, bots[0]);
    RegisterKill({KillEventTypeId::Kill}, bots[1], bots[2]);
    ASSERT_EQ(feeds.killFeed->Items().size(), 2u);
    Marvane::KillFeedItem* mine = feeds.killFeed->Items()[0].Get();
    Marvane::KillFeedItem* other = feeds.killFeed->Items()[1].Get();
    EXPECT_TRUE(mine->trophiesAmount->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(mine->trophiesAmount->text, "+" + std::to_string(firstBlood));
    EXPECT_EQ(SpriteName(mine->icon), "killfeed_FirstBlood");
    EXPECT_FALSE(other->trophiesAmount->transform()->parent()->gameObject()->activeSelf()) << "no points block";
}

TEST_F(MatchFeedsTest, OnlyTheFirstKindOfAKillMakesARowAndOnlyWithItsOwnIcon) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    // The order within the list decides. DoubleKill stands first, so Kill adds no second row and
    // does not affect the icon.
    RegisterKill({KillEventTypeId::DoubleKill, KillEventTypeId::Kill}, bots[0], bots[1]);
    ASSERT_EQ(feeds.killFeed->Items().size(), 1u);
    EXPECT_EQ(SpriteName(feeds.killFeed->Items()[0]->icon), "killfeed_DoubleKill");
    RegisterKill({KillEventTypeId::LastVictim}, nullptr, bots[1]);
    EXPECT_EQ(feeds.killFeed->Items().size(), 1u) << "LastVictim has no kill-feed icon";

    // Without a double-kill icon nothing shows, though Kill has one.
    auto& icons = Model::StaticDatas::StaticDataLoader::Current()->hudSettingData.killFeed;
    // The icon table is shared static data and is edited in place. The copy is put back directly
    // after the raise, so the later check and other users see the full table again.
    const auto kept = icons;
    std::erase_if(icons, [](const Marvane::BattleNotificationIcon& row) { return row.killEvent == KillEventTypeId::DoubleKill; });
    RegisterKill({KillEventTypeId::DoubleKill, KillEventTypeId::Kill}, bots[0], bots[1]);
    icons = kept;
    // No time has passed, so the one row is still the first kill's. A second row would mean the
    // feed had fallen back to Kill.
    EXPECT_EQ(feeds.killFeed->Items().size(), 1u);
}

TEST_F(MatchFeedsTest, NamesAreCutToTwelveCharactersAndMarkupInThemShowsAsText) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    bots[0]->SetKartName("AVeryLongRacerName");
    // This name is exactly 12 characters long, so the cut leaves it whole and the complete tag
    // reaches the row.
    bots[1]->SetKartName("<color=red>x");
    RegisterKill({KillEventTypeId::Kill}, bots[0], bots[1]);
    Marvane::KillFeedItem* row = feeds.killFeed->Items()[0].Get();
    EXPECT_EQ(row->killerName->text, "AVeryLongRac");
    EXPECT_EQ(row->victimName->text, "<color=red>x");
    // The text field would hold the tag even if it were taken as formatting, so the plain text is
    // compared as well.
    EXPECT_EQ(row->victimName->PlainText(), "<color=red>x") << "shown as written";
}

// ---- Battle notifications -------------------------------------------------------------------

TEST_F(MatchFeedsTest, AnOwnKillOfThreeKindsShowsThreeToastsInOrderEachHeldShorterWhileAnotherWaits) {
    StartSolo();
    if (HasFatalFailure()) return;
    Kart* bot = Bots()[0];
    RegisterKill({KillEventTypeId::FirstBlood, KillEventTypeId::DoubleKill, KillEventTypeId::Shutdown}, own, bot);
    ASSERT_NE(View()->State(), nullptr) << "the first shows at once";
    EXPECT_EQ(View()->_eventName->text, Upper(localization->GetTranslation(KillEventTypeId::FirstBlood)));
    // One kill is split into a toast per kind: the first is on screen and the other two wait.
    EXPECT_EQ(notifications->QueuedCount(), 2u);
    std::vector<double> begins;
    const auto shown = ToastsOver(12.0, &begins);
    ASSERT_EQ(shown, (std::vector<std::string>{Upper(localization->GetTranslation(KillEventTypeId::DoubleKill)),
                                               Upper(localization->GetTranslation(KillEventTypeId::Shutdown))}));
    // The first toast began as the measurement did, so the second follows at 4 + 0.5 s. The second
    // also has one waiting behind it, which puts the third at 9 s.
    EXPECT_NEAR(begins[0], 4.5, 0.05) << "held 4 s while another waits, then 0.5 s of fade";
    EXPECT_NEAR(begins[1], 9.0, 0.05);
    // The last, begun at 9 s, is held 4.5 s.
    Run(1.4);
    // The measurement ended at 12 s, so it is now 13.4 s, just short of the end of the hold at 9 +
    // 4.5 = 13.5 s.
    EXPECT_TRUE(View()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(View()->_canvasGroup->alpha, 1);
    // Reaches 13.6 s, a moment into the fade.
    Run(0.2);
    EXPECT_LT(View()->_canvasGroup->alpha, 1);
    // Reaches 14.1 s. The fade ended at 14 s, and the object is then switched off rather than left
    // transparent.
    Run(0.5);
    EXPECT_FALSE(View()->gameObject()->activeSelf());
}

TEST_F(MatchFeedsTest, AnotherPlayersKillShowsOnlyWithShowAllAndThenWithBothNamesAndNoPoints) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    SetShowAll(false);
    RegisterKill({KillEventTypeId::RamKill}, bots[0], bots[1]);
    // A filtered kill is dropped, not held back. Switching show-all on later does not bring it up,
    // so the same kill is raised again below.
    EXPECT_EQ(View()->State(), nullptr);
    EXPECT_EQ(notifications->QueuedCount(), 0u);
    SetShowAll(true);
    RegisterKill({KillEventTypeId::RamKill}, bots[0], bots[1]);
    ASSERT_NE(View()->State(), nullptr);
    EXPECT_EQ(View()->_killerName->text, bots[0]->KartName().substr(0, 12));
    EXPECT_EQ(View()->_victimName->text, bots[1]->KartName().substr(0, 12));
    EXPECT_TRUE(View()->_victimName->gameObject()->activeSelf());
    EXPECT_FALSE(View()->_pointsPanel->activeSelf());
    EXPECT_EQ(SpriteName(View()->_icon), "notification_RamKill");
}

TEST_F(MatchFeedsTest, TheOwnLootBoxShowsItsPointsWithoutASign) {
    StartSolo();
    if (HasFatalFailure()) return;
    // The request goes straight to the manager without a kill event. It carries a source kart and
    // box points but no kill parameters, and that makes it a loot-box toast with no victim name.
    BattleNotificationState request;
    request.EventSource = own;
    request.BoxPoints = 300;
    notifications->Add(request);
    ASSERT_NE(View()->State(), nullptr);
    EXPECT_EQ(View()->_pointsText->text, "300");
    EXPECT_TRUE(View()->_pointsPanel->activeSelf());
    EXPECT_EQ(View()->_eventName->text, Upper(localization->GetTranslation("gameplay_trophy_gain_takes_trophy_box")));
    EXPECT_EQ(SpriteName(View()->_icon), "notification_LootBoxReward");
    EXPECT_FALSE(View()->_victimName->gameObject()->activeSelf());
}

TEST_F(MatchFeedsTest, ADefeatedPlayerGetsNothingQueuedUnlessSpectating) {
    StartSolo();
    if (HasFatalFailure()) return;
    Kart* bot = Bots()[0];
    // The flag is set on the own player's match data, and the kill itself would otherwise qualify
    // for a toast, being the own player's.
    Mine().PlayerStatistics.isDefeated = true;
    RegisterKill({KillEventTypeId::DoubleKill}, own, bot);
    EXPECT_EQ(View()->State(), nullptr);
    EXPECT_EQ(notifications->QueuedCount(), 0u);
    // The same kill is raised again with just this flag changed, so the different outcome must
    // come from spectating.
    solo->gameplay.SpectatorModeController()->IsSpectator = true;
    RegisterKill({KillEventTypeId::DoubleKill}, own, bot);
    EXPECT_NE(View()->State(), nullptr) << "a defeated spectator still gets toasts";
    solo->gameplay.SpectatorModeController()->IsSpectator = false;
    Mine().PlayerStatistics.isDefeated = false;
}

TEST_F(MatchFeedsTest, AFirstBloodHidesTheVictimAndTheNextPlainKillShowsItAgain) {
    StartSolo();
    if (HasFatalFailure()) return;
    // A shutdown names the victim as well.
    Kart* bot = Bots()[0];
    RegisterKill({KillEventTypeId::FirstBlood}, own, bot);
    EXPECT_FALSE(View()->_victimName->gameObject()->activeSelf());
    EXPECT_EQ(View()->_victimName->text, "");
    // The toast shows the points of its own kind only, unlike the kill-feed row, which adds the
    // plain Kill points to a first blood.
    EXPECT_EQ(View()->_pointsText->text, "+" + std::to_string(KillPoints(KillEventTypeId::FirstBlood, bot, own)));
    RegisterKill({KillEventTypeId::Shutdown}, own, bot);
    // With the shutdown waiting, the first toast takes 4 s of hold and 0.5 s of fade, so after 5.1
    // s the second is on screen. The check proves that the hidden name object is switched on
    // again.
    ToastsOver(5.1);
    EXPECT_TRUE(View()->_victimName->gameObject()->activeSelf());
    EXPECT_EQ(View()->_victimName->text, bot->KartName().substr(0, 12));
}

TEST_F(MatchFeedsTest, APlainKillAndTheDoubleKillAfterItShowOneToastEach) {
    // The program's table, as the boot loads it, so the toasts show the game's own words.
    I18n::LocalizationSystem::ResetForTests();
    // Loaded before StartSolo, because the fixture creates its LocalizationManager during the
    // match's set-up.
    ASSERT_TRUE(I18n::LocalizationSystem::LoadDefaultSource());
    StartSolo();
    if (HasFatalFailure()) return;
    RegisterKill({KillEventTypeId::Kill}, own, Bots()[0]);
    ASSERT_NE(View()->State(), nullptr) << "a plain kill has its toast";
    // Compared with fixed words and not with a lookup, since a lookup would agree with the toast
    // even if the table had no entry for it.
    EXPECT_EQ(View()->_eventName->text, "HAS SLAIN");
    EXPECT_EQ(SpriteName(View()->_icon), "notification_Kill");
    // Raised while the first toast is up, so it waits its turn. ToastsOver leaves out the toast
    // already showing and reports only this one, due about 4.5 s later.
    RegisterKill({KillEventTypeId::DoubleKill}, own, Bots()[1]);
    EXPECT_EQ(ToastsOver(6.0), (std::vector<std::string>{"DOUBLE KILL"}))
        << "the double kill follows the kill's toast";
}

TEST_F(MatchFeedsTest, ARequestBeforeTheRoundStartShowsOnceItStartsAndEachMatchHasOneLastVictimToast) {
    lastVictimBeforeRound = true;
    StartSolo();
    if (HasFatalFailure()) return;
    const std::string word = Upper(localization->GetTranslation(KillEventTypeId::LastVictim));
    ASSERT_NE(View()->State(), nullptr) << "asked for before the round, shown once it started";
    EXPECT_EQ(View()->_eventName->text, word);
    BattleNotificationState last;
    last.KartKillEventsParam =
        KartKillEventsParam({KillEventTypeId::LastVictim}, Marvane::DamageReasonId::WeaponFromAnotherKart, nullptr, Bots()[0]);
    // This request names a victim and the first named none, so the limit applies to the kind of
    // event and not to identical requests.
    notifications->Add(last);
    EXPECT_EQ(notifications->QueuedCount(), 0u) << "one per match";
    // Six seconds is longer than a toast's hold and fade together, so a second one would have
    // begun within it.
    EXPECT_TRUE(ToastsOver(6.0).empty());

    // The next match.
    notifications->OnRoundFinished();
    // A finished round followed by a new start lifts the limit, and the very request refused above
    // is accepted afterwards.
    notifications->OnRoundStarted();
    Run(0.1);
    ASSERT_NE(View(), nullptr);
    notifications->Add(last);
    ASSERT_NE(View()->State(), nullptr);
    EXPECT_EQ(View()->_eventName->text, word);
    EXPECT_TRUE(View()->gameObject()->activeSelf());
}

TEST_F(MatchFeedsTest, AfterSigningInAsAnotherPlayerThatPlayersShowAllSettingHolds) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots = Bots();
    SetShowAll(true);
    // The old player has show-all on and the new one gets it off. A manager still holding the old
    // player's settings would let the next kill through.
    data->ResetUser();
    SetShowAll(false);
    RegisterKill({KillEventTypeId::RamKill}, bots[0], bots[1]);
    // The comparison adds 1 if a toast is showing, so the sum is zero only when nothing is queued
    // and nothing is on screen.
    EXPECT_EQ(notifications->QueuedCount() + (View()->State() != nullptr), 0u) << "the new player's setting is off";
    data->ResetUser();
    // The opposite change, from off to on across another reset, shows that the setting is read
    // from the current player in both directions.
    SetShowAll(true);
    RegisterKill({KillEventTypeId::RamKill}, bots[0], bots[1]);
    EXPECT_NE(View()->State(), nullptr);
}

TEST_F(MatchFeedsTest, ToastsAreInvisibleWhileTheOwnKartIsDead) {
    StartSolo();
    if (HasFatalFailure()) return;
    // Waits for the kart's default status first, so that the damage below is not met by the
    // protection it spawns with.
    ASSERT_TRUE(Pump([&] { return own->VehicleStatus.IsDefault(); }, 8.0)) << "the spawn protection over";
    Use(*solo);
    RegisterKill({KillEventTypeId::DoubleKill}, own, Bots()[0]);
    EXPECT_FLOAT_EQ(View()->_canvasGroup->alpha, 1);
    // Its last life: the lives mode's death reaches the toast at once.
    Marvane::DamageParameters fatal(100000, Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
    // Real damage is used here instead of a raised event, since the hiding has to follow from the
    // kart's own death.
    own->Health->TakeDamage(fatal);
    ASSERT_FALSE(own->Health->IsAlive());
    // The toast is hidden, not ended: its object stays active and only the alpha drops to zero,
    // without a frame in between.
    EXPECT_TRUE(View()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(View()->_canvasGroup->alpha, 0);
}

}  // namespace
}  // namespace MarvaneTest
