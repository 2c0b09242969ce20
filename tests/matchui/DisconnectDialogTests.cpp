/*
 * Checks the disconnect popup: which text key a reason code gives, how the text is put together,
 * when the popup closes by itself and what a language change does to it. For a real reason, a host
 * on a simulated network drops the client with a token, the client's network service keeps that
 * token, and the popup opened afterwards reads it. Tests that need a token therefore call DropWith
 * before Open. The others open the popup without a connection ever being made.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/DialogTestFixture.h"
#include "matchui/DisconnectDialogContext.h"
#include "matchui/DisconnectDialogState.h"
#include "matchui/MatchOverlayViews.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/MatchSchema.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/NetworkManager.h"
#include "platform/net/Connection.h"
#include "platform/net/InProcessSessionDirectory.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/ui/Text.h"
#include "support/TestAppRoot.h"

namespace {

using Marvane::DisconnectProtocolToken;
using Marvane::DisconnectReason;
using Marvane::Contexts::DisconnectDialogContext;
using Marvane::Dialogs::DialogTypeId;

class HostListener : public Marvane::GlobalEventListener {
public:
    // DropWith binds the listener before it starts the host, so the binding has to last through
    // the start.
    bool PersistBetweenStartupAndShutdown() override { return true; }
};

// The popup world with the network service as a client on the simulated network and a bare host
// that drops it with whatever token a test gives: the popup reads the reason the way it does in
// the game, from the network service's kept token.
class DisconnectDialogTest : public DialogTest::DialogFixture {
protected:
    // The host binds to this port and the client connects to it, so both sides must use the same
    // constant.
    static constexpr std::uint16_t HostPort = 7777;

    void SetUp() override {
        DialogFixture::SetUp();
        Marvane::MatchOverlayViews::RegisterDialogs();
        MakeObject("AppModel")->AddComponent<MarvaneTest::TestAppRoot>();
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        // The manager gets the fixture's runtime before Init, and its settings are filled in after
        // Init but before StartAsClient uses them.
        network->UseRuntime(&clientRuntime);
        network->Init();
        network->RuntimeSettings() = Settings();
    }
    void TearDown() override {
        // The client goes down first, then the host, and one more frame runs before the base
        // fixture takes the scene apart. Both runtimes are members, so they still exist during
        // these calls.
        network->Shutdown();
        network->Dispose();
        hostRuntime.Shutdown();
        Frame();
        DialogFixture::TearDown();
    }

    Net::RuntimeSettings Settings() {
        // Client and host are built from the same settings, which puts them on one schema, one
        // simulated network and one session directory. The transport factory captures this
        // fixture, so the settings must not be used after it is gone.
        Net::RuntimeSettings s;
        s.Schema = &Marvane::MatchSchema();
        s.TransportFactory = [this] { return simulated.CreateTransport(); };
        s.HostBind = Net::Endpoint::Loopback(HostPort);
        s.Directory = directory;
        s.Region = "eu";
        return s;
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame of 1/30 s and once more after the loop, so a
        // condition that comes true in the last frame still counts. A limit of 5.0 gives about 150
        // frames of simulated time, not of waiting.
        for (double t = 0; t < seconds; t += 1.0 / 30.0) {
            if (done()) return true;
            Frame(1.0f / 30.0f);
        }
        return done();
    }
    // The client connects and the host drops it with `token` (none: without a token).
    void DropWith(std::shared_ptr<DisconnectProtocolToken> token) {
        // The token types are registered before the host starts, as the host is the side that
        // sends one.
        Marvane::MatchSessionProperties::RegisterTokens(hostRuntime.Tokens());
        hostRuntime.BindListener(hostListener);
        hostRuntime.StartHost(Settings());
        Frame();
        network->StartAsClient();
        Frame();
        network->Runtime().Connect(Net::Endpoint::Loopback(HostPort));
        // Client() is tested for null first, because the polling starts before the connection
        // stands.
        ASSERT_TRUE(RunUntil([&] { return network->Client() && network->Client()->ConnectionId() >= 2; }, 5.0));
        ASSERT_FALSE(hostRuntime.Connections().empty());
        hostRuntime.Connections().front()->Disconnect(token);
        // Disconnect only starts the drop. Waiting for the log line keeps a test from opening the
        // popup while the drop is still on its way to the client.
        ASSERT_TRUE(RunUntil([&] { return logs->Contains("-- Disconnected: "); }, 5.0));
    }
    static std::shared_ptr<DisconnectProtocolToken> Code(std::int32_t code) {
        auto token = std::make_shared<DisconnectProtocolToken>();
        // Takes a raw number instead of a DisconnectReason, so that a test can send a code for
        // which there is no text, such as 7.
        token->disconnectCode = code;
        return token;
    }
    DisconnectDialogContext* Open(std::optional<float> hideAfter = std::nullopt) {
        Marvane::Dialogs::DialogStatePtr state;
        // Without a value the popup opens with a null state. Zero is a different case: a state
        // object exists and carries 0.
        if (hideAfter) state = std::make_shared<Marvane::Dialogs::DisconnectDialogState>(*hideAfter);
        // The cast gives null if what was opened is not a disconnect popup, so callers check the
        // result before they use it.
        return dynamic_cast<DisconnectDialogContext*>(notifications->Open(DialogTypeId::DisconnectDialog, state));
    }
    int Open(DialogTypeId type) const {
        int count = 0;
        // The comparison adds 0 or 1. With a disconnect popup below a debug popup, each type
        // counts 1; a result of 2 would show a popup opened twice.
        for (DialogTypeId open : notifications->GetDialoguesChain()) count += open == type;
        return count;
    }
    std::string Expected(const std::string& reasonKey) const {
        // Looks both keys up at the time of the call, so the result follows the language that is
        // set at that moment.
        return localization->GetTranslation("disconnect_popup_text") + "<br>" + localization->GetTranslation(reasonKey);
    }

    // Declared before the runtimes and so destroyed after them: their transports come from this
    // network.
    Net::SimulatedNetwork simulated;
    std::shared_ptr<Net::InProcessSessionDirectory> directory = std::make_shared<Net::InProcessSessionDirectory>();
    Net::NetworkRuntime clientRuntime;
    Net::NetworkRuntime hostRuntime;
    HostListener hostListener;
    Marvane::NetworkManager* network = nullptr;
};

TEST(DisconnectReasonKeys, EachKnownReasonHasItsTextAndEverythingElseIsTheUnstableConnection) {
    struct Case {
        std::int32_t code;
        const char* key;
    };
    // Codes 1 to 5 have a text of their own. Zero, the numbers past 5 and negative numbers share
    // one fallback key, and so does a null token, checked after the loop.
    const Case cases[] = {
        {0, "popup_connection_error_unstable"},
        {1, "disconnect_reason_version_mismatch"},
        {2, "disconnect_reason_high_ping"},
        {3, "disconnect_reason_match_started"},
        {4, "disconnect_reason_not_loaded"},
        {5, "disconnect_reason_not_ready"},
        {6, "popup_connection_error_unstable"},
        {7, "popup_connection_error_unstable"},
        {-1, "popup_connection_error_unstable"},
    };
    for (const Case& c : cases) {
        DisconnectProtocolToken token;
        token.disconnectCode = c.code;
        EXPECT_STREQ(DisconnectDialogContext::ReasonKey(&token), c.key) << c.code;
    }
    EXPECT_STREQ(DisconnectDialogContext::ReasonKey(nullptr), "popup_connection_error_unstable");
}

TEST_F(DisconnectDialogTest, ADropForHighPingShowsTheHeadingALineBreakAndTheReason) {
    DropWith(DisconnectProtocolToken::Init(DisconnectReason::HighPing));
    // A failed ASSERT inside DropWith leaves only DropWith, so the test has to stop itself here
    // before it reads a token that may not have arrived.
    if (HasFatalFailure()) return;
    ASSERT_NE(network->DisconnectToken(), nullptr);
    DisconnectDialogContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->infoText->text, localization->GetTranslation("disconnect_popup_text") + "<br>" +
                                         localization->GetTranslation("disconnect_reason_high_ping"));
    // The comparison above would also hold if both sides had the same placeholder for a missing
    // text. This makes sure that the key has a real one.
    EXPECT_NE(localization->GetTranslation("disconnect_reason_high_ping"), "Unknown");
    EXPECT_TRUE(popup->infoText->richText) << "the break is a tag";
}

TEST_F(DisconnectDialogTest, AnUnknownCodeFromTheHostShowsTheUnstableConnectionLine) {
    DropWith(Code(7));
    if (HasFatalFailure()) return;
    ASSERT_NE(network->DisconnectToken(), nullptr);
    // The code arrives unchanged, so it is the popup that turns 7 into the fallback line, not the
    // network layer.
    EXPECT_EQ(network->DisconnectToken()->disconnectCode, 7);
    DisconnectDialogContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->infoText->text, Expected("popup_connection_error_unstable"));
}

TEST_F(DisconnectDialogTest, WithoutATokenThePopupShowsTheUnstableConnectionLineAndStaysWithoutAState) {
    // DropWith was not called, so there is no token and the popup has to cope with null.
    ASSERT_EQ(network->DisconnectToken(), nullptr);
    DisconnectDialogContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->infoText->text, Expected("popup_connection_error_unstable"));
    EXPECT_FALSE(popup->IsHiding());
    Simulate(5.0);
    EXPECT_EQ(Open(DialogTypeId::DisconnectDialog), 1);
}

TEST_F(DisconnectDialogTest, HideAfterTwoClosesThePopupTwoSecondsLaterAndZeroKeepsIt) {
    DisconnectDialogContext* kept = Open(0.0f);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->IsHiding());
    // Closed, and a frame run, so that the counts below are about the next popup alone.
    notifications->CloseSpecificDialog(DialogTypeId::DisconnectDialog, false);
    Frame();

    DisconnectDialogContext* popup = Open(2.0f);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsHiding());
    // Another popup above it: the disconnect popup is disabled, and still goes on time.
    Popup(DialogTypeId::DebugDialog, "above");
    // 1.9 s and then 0.2 s put the two checks on either side of the 2.0 s limit: still open at 1.9
    // s, gone at 2.1 s.
    Simulate(1.9);
    EXPECT_EQ(Open(DialogTypeId::DisconnectDialog), 1);
    Simulate(0.2);
    EXPECT_EQ(Open(DialogTypeId::DisconnectDialog), 0);
    EXPECT_EQ(Open(DialogTypeId::DebugDialog), 1) << "only the disconnect popups close";
    EXPECT_TRUE(logs->Contains("Disconnect popup closed by itself after 2.00 s"));

    // A new popup with zero must not inherit the earlier limit, so the wait of 3.0 s is longer
    // than the 2.0 s used before.
    DisconnectDialogContext* stays = Open(0.0f);
    ASSERT_NE(stays, nullptr);
    Simulate(3.0);
    EXPECT_EQ(Open(DialogTypeId::DisconnectDialog), 1);
}

TEST_F(DisconnectDialogTest, APopupClosedBeforeItsTimeTakesItsSelfCloseWithIt) {
    DisconnectDialogContext* first = Open(2.0f);
    ASSERT_NE(first, nullptr);
    notifications->CloseSpecificDialog(DialogTypeId::DisconnectDialog, false);
    Simulate(1.0);
    DisconnectDialogContext* second = Open(0.0f);
    ASSERT_NE(second, nullptr);
    // 1.0 s and 1.5 s make 2.5 s since the first popup opened, past its limit of 2.0 s. A timer
    // left behind by it would have closed the second popup by now.
    Simulate(1.5);
    EXPECT_EQ(Open(DialogTypeId::DisconnectDialog), 1) << "the first popup's timer went with it";
}

TEST_F(DisconnectDialogTest, ALanguageChangeWritesTheTextAgain) {
    DropWith(DisconnectProtocolToken::Init(DisconnectReason::NotReady));
    if (HasFatalFailure()) return;
    DisconnectDialogContext* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Overwritten by hand, so the check below passes only if the language change really writes the
    // text again.
    popup->infoText->text = "stale";
    localization->SetLanguage(Marvane::Language::French, false);
    EXPECT_EQ(popup->infoText->text, Expected("disconnect_reason_not_ready"));
    localization->SetLanguage(Marvane::Language::English, false);
    EXPECT_EQ(popup->infoText->text, Expected("disconnect_reason_not_ready"));
    EXPECT_NE(localization->GetTranslation("disconnect_reason_not_ready"), "Unknown");
}

}  // namespace
