/*
 * Opens the defeat dialog inside a running solo match and checks its effect on what surrounds it:
 * the spectate button, the listener's volume, the music and the HUD's canvas group. Both tests
 * start the match, mark the own player defeated in the registry and register the progression views
 * before they open the dialog. After that they act on the match or on the screen and read the
 * outcome from the engine and sound objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/dialogs/DialogManager.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "karts/ControlWidgets.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/MatchControls.h"
#include "match/GameplayManager.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/RaceDialogStates.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "progression/ProgressionViews.h"
#include "progression/RaceResultsDefeatDialogContext.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::Contexts::RaceResultsDefeatDialogContext;

// The lives match with the own player out of lives and its defeat screen open during the match.
class DefeatScreenMatchTest : public LivesMatchFixture {
protected:
    bool UsesSound() const override { return true; }
};

TEST_F(DefeatScreenMatchTest, TheSpectateButtonShowsWhileSomeoneCanBeWatchedAndTheLastDeathBringsTheRaceEndMusic) {
    StartSolo();
    // A failed ASSERT inside StartSolo returns only from StartSolo, so the test has to stop itself
    // before it touches solo.
    if (HasFatalFailure()) return;
    ASSERT_NE(solo->sound, nullptr);
    solo->Registry().MyPlayer()->Data().PlayerStatistics.isDefeated = true;
    std::vector<TarnwellKartPhysics::Kart*> bots;
    for (const auto& ref : solo->karts.Karts())
        if (ref && ref->IsBot && ref->Player != nullptr) bots.push_back(ref.Get());
    // Two bots are the least this can work with: bots.size() - 2 is unsigned below and would wrap
    // with a single one.
    ASSERT_GT(bots.size(), 1u);
    Marvane::Contexts::ProgressionViews::RegisterAll();
    auto state = std::make_shared<Marvane::Dialogs::RaceResultsDialogState>(Marvane::LeaderboardsItemModel{},
                                                                            std::vector<Marvane::LeaderboardsItemModel>{},
                                                                            false, true);
    // The cast gives null both when nothing opened and when another kind of dialog did, so one
    // assert covers both.
    auto* screen = dynamic_cast<RaceResultsDefeatDialogContext*>(
        dialogs->Open(Marvane::Dialogs::DialogTypeId::RaceResultsDefeatDialog, state));
    ASSERT_NE(screen, nullptr);
    // Looks the button up afresh on each call, so Pump can poll it while the match runs on.
    auto spectateShown = [&] { return screen->_spectateButton != nullptr && screen->_spectateButton->activeSelf(); };
    EXPECT_TRUE(spectateShown());
    EXPECT_EQ(Engine::AudioListener::Volume(), 0.0f) << "muted while the others can be watched";

    // Each bot on its last life: its death is its defeat, which the death controller announces.
    // All but two go; the two are still there to watch.
    for (auto* bot : bots) bot->Player->Data().PlayerStatistics.deathCount = 100;
    // With five bots this kills indices 0 to 2 and leaves 3 and 4. Adding to i instead of
    // subtracting from the size avoids unsigned wrap.
    for (std::size_t i = 0; i + 2 < bots.size(); ++i) Kill(bots[i]);
    // A condition that is never true makes Pump run its whole time, so a late change to the button
    // or volume would show.
    Pump([] { return false; }, 2.0);
    ASSERT_TRUE(solo->gameplay.RoundStarted());
    EXPECT_TRUE(spectateShown()) << "two opponents left to watch";
    EXPECT_EQ(Engine::AudioListener::Volume(), 0.0f);
    // The last opponent: the one left wins, and there is nobody to watch any more.
    Kill(bots[bots.size() - 2]);
    Pump([&] { return !spectateShown(); }, 3.0);
    EXPECT_FALSE(spectateShown());
    ASSERT_NE(solo->sound->CurrentMusic(), nullptr);
    EXPECT_EQ(solo->sound->CurrentMusic()->SoundType(), Marvane::SoundType::RaceEndBackground);
}

TEST_F(DefeatScreenMatchTest, TheScreenHidesTheHudAndSpectatingShowsItAgain) {
    StartSolo();
    if (HasFatalFailure()) return;
    const TarnwellKartPhysics::MatchControls controls = TarnwellKartPhysics::MatchControls::Build();
    auto* hud = TarnwellKartPhysics::HUDDialogContext::Build(controls.joystickScheme->brakeBtn.Get(), controls.driftButton);
    auto* group = hud->GetComponent<Engine::UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    solo->Registry().MyPlayer()->Data().PlayerStatistics.isDefeated = true;
    Marvane::Contexts::ProgressionViews::RegisterAll();
    auto state = std::make_shared<Marvane::Dialogs::RaceResultsDialogState>(Marvane::LeaderboardsItemModel{},
                                                                            std::vector<Marvane::LeaderboardsItemModel>{},
                                                                            false, true);
    auto* screen = dynamic_cast<RaceResultsDefeatDialogContext*>(
        dialogs->Open(Marvane::Dialogs::DialogTypeId::RaceResultsDefeatDialog, state));
    ASSERT_NE(screen, nullptr);
    // The HUD is hidden through its group's alpha, so the pointer fetched before the dialog opened
    // still serves.
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts) << "the hidden HUD takes no touches";

    screen->OnSpectateButtonClick();
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
}

}  // namespace
}  // namespace MarvaneTest
