/*
 * Sends backend calls through the fake HTTP client, fails them, and checks what the player then
 * sees. A failure reaches the caller's own callback first and then the fixture's error handler,
 * which opens an error popup on the notification stack for a purchase or a claim. FailLast acts on
 * the newest request, so each test fails a call before it sends the next. The last two tests
 * dispose the service registry and expect nothing more than the log line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BackendPopupFixture.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "backend/dto/FunctionRequests.h"

namespace MarvaneTest {
namespace {

using Marvane::BackendDirectAPI;
using Marvane::BackendError;
namespace DTO = Marvane::DTO;
namespace E = Marvane::Enumerators;

using Call = std::function<void(Marvane::BackendErrorCallback)>;

// Couples a closure that sends one request with the function name used in the log; the caller
// supplies just the error callback.
struct FunctionCall {
    std::string name;
    Call call;
};

// Tests also pick entries by index, so the order matters: 0 is the purchase, 1 the quest claim, 2
// the achievement claim.
std::vector<FunctionCall> PopupFunctions() {
    return {
        {"PurchaseItem", [](Marvane::BackendErrorCallback onError) {
             DTO::PurchaseItemRequest request;
             request.ItemId = "SoftBundle1";
             BackendDirectAPI::PurchaseItem(request, {}, std::move(onError));
         }},
        {"ClaimQuest", [](Marvane::BackendErrorCallback onError) {
             BackendDirectAPI::ClaimQuest(DTO::ClaimQuestRequest(E::QuestObjective::MineKill), {}, std::move(onError));
         }},
        {"ClaimAchievement", [](Marvane::BackendErrorCallback onError) {
             BackendDirectAPI::ClaimAchievement(DTO::ClaimAchievementRequest(E::AchievementObjective::CollectPizza), {},
                                                std::move(onError));
         }},
    };
}

class BackendErrorsHandlerPopupTest : public BackendPopupFixture {
protected:
    // Fails the last request sent: by transport, or by an envelope refusal from the function.
    void FailLast(bool transport) {
        // Both branches index the newest request, so at least one must have been sent; with none,
        // the unsigned size() - 1 would wrap round.
        if (transport)
            http->Fail(http->sent.size() - 1, "Couldn't connect to server");
        else
            http->ReplyEnvelope(http->sent.size() - 1, 500, {{"ErrorMessage", "Item not available"}});
    }

    // Null when the stack is empty or when its top entry is some other kind of dialog.
    Marvane::Dialogs::ErrorDialogContext* TopError() const {
        return dynamic_cast<Marvane::Dialogs::ErrorDialogContext*>(notifications->GetLast());
    }

    // Runs frames of 0.25 s, each followed by the handler's tick.
    void Run(double seconds) {
        // The small tolerance stops a sum that lands just under the target from adding a frame;
        // Run(31) makes 31 / 0.25 = 124 frames.
        for (double t = 0; t + 1e-9 < seconds; t += 0.25) {
            Frame(0.25f);
            tick.Raise();
        }
    }
};

// Six rounds: three functions, each failed in two ways. A round must close its popup, because the
// next round's callback expects an empty stack.
TEST_F(BackendErrorsHandlerPopupTest, FailedPurchasesAndClaimsOpenTheirErrorPopupAndAreNotRepeated) {
    struct Expected {
        const char* name;
        const char* message;
    };
    const Expected expected[] = {
        {"PurchaseItem", "The purchase failed. Please try again."},
        {"ClaimQuest", "The reward could not be claimed. Please try again."},
        {"ClaimAchievement", "The reward could not be claimed. Please try again."},
    };
    Marvane::BackendSession::SignIn("p1", "token-A");
    for (const FunctionCall& f : PopupFunctions()) {
        for (bool transport : {true, false}) {
            SCOPED_TRACE(f.name + (transport ? " (transport)" : " (envelope)"));
            std::string message;
            for (const Expected& e : expected)
                if (f.name == e.name) message = e.message;
            // A function added to PopupFunctions without a text in the table stops here instead of
            // being compared with an empty message.
            ASSERT_FALSE(message.empty());

            bool callerRan = false;
            // Capturing locals by reference works because FailLast runs the callback within the
            // same round.
            f.call([&](const BackendError&) {
                callerRan = true;
                EXPECT_EQ(notifications->GetLast(), nullptr);  // the caller hears of it first
            });
            // Counted after the call, so the original request is included and an equal count later
            // means that nothing was sent again.
            std::size_t sent = http->sent.size();
            FailLast(transport);
            EXPECT_TRUE(callerRan);

            EXPECT_EQ(notifications->GetDialoguesChain(), (std::vector<DialogTypeId>{DialogTypeId::ErrorDialog}));
            auto* popup = TopError();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(TextAt(popup, "Panel/InfoText"), message);
            EXPECT_EQ(TextAt(popup, "Panel/PrimaryButton/Label"), "OK");
            EXPECT_FALSE(ActiveAt(popup, "Panel/OtherButton"));
            ASSERT_NE(popup->State(), nullptr);
            // With no OK callback and no text for a second button, pressing OK does nothing beyond
            // closing the popup.
            EXPECT_FALSE(popup->State()->OnOkClicked);
            EXPECT_TRUE(popup->State()->OtherButtonText.empty());

            EXPECT_TRUE(handler->Errors().empty());
            EXPECT_FALSE(handler->IsTicking());
            // 31 s outlasts the 29 s wait that the short repeat schedule reaches, so a queued
            // repeat on that schedule would have gone out by now.
            Run(31);
            EXPECT_EQ(http->sent.size(), sent);
            EXPECT_FALSE(logs->Contains(f.name + " will be invoked again in:"));

            Press(popup, "Panel/PrimaryButton");
            EXPECT_TRUE(notifications->GetDialoguesChain().empty());
        }
    }
}

// Covers both other outcomes: FocusReport and GetQuestsProgress are queued for a repeat, while the
// remaining two are just logged.
TEST_F(BackendErrorsHandlerPopupTest, OtherFailuresOpenNoPopup) {
    Marvane::BackendSession::SignIn("p1", "token-A");
    DTO::PurchaseItemRequest nickname;
    nickname.ItemId = "ChangeNameCoupon";
    // The closures delay each request until its own round, so that FailLast hits the right one;
    // [=] gives them their own copy of the item request.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"FocusReport", [] { BackendDirectAPI::FocusReport(true, {}, {}); }},
        {"GetQuestsProgress", [] { BackendDirectAPI::GetQuestsProgress({}, {}); }},
        {"GrantItemForTrophies", [=] { BackendDirectAPI::GrantItemForTrophies(nickname, {}, {}); }},
        {"ChangeNickname", [=] { BackendDirectAPI::ChangeNickname(nickname, {}, {}); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        FailLast(true);
        EXPECT_TRUE(logs->Contains("<color=yellow>" + name + " function failed! Error: "));
        EXPECT_TRUE(notifications->GetDialoguesChain().empty());
    }
    // No frame runs in this test, so neither wait has moved on and both entries are still pending.
    EXPECT_EQ(handler->Errors().size(), 2u);  // the two repeated ones still wait for their repeat
}

// The second popup hides the first without closing it, and a single OK on the newer one empties
// the whole stack.
TEST_F(BackendErrorsHandlerPopupTest, ErrorPopupsOfTwoFailuresCloseTogether) {
    Marvane::BackendSession::SignIn("p1", "token-A");
    auto functions = PopupFunctions();
    // An empty error callback does not keep the failure from the handler.
    functions[0].call({});
    FailLast(true);
    // Must be read before the second failure, since TopError sees just the top of the stack.
    auto* older = TopError();
    functions[1].call({});
    FailLast(false);
    auto* newer = TopError();
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    ASSERT_NE(older, newer);
    EXPECT_FALSE(older->gameObject()->activeSelf());
    EXPECT_TRUE(newer->gameObject()->activeSelf());
    Press(newer, "Panel/PrimaryButton");
    EXPECT_TRUE(notifications->GetDialoguesChain().empty());
}

TEST_F(BackendErrorsHandlerPopupTest, AFailureAfterTheRegistryIsGoneOnlyLogs) {
    Marvane::BackendSession::SignIn("p1", "token-A");
    // The fixture's service pointers came from this registry, so after this the test looks at the
    // log alone.
    Marvane::ServiceLocator::Instance()->Dispose();
    PopupFunctions()[0].call({});
    FailLast(true);
    EXPECT_TRUE(logs->Contains("<color=yellow>PurchaseItem function failed! Error: Couldn't connect to server</color>"));
}

TEST_F(BackendErrorsHandlerPopupTest, AHandlerWithoutThePopupStackOnlyLogs) {
    Marvane::ServiceLocator::Instance()->Dispose();
    // Removes the fixture's handler, so that the log line checked below comes from the lone one.
    handler.reset();
    Marvane::BackendErrorsHandler lone;
    // Attached after the registry was disposed, so this handler starts without any of the
    // fixture's services.
    lone.UseUpdateEvent(&tick);
    lone.Init();
    Marvane::BackendSession::SignIn("p1", "token-A");
    PopupFunctions()[2].call({});
    FailLast(true);
    EXPECT_TRUE(logs->Contains("<color=yellow>ClaimAchievement function failed! Error: "));
}

}  // namespace
}  // namespace MarvaneTest
