/*
 * Follows the push set-up through its chain: dependencies, permission, token, backend, topic. The
 * fake service answers inside each call, so the chain has run to its end when Init returns and the
 * tests can check results at once. One shared script both sets the answers and collects the calls,
 * because the controller owns the fake itself. A failure in the first three steps ends the chain,
 * while a failing backend does not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "telemetry/PushMessagingController.h"

namespace MarvaneTest {
namespace {

using Marvane::PushMessagingController;
using Mobile::PushTask;
using Mobile::PushTaskStatus;

// A push service that records each call and answers as the test sets it.
class FakePush : public Mobile::IPushMessaging {
public:
    // The defaults describe a device on which every step succeeds, so a test sets only what should
    // fail. Crash collection has its own list, which keeps the call list to the steps of the
    // chain.
    struct Script {
        Mobile::DependencyStatus dependencies = Mobile::DependencyStatus::Available;
        PushTaskStatus permission = PushTaskStatus::Completed;
        PushTaskStatus token = PushTaskStatus::Completed;
        bool instance = true;
        std::vector<std::string> calls;
        std::vector<bool> crashCollection;
    };
    explicit FakePush(std::shared_ptr<Script> script) : _s(std::move(script)) {}

    void CheckAndFixDependencies(std::function<void(Mobile::DependencyStatus)> onDone) override {
        // Recorded before the answer, here and in the other steps: the callback starts the next
        // step from within, so recording afterwards would list the calls in reverse.
        _s->calls.push_back("dependencies");
        onDone(_s->dependencies);
    }
    bool HasDefaultInstance() const override { return _s->instance; }
    void SetCrashCollectionEnabled(bool enabled) override { _s->crashCollection.push_back(enabled); }
    void RequestPermission(std::function<void(const PushTask&)> onDone) override {
        _s->calls.push_back("permission");
        PushTask task{_s->permission, {}};
        // Only a faulted task carries an error; a cancelled one has an empty list. The line break
        // in the message is there to test how the log escapes it.
        if (task.status == PushTaskStatus::Faulted) task.errors.push_back({true, "InvalidRecipient", "no\nrecipient"});
        onDone(task);
    }
    void GetToken(std::function<void(const PushTask&, const std::string&)> onDone) override {
        _s->calls.push_back("token");
        // The token text is passed even when the status is a failure, so the controller has to go
        // by the status: in the failed case below no token may be sent.
        onDone(PushTask{_s->token, {}}, "secret-device-token");
    }
    void SubscribeToTopic(const std::string& topic, std::function<void(const PushTask&)> onDone) override {
        _s->calls.push_back("topic " + topic);
        onDone(PushTask::Completed());
    }

private:
    std::shared_ptr<FakePush::Script> _s;
};

class PushMessagingTest : public EngineFixture {
protected:
    std::unique_ptr<PushMessagingController> Make(bool backendFails = false) {
        return std::make_unique<PushMessagingController>(
            std::make_unique<FakePush>(script),
            [this, backendFails](const std::string& token, std::function<void()> onDone,
                                 std::function<void(const std::string&)> onError) {
                // Recorded before the outcome is chosen, so a token the backend rejects still
                // counts as sent.
                sentTokens.push_back(token);
                if (backendFails)
                    onError(R"({"HttpCode":500,"ErrorMessage":"down"})");
                else
                    onDone();
            });
    }
    std::shared_ptr<FakePush::Script> script = std::make_shared<FakePush::Script>();
    std::vector<std::string> sentTokens;
};

TEST_F(PushMessagingTest, AReadyDeviceSendsItsTokenOnceAndHearsTheBroadcastTopic) {
    auto controller = Make();
    controller->Init();
    EXPECT_EQ(script->calls, (std::vector<std::string>{"dependencies", "permission", "token", "topic /topics/broadcast"}));
    // Crash collection is set twice, first off and then on.
    EXPECT_EQ(script->crashCollection, (std::vector<bool>{false, true}));
    EXPECT_EQ(sentTokens, (std::vector<std::string>{"secret-device-token"}));
    EXPECT_TRUE(controller->PushMessagingInitialized());
    EXPECT_TRUE(logs->Contains("Subscription to /topics/broadcast completed"));
    // The device token must not appear in any log line, whichever step wrote it.
    for (const auto& line : logs->Lines()) EXPECT_EQ(line.find("secret-device-token"), std::string::npos) << line;
    controller->Dispose();
}

// Each case names the calls expected up to and including the failing step, so a chain that stops
// too early fails as surely as one that runs on.
TEST_F(PushMessagingTest, EachFailureStopsTheChainWhereItHappens) {
    struct Case {
        const char* what;
        Mobile::DependencyStatus dependencies;
        PushTaskStatus permission, token;
        std::vector<std::string> calls;
        const char* logged;
    };
    const Case cases[] = {
        {"no dependencies on a device", Mobile::DependencyStatus::UnavailableMissing, PushTaskStatus::Completed,
         PushTaskStatus::Completed, {"dependencies"}, "Could not resolve all push messaging dependencies: UnavailableMissing"},
        {"permission cancelled", Mobile::DependencyStatus::Available, PushTaskStatus::Canceled, PushTaskStatus::Completed,
         {"dependencies", "permission"}, "RequestPermissionAsync canceled."},
        // The service's text stays on one line, its line break escaped as every log line's is.
        {"permission failed", Mobile::DependencyStatus::Available, PushTaskStatus::Faulted, PushTaskStatus::Completed,
         {"dependencies", "permission"}, "Error.InvalidRecipient: no\\nrecipient"},
        {"no token", Mobile::DependencyStatus::Available, PushTaskStatus::Completed, PushTaskStatus::Faulted,
         {"dependencies", "permission", "token"}, "GetTokenAsync encounted an error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all the cases. Without these resets the second case's call list would
        // still begin with the first one's entries, and an old log line could satisfy a later
        // check.
        logs->Clear();
        sentTokens.clear();
        *script = FakePush::Script{};
        script->dependencies = c.dependencies;
        script->permission = c.permission;
        script->token = c.token;
        // Made once the script is filled in, because Init runs through the answers immediately.
        auto controller = Make();
        controller->Init();
        EXPECT_EQ(script->calls, c.calls);
        EXPECT_TRUE(sentTokens.empty());
        EXPECT_TRUE(logs->Contains(c.logged));
        // A device whose push service is missing is at fault; a desktop that has none is not.
        if (c.dependencies != Mobile::DependencyStatus::Available)
            EXPECT_EQ(logs->Lines(Engine::LogType::Error).size(), 1u);
        controller->Dispose();
    }
}

TEST_F(PushMessagingTest, AFailedBackendSubscriptionStillSubscribesTheTopic) {
    auto controller = Make(true);
    controller->Init();
    EXPECT_EQ(sentTokens.size(), 1u);
    // The topic is subscribed through the push service, not the backend, so it comes last here
    // even though the backend reported an error.
    EXPECT_EQ(script->calls.back(), "topic /topics/broadcast");
    EXPECT_TRUE(logs->Contains("Subscription to notifications through the backend failed: {\"HttpCode\":500"));
}

// Built without a push service or a backend, the controller falls back on what the platform
// offers. The missing service is logged once, below error level, and the controller stays
// uninitialized.
TEST_F(PushMessagingTest, TheDesktopHasNoPushServiceAndRegistersNothing) {
    PushMessagingController controller;
    controller.Init();
    EXPECT_FALSE(controller.PushMessagingInitialized());
    EXPECT_EQ(logs->Count("Could not resolve all push messaging dependencies"), 1);
    // A desktop is expected to have none: no error.
    EXPECT_TRUE(logs->Lines(Engine::LogType::Error).empty());
    controller.Dispose();
}

}  // namespace
}  // namespace MarvaneTest
