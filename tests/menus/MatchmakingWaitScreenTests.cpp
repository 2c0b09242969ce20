/*
 * Follows the matchmaking wait screen from its lock request to its end. Opening the screen sends
 * StartMatch with Start true; once that is granted it creates a search process, here a fake one,
 * whose events the test raises. Most failures then send StartMatch with Start false and close the
 * screen only when that release is answered. The helpers find these calls by their index in the
 * fake client's list, so a test can answer them late or out of order. The squad tests at the end
 * reach the same screen through the lobby's buttons.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SignInTestFixture.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "backend/model/UserKartData.h"
#include "menus/LobbyDialogContext.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/matchmaking/MatchmakingTips.h"
#include "netsession/matchmaking/MatchmakingViews.h"
#include "menus/FrameScaleAnimation.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/ui/Text.h"
#include "support/TestAppRoot.h"

namespace {

using Marvane::MatchmakingMember;
using Marvane::MatchmakingPlayerDataModel;
using Marvane::MatchmakingProcessBase;
using Marvane::MatchmakingWaitDialogContext;
using Marvane::MatchmakingWaitDialogState;
using Marvane::Dialogs::DialogTypeId;

// A search that only counts what the screen asks of it; the test raises its events.
class FakeProcess : public MatchmakingProcessBase {
public:
    int executes = 0;
    int cancels = 0;
    void Execute() override { ++executes; }
    void Cancel() override { ++cancels; }
    void SetSinglePlayer(bool value) { _isSinglePlayer = value; }
};

// One entry for each time the wait screen reports its end; a cancelled search adds none.
struct Finished {
    bool success;
    bool singlePlayer;
};

// The name also serves as the entity id. An empty roster leaves the bots unset instead of storing
// an empty text, which is how a member without a bot list is made.
MatchmakingMember Member(const std::string& name, const std::string& roster) {
    MatchmakingPlayerDataModel data;
    data.PlayerName = name;
    data.SelectedKartID = 3;
    if (!roster.empty()) data.expectedBots = roster;
    MatchmakingMember member;
    member.Entity.Id = name;
    member.Attributes = Marvane::DTO::MatchmakingPlayerAttributes{data.ToJson(), std::nullopt};
    return member;
}

// A roster of `count` bots whose karts are `kart`, skins 0..count-1.
std::string Roster(int count, int kart) {
    // Roster(2, 7), for example, lists B0 with skin 0 and B1 with skin 1, both on kart 7. The
    // rising skins let a test check the order of the bots, and the kart tells one member's roster
    // from another's.
    std::vector<Marvane::MatchmakingBotData> bots;
    for (int i = 0; i < count; ++i) {
        Marvane::MatchmakingBotData bot;
        bot.name.id = "B" + std::to_string(i);
        bot.kartId = kart;
        bot.kartSkinId = i;
        bots.push_back(bot);
    }
    return Marvane::MatchmakingHelper::Convert(bots);
}

class MatchmakingWaitScreen : public SignInTest::SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::MatchmakingViews::RegisterAll();
        auto* rootObject = Engine::GameObject::CreateInScene("AppModel", engine->Scenes().PersistentScene());
        rootObject->AddComponent<MarvaneTest::TestAppRoot>();
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        User()->Name = "Me";
        // Replaces the real search for every screen opened in the test. The fixture keeps its own
        // shared copy of each process, so events can still be raised and counters read after the
        // screen has let go of it.
        MatchmakingWaitDialogContext::ProcessFactoryOverride() = [this](bool legacy, ::Model::User*) {
            auto process = std::make_shared<FakeProcess>();
            processes.push_back(process);
            legacyAsked.push_back(legacy);
            return process;
        };
        finishedToken = MatchmakingWaitDialogContext::MatchmakingWaitFinished().Subscribe(
            [this](Engine::WallTime, bool success, bool singlePlayer) { finished.push_back({success, singlePlayer}); });
    }
    // The factory and the subscription live outside the fixture and both hold a pointer to it, so
    // they are removed before it goes away. Otherwise a later screen would call into a destroyed
    // test.
    void TearDown() override {
        MatchmakingWaitDialogContext::MatchmakingWaitFinished().Unsubscribe(finishedToken);
        MatchmakingWaitDialogContext::ProcessFactoryOverride() = nullptr;
        SignInFixture::TearDown();
    }

    // Leaves the lock request unanswered, so no process exists yet; Searching goes one step
    // further and grants it.
    MatchmakingWaitDialogContext* OpenSearch() {
        auto* screen = dynamic_cast<MatchmakingWaitDialogContext*>(dialogs->Open(DialogTypeId::MatchmakingWaitDialog));
        Frame();
        return screen;
    }
    // Indices of the StartMatch calls sent with `start`, in send order.
    std::vector<std::size_t> StartMatchCalls(bool start) const {
        // The body is compared as text, so the mark must match the compact JSON exactly, without a
        // space after the colon. The list keeps answered calls too, which is why callers take the
        // first, the last or a difference.
        std::vector<std::size_t> found;
        const std::string mark = start ? "\"Start\":true" : "\"Start\":false";
        for (std::size_t i = 0; i < http->sent.size(); ++i) {
            const auto& request = http->sent[i].request;
            if (request.url.find("StartMatch") != std::string::npos && request.body.find(mark) != std::string::npos)
                found.push_back(i);
        }
        return found;
    }
    void ReplyOk(std::size_t index) {
        http->Complete(index, Http::HttpResponse{200, R"({"code":200,"status":"OK","data":{}})", ""});
        // Gives the screen time to act on the answer before the test looks at it.
        Frames(2);
    }
    void ReplyRefusal(std::size_t index, int error, const std::string& message) {
        // A refusal arrives as HTTP 200; the failure is told by the code 400 in the body and by
        // the error number inside its data.
        nlohmann::json data = {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", error}, {"ErrorMessage", message}};
        http->Complete(index, Http::HttpResponse{200, nlohmann::json{{"code", 400}, {"status", "BadRequest"}, {"data", data}}.dump(), ""});
        Frames(2);
    }
    // Opens the search and grants the lock: the screen's process runs.
    MatchmakingWaitDialogContext* Searching() {
        auto* screen = OpenSearch();
        auto calls = StartMatchCalls(true);
        // An EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns
        // a value. The check below avoids reading from an empty list.
        EXPECT_EQ(calls.size(), 1u);
        if (!calls.empty()) ReplyOk(calls.front());
        return screen;
    }
    bool WaitScreenOpen() const {
        // Looks through the whole chain, so the screen counts as open even when another dialog
        // lies above it.
        auto chain = dialogs->GetDialoguesChain();
        return std::find(chain.begin(), chain.end(), DialogTypeId::MatchmakingWaitDialog) != chain.end();
    }
    bool ErrorPopupShown() const {
        auto* popup = dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
        // Compares the text as well as the dialog type, so an error popup with a different message
        // is not taken for the matchmaking one.
        return popup && popup->State() && popup->State()->Message == localization->GetTranslation("popup_matchmaking_error");
    }

    std::vector<std::shared_ptr<FakeProcess>> processes;
    std::vector<bool> legacyAsked;
    std::vector<Finished> finished;
    Engine::EventToken finishedToken = 0;
};

TEST_F(MatchmakingWaitScreen, ThreeMembersFillTheLobbyToTwentyWithTheFirstMembersBots) {
    auto* screen = Searching();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0]->executes, 1);
    EXPECT_TRUE(legacyAsked[0]);  // the remote setting's default

    // Three members and 18 bots would make 21, one more than the lobby holds. So 17 bots fit, in
    // entries 3 to 19 with skins 0 to 16, and the last bot of the roster is left out.
    processes[0]->OnMembersGet.Raise({Member("Me", Roster(18, 3)), Member("Bea", Roster(18, 7)), Member("Cy", "")});
    Frame();
    const auto& entries = screen->LobbyEntries();
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(screen->ReadyPlayersText(), "20/20");
    EXPECT_FLOAT_EQ(screen->ReadyPlayersFillAmount(), 1.0f);
    EXPECT_EQ(entries[1].PlayerName, "Bea");
    // The bots are the first member's roster, in its order; the second member's is ignored.
    for (std::size_t i = 3; i < entries.size(); ++i) {
        // Kart 3 marks the first member's roster; a bot taken from the second one would be on kart
        // 7.
        EXPECT_EQ(entries[i].SelectedKartID, 3) << i;
        EXPECT_EQ(entries[i].SelectedKartSkinID, static_cast<int>(i - 3)) << i;
        EXPECT_FALSE(entries[i].expectedBots.has_value());
    }
    // The own entry shows the default name, every slot its filled look.
    EXPECT_EQ(screen->Items()[0].PlayerName, screen->_itemSettings.PlayerNameDefault);
    EXPECT_EQ(screen->Items()[1].PlayerName, "Bea");
    for (const auto& item : screen->Items()) EXPECT_FALSE(item.LoaderNeeded);
    // Once the members are known, the fallback may no longer cancel the search.
    EXPECT_FALSE(screen->FallbackTimerRunning());
    // The lobby's frame pops in: from transparent at twice its size to opaque at its own.
    auto* pop = screen->_matchmakingLobbyUI->GetComponent<Marvane::Contexts::FrameScaleAnimation>();
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->_frame, nullptr);
    ASSERT_TRUE(screen->_matchmakingLobbyUI->activeSelf());
    // Only one frame has passed since the members came, so the animation is caught on its way; the
    // 1.2 seconds below let it finish.
    EXPECT_TRUE(pop->IsAnimating());
    EXPECT_LT(pop->_frame->color.a, 1.0f);
    EXPECT_GT(pop->_frame->transform()->localScale().x, 1.0f);
    Simulate(1.2);
    EXPECT_FALSE(pop->IsAnimating());
    EXPECT_FLOAT_EQ(pop->_frame->color.a, 1.0f);
    EXPECT_FLOAT_EQ(pop->_frame->transform()->localScale().x, 1.0f);

    // Late time-outs and errors find nobody listening.
    processes[0]->OnTimeOut.Raise();
    processes[0]->OnError.Raise();
    Frames(2);
    EXPECT_TRUE(WaitScreenOpen());
    EXPECT_TRUE(StartMatchCalls(false).empty());

    // The wait ends successfully when the scene starts loading. The count of one also shows that
    // the late events above reported no end of their own.
    processes[0]->OnSceneStartedLoading.Raise();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].success);
}

TEST_F(MatchmakingWaitScreen, OneMemberShowsItselfAndItsOwnBotsWithLongNamesCut) {
    auto* screen = Searching();
    processes[0]->OnMembersGet.Raise({Member("AVeryLongPlayerName", Roster(18, 3))});
    Frame();
    // One member and 18 bots fill 19 of the 20 slots, so index 19 is the only empty one.
    EXPECT_EQ(screen->LobbyEntries().size(), 19u);
    EXPECT_EQ(screen->ReadyPlayersText(), "19/20");
    // The name has 19 characters and is cut after the twelfth.
    EXPECT_EQ(screen->Items()[0].PlayerName, "AVeryLongPla");
    // The empty slot keeps its loader and clear tints.
    EXPECT_TRUE(screen->Items()[19].LoaderNeeded);
    EXPECT_EQ(screen->Items()[19].KartImageColor.a, 0.0f);
}

TEST_F(MatchmakingWaitScreen, TheFallbackTimerCancelsTheSearchAndUnlocksThePlayer) {
    auto* screen = Searching();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->FallbackTimerRunning());
    // The checks at 119 and 120.5 seconds enclose a limit of about two minutes.
    Simulate(119.0);
    EXPECT_EQ(processes[0]->cancels, 0);
    Simulate(1.5);
    EXPECT_EQ(processes[0]->cancels, 1);
    EXPECT_TRUE(logs->Contains("Fallback timer exceeded! Cancelling matchmaking!"));
    // The failed end is reported at once, while the screen waits for the release to be answered
    // before it closes and shows the popup.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].success);
    auto unlocks = StartMatchCalls(false);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(WaitScreenOpen());  // until the backend has unlocked
    ReplyOk(unlocks[0]);
    EXPECT_FALSE(WaitScreenOpen());
    EXPECT_TRUE(ErrorPopupShown());
}

TEST_F(MatchmakingWaitScreen, FailuresCloseWithThePopupAndUnlockUnlessTheLockWasRefused) {
    struct Case {
        int error;
        bool unlocks;
    };
    for (const Case c : {Case{1529, false}, Case{1123, true}}) {
        SCOPED_TRACE(c.error);
        // Requests pile up over both cases, so only the releases added by this case are judged.
        std::size_t before = StartMatchCalls(false).size();
        OpenSearch();
        // The newest lock call is the one of this case; the earlier, answered call is still in the
        // list.
        ReplyRefusal(StartMatchCalls(true).back(), c.error, "refused");
        auto unlocks = StartMatchCalls(false);
        EXPECT_EQ(unlocks.size() - before, c.unlocks ? 1u : 0u);
        if (c.unlocks) ReplyOk(unlocks.back());
        EXPECT_FALSE(WaitScreenOpen());
        EXPECT_TRUE(ErrorPopupShown());
        // Without this the popup of the first case could satisfy the check in the second.
        notifications->CloseSpecificDialog(DialogTypeId::ErrorDialog);
    }
    // Neither refusal got as far as a search, yet each one reported the end of the wait.
    EXPECT_TRUE(processes.empty());
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(MatchmakingWaitScreen, AProcessErrorClosesLikeATimeOut) {
    Searching();
    // An error raised by the running process takes the same way out as the timer: a release first,
    // then closing with the popup.
    processes[0]->OnError.Raise();
    Frames(2);
    ASSERT_EQ(StartMatchCalls(false).size(), 1u);
    ReplyOk(StartMatchCalls(false)[0]);
    EXPECT_FALSE(WaitScreenOpen());
    EXPECT_TRUE(ErrorPopupShown());
}

TEST_F(MatchmakingWaitScreen, ALostSessionKeepsTheScreenAndShowsOnlyItsOwnPopup) {
    OpenSearch();
    // Unlike the refusals above, this error neither closes the screen nor sends a release, and the
    // matchmaking popup stays away.
    ReplyRefusal(StartMatchCalls(true)[0], 1000, "SessionLost");
    EXPECT_TRUE(WaitScreenOpen());
    EXPECT_TRUE(StartMatchCalls(false).empty());
    EXPECT_FALSE(ErrorPopupShown());
}

TEST_F(MatchmakingWaitScreen, CancelWithdrawsTheSearchWithoutAPopup) {
    auto* screen = Searching();
    screen->OnCancelButtonClicked();
    EXPECT_EQ(processes[0]->cancels, 1);
    screen->OnCancelButtonClicked();  // a second press while closing closes nothing more
    // Two presses lead to a single release.
    ASSERT_EQ(StartMatchCalls(false).size(), 1u);
    ReplyOk(StartMatchCalls(false)[0]);
    EXPECT_FALSE(WaitScreenOpen());
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_TRUE(finished.empty());
}

TEST_F(MatchmakingWaitScreen, ALockGrantedAfterTheCancelStartsNoSearchAndIsReleased) {
    auto* screen = OpenSearch();
    auto lock = StartMatchCalls(true);
    ASSERT_EQ(lock.size(), 1u);
    screen->OnCancelButtonClicked();
    // The release is answered while the lock request is still open, so the screen closes before
    // the lock is granted.
    ReplyOk(StartMatchCalls(false)[0]);
    EXPECT_FALSE(WaitScreenOpen());

    ReplyOk(lock[0]);
    EXPECT_TRUE(processes.empty());
    // The cancel sent the first release. The late grant locks the player again, so a second one
    // has to follow, and no process may be created.
    EXPECT_EQ(StartMatchCalls(false).size(), 2u);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

TEST_F(MatchmakingWaitScreen, TrainingOpensASinglePlayerMatchWithoutTheQueue) {
    auto* screen = dynamic_cast<MatchmakingWaitDialogContext*>(
        dialogs->Open(DialogTypeId::MatchmakingWaitDialog, std::make_shared<MatchmakingWaitDialogState>(true, false)));
    ASSERT_NE(screen, nullptr);
    Frames(2);
    EXPECT_TRUE(screen->IsSinglePlayerPath());
    // Training asks for no lock and creates no process, so there is nothing to release or time
    // out; the gameplay scene is current after two frames.
    EXPECT_TRUE(StartMatchCalls(true).empty());
    EXPECT_TRUE(processes.empty());
    EXPECT_FALSE(screen->FallbackTimerRunning());
    EXPECT_EQ(scenes->CurrentScene(), Marvane::SceneType::Gameplay);
    // No roster is expected yet, so the lobby is drawn from a fresh local one.
    EXPECT_TRUE(logs->Contains("Fake local bots list"));
    EXPECT_TRUE(screen->_matchmakingLobbyUI->activeSelf());
}

// Built on the wait screen's fixture, so that a press in the lobby can be judged by whether that
// screen opens and a lock is requested.
class LobbySquadGate : public MatchmakingWaitScreen {
protected:
    // The player's squad: the first `count` karts of the list are bought favourites.
    void SetSquad(std::size_t count) {
        // The list's size is read before the kart is added, so it serves as that kart's index.
        // SetSquad(2) makes karts 0 and 2 favourites and leaves 3 and 4 bought only. A count above
        // four still gives four favourites.
        auto& karts = User()->KartsDataContainer().Karts;
        karts.clear();
        for (int id : {0, 2, 3, 4}) {
            auto kart = std::make_shared<::Model::UserKartData>(static_cast<Marvane::Enumerators::KartId>(id));
            kart->bought = true;
            kart->favourite = karts.size() < count;
            kart->favouriteIndex = static_cast<int>(karts.size());
            karts.push_back(kart);
        }
    }
    Marvane::Contexts::LobbyDialogContext* Lobby() {
        auto* lobby = dynamic_cast<Marvane::Contexts::LobbyDialogContext*>(dialogs->Open(DialogTypeId::LobbyDialog));
        Frame();
        // No inventory is loaded here, so the lobby starts the first-run lesson; it is not this
        // test's: stopped, and its message closed.
        tutorial->Stop();
        while (notifications->GetLast() != nullptr) notifications->CloseLast();
        return lobby;
    }
};

TEST_F(LobbySquadGate, ASquadOfTwoKeepsPlayAndTrainingClosed) {
    SetSquad(2);
    auto* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    lobby->OnMatchmakingButtonClick();
    Frame();
    EXPECT_FALSE(WaitScreenOpen());
    auto* popup = dynamic_cast<Marvane::Dialogs::ConfirmationDialogContext*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->TitleText(), localization->GetTranslation("info_popup_complete_squad_title"));
    // Closed so that it does not lie over the lobby while training is tried. For training the test
    // checks only that the wait screen stays shut and no lock is requested.
    notifications->CloseSpecificDialog(DialogTypeId::ConfirmationDialog);
    lobby->OnTrainButtonClick();
    Frame();
    EXPECT_FALSE(WaitScreenOpen());
    EXPECT_TRUE(StartMatchCalls(true).empty());
}

TEST_F(LobbySquadGate, ASquadOfThreeOpensTheSearchFromThePlayButton) {
    SetSquad(3);
    Lobby();
    // Goes through the real button instead of the handler, so its wiring is covered too.
    ASSERT_TRUE(Press("PlayButton"));
    Frame();
    EXPECT_TRUE(WaitScreenOpen());
    EXPECT_EQ(StartMatchCalls(true).size(), 1u);
    EXPECT_EQ(notifications->GetLast(), nullptr);
}

// Every text the search and the lobby show comes from the localisation table: the eleven tips,
// the lobby's header, and the main menu's play and training buttons.
TEST_F(MatchmakingWaitScreen, TheTipsTheHeaderAndThePlayButtonsShowTranslatedTexts) {
    auto translated = [this](const std::string& key) {
        const std::string text = localization->GetTranslation(key);
        // A label compared only with its own translation would also match if both read "Unknown"
        // or were empty, so the key is checked separately.
        return text != "Unknown" && !text.empty();
    };
    auto* screen = Searching();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->gameTips, nullptr);
    ASSERT_EQ(screen->gameTips->Tips().size(), 11u);
    for (const auto& tip : screen->gameTips->Tips()) {
        EXPECT_TRUE(translated(tip.title)) << tip.title;
        EXPECT_TRUE(translated(tip.description)) << tip.description;
    }
    // The test does not assume which tip is up; it asks for the current index and compares the
    // title with that entry.
    const auto& shown = screen->gameTips->Tips()[static_cast<std::size_t>(screen->gameTips->TipIndex())];
    EXPECT_EQ(screen->gameTips->_tipTitle->text, localization->GetTranslation(shown.title));

    processes[0]->OnMembersGet.Raise({Member("Me", Roster(18, 3))});
    Frame();
    auto* header = screen->_headerText->GetComponentInChildren<Engine::UI::Text>();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(translated("main_menu_matchmaking_title"));
    EXPECT_EQ(header->text, localization->GetTranslation("main_menu_matchmaking_title"));

    // The search is still running; the lobby is opened only to read the labels of its two buttons.
    auto* lobby = dialogs->Open(DialogTypeId::LobbyDialog);
    Frame();
    ASSERT_NE(lobby, nullptr);
    for (const auto& [path, key] : {std::pair{"PlayButton", "main_menu_button_play"},
                                    std::pair{"TrainingButton", "main_menu_button_training"}}) {
        auto* label = lobby->transform()->Find(path)->gameObject()->GetComponentInChildren<Engine::UI::Text>(true);
        ASSERT_NE(label, nullptr) << path;
        EXPECT_TRUE(translated(key)) << key;
        EXPECT_EQ(label->text, localization->GetTranslation(key)) << path;
    }
}

}  // namespace
