#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "platform/engine/Application.h"
#include "platform/http/CurlHttpClient.h"

namespace MarvaneTest {
namespace {

using Marvane::BackendDirectAPI;
using Marvane::BackendError;
using Marvane::EmptyResult;
namespace DTO = Marvane::DTO;
using namespace Marvane::DTO;
namespace E = Marvane::Enumerators;

class BackendDirectAPITest : public BackendTestFixture {};

// Leaves the store and the tags unset; such members still appear in the request body, written as
// null.
DTO::PurchaseItemRequest Purchase(const char* itemId, int price, const char* currency) {
    DTO::PurchaseItemRequest request;
    request.ItemId = itemId;
    request.Price = price;
    request.VirtualCurrency = currency;
    request.CatalogVersion = "PROD1";
    return request;
}

// Pairs a function's name, which is also the last part of its address, with a call to it and the
// exact body that call must send.
struct FunctionCase {
    const char* name;
    std::function<void()> call;
    const char* body;
};

std::vector<FunctionCase> AllFunctions() {
    auto changeName = Purchase("ChangeNameCoupon", 100, "HC");
    changeName.CustomTags = DTO::TextMap{{"name", "Nick"}};
    auto shop = Purchase("SoftBundle1", 50, "HC");
    shop.StoreId = "MainStore";
    // No price or currency is given here, so the expected body has a price of 0 and a null
    // currency rather than leaving the two members out.
    DTO::PurchaseItemRequest trophies;
    trophies.ItemId = "TrophyRoad_3";
    trophies.CatalogVersion = "PROD1";
    auto assemble = Purchase("BattleKart2", 10000, "SC");

    DTO::CreateMatchmakingTicketRequest ticket;
    ticket.Creator.Entity.Id = "p1";
    ticket.Creator.Entity.Type = "title_player_account";
    ticket.Creator.Attributes = DTO::MatchmakingPlayerAttributes{{{"Kart", "BattleKart1"}}, std::nullopt};
    ticket.GiveUpAfterSeconds = 120;
    ticket.QueueName = "PROD1_default";
    DTO::CancelAllMatchmakingTicketsForPlayerRequest cancel;
    cancel.Entity = DTO::EntityKey{"p1", "title_player_account"};
    cancel.QueueName = "PROD1_default";

    DTO::KartUpgradeRequest upgrade;
    upgrade.CatalogVersion = "PROD1";
    // The kart and the perk are written as numbers in this request, 3 and 6 in the expected body,
    // and the perk that is not set as null.
    upgrade.Kart = E::KartId::BattleKart1;
    upgrade.AddPerk = E::Perk::Ghost;
    DTO::ClaimBattlePassRewardRequest pass{"PROD1", 4, true};
    DTO::ClaimEventRewardRequest event;
    event.CatalogVersion = "PROD1";
    event.Level = 2;
    // Goes through a setter because the event travels as its name, \"Easter\", unlike the numeric
    // enumerations of the upgrade request above.
    event.SetEventType(E::CalendarEventType::Easter);

    DTO::EndMatchRequest endMatch;
    DTO::PlayerMatchEndData player;
    player.BackendPlayerId = "p7";
    player.GrantTrophies = 12;
    // The enumeration keys are written by name. A count of 0 must stay in the body, as LayMines
    // does, and the achievement map that is never filled is sent as an empty object, not as null.
    player.QuestStatistics = {{E::QuestObjective::RamKill, 1}, {E::QuestObjective::LayMines, 0}};
    player.CalendarEventStatistics = {{E::CalendarEventType::BattlePass, 3}};
    endMatch.PlayerData = {player};
    endMatch.CatalogVersion = "PROD1";

    // The bodies are compared as text, so the order of members and the absence of spaces count as
    // well as the values. The lambdas copy what they use, because they run after this function has
    // returned and its requests are gone.
    return {
        {"ChangeNickname", [=] { BackendDirectAPI::ChangeNickname(changeName, {}, {}); },
         R"({"AuthenticationContext":null,"CatalogVersion":"PROD1","CharacterId":null,"CustomTags":{"name":"Nick"},"ItemId":"ChangeNameCoupon","Price":100,"StoreId":null,"VirtualCurrency":"HC"})"},
        {"SubscribeToNotifications", [] { BackendDirectAPI::SubscribeToNotifications("push-token", {}, {}); },
         R"("push-token")"},
        {"CreateMatchmakingTicket", [=] { BackendDirectAPI::CreateMatchmakingTicket(ticket, {}, {}); },
         R"({"AuthenticationContext":null,"Creator":{"Entity":{"Id":"p1","Type":"title_player_account"},"Attributes":{"DataObject":{"Kart":"BattleKart1"},"EscapedDataObject":null}},"CustomTags":null,"GiveUpAfterSeconds":120,"MembersToMatchWith":null,"QueueName":"PROD1_default"})"},
        {"GetMatch", [] { BackendDirectAPI::GetMatch("PROD1_default", {}, {}); }, R"("PROD1_default")"},
        {"CancelAllMatchmakingTicketsForPlayer",
         [=] { BackendDirectAPI::CancelAllMatchmakingTicketsForPlayer(cancel, {}, {}); },
         R"({"AuthenticationContext":null,"CustomTags":null,"Entity":{"Id":"p1","Type":"title_player_account"},"QueueName":"PROD1_default"})"},
        {"RequestSingleplayerServer", [] { BackendDirectAPI::RequestSingleplayerServer("ticket-1", {}, {}); },
         R"("ticket-1")"},
        {"NewPlayerCreated", [] { BackendDirectAPI::NewPlayerCreated("PROD1", {}, {}); }, R"("PROD1")"},
        {"UpgradeKart", [=] { BackendDirectAPI::UpgradeKart(upgrade, {}, {}); },
         R"({"CatalogVersion":"PROD1","Kart":3,"AddPerk":6,"RemovePerk":null})"},
        {"ClaimBattlePassReward", [=] { BackendDirectAPI::ClaimBattlePassReward(pass, {}, {}); },
         R"({"CatalogVersion":"PROD1","Level":4,"BattlePassPaid":true})"},
        {"ClaimEventReward", [=] { BackendDirectAPI::ClaimEventReward(event, {}, {}); },
         R"({"CatalogVersion":"PROD1","Level":2,"EventType":"Easter"})"},
        {"FocusReport", [] { BackendDirectAPI::FocusReport(true, {}, {}); }, "true"},
        {"PurchaseItem", [=] { BackendDirectAPI::PurchaseItem(shop, {}, {}); },
         R"({"AuthenticationContext":null,"CatalogVersion":"PROD1","CharacterId":null,"CustomTags":null,"ItemId":"SoftBundle1","Price":50,"StoreId":"MainStore","VirtualCurrency":"HC"})"},
        {"GrantItemForTrophies", [=] { BackendDirectAPI::GrantItemForTrophies(trophies, {}, {}); },
         R"({"AuthenticationContext":null,"CatalogVersion":"PROD1","CharacterId":null,"CustomTags":null,"ItemId":"TrophyRoad_3","Price":0,"StoreId":null,"VirtualCurrency":null})"},
        {"AssembleKart", [=] { BackendDirectAPI::AssembleKart(assemble, {}, {}); },
         R"({"AuthenticationContext":null,"CatalogVersion":"PROD1","CharacterId":null,"CustomTags":null,"ItemId":"BattleKart2","Price":10000,"StoreId":null,"VirtualCurrency":"SC"})"},
        {"ClaimQuest",
         [] { BackendDirectAPI::ClaimQuest(DTO::ClaimQuestRequest(E::QuestObjective::MineKill), {}, {}); },
         R"({"Objective":"MineKill"})"},
        {"ClaimAchievement",
         [] {
             BackendDirectAPI::ClaimAchievement(DTO::ClaimAchievementRequest(E::AchievementObjective::CollectPizza), {},
                                                {});
         },
         R"({"Objective":"CollectPizza"})"},
        {"GetQuestsProgress", [] { BackendDirectAPI::GetQuestsProgress({}, {}); }, "{}"},
        {"GetAchievementsProgress", [] { BackendDirectAPI::GetAchievementsProgress({}, {}); }, "{}"},
        {"GetPersonalizedStoreItems", [] { BackendDirectAPI::GetPersonalizedStoreItems("PROD1", {}, {}); },
         R"("PROD1")"},
        {"StartMatch", [] { BackendDirectAPI::StartMatch(true, {}, {}); }, R"({"Start":true,"DeviceId":"device-1"})"},
        {"PlayerDisconnected", [] { BackendDirectAPI::PlayerDisconnected("p9", {}, {}); }, R"("p9")"},
        {"EndMatch", [=] { BackendDirectAPI::EndMatch(endMatch, {}, {}); },
         R"({"PlayerData":[{"BackendPlayerId":"p7","GrantTrophies":12,"GrantXP":0,"GrantSC":0,"QuestStatistics":{"RamKill":1,"LayMines":0},"AchievementStatistics":{},"CalendarEventStatistics":{"BattlePass":3}}],"CatalogVersion":"PROD1"})"},
    };
}

TEST_F(BackendDirectAPITest, EveryFunctionSendsItsAddressQueryHeadersAndBody) {
    // StartMatch adds the device identifier to its body by itself, so it has to be fixed before
    // that case runs.
    Engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
    Marvane::BackendSession::SignIn("p1", "token-A");
    auto cases = AllFunctions();
    // The number has to be changed along with the list, so a case cannot drop out of it unnoticed.
    ASSERT_EQ(cases.size(), 22u);
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t before = http->sent.size();
        c.call();
        // Each call must put exactly one request on its way before it returns; no poll is needed
        // for sending.
        ASSERT_EQ(http->sent.size(), before + 1);
        const auto& sent = Last();
        std::string name = c.name;
        // These two calls identify themselves by the server credential in a header, so their
        // address has no access key in the query.
        bool serverOnly = name == "PlayerDisconnected" || name == "EndMatch";
        std::string expectedUrl = std::string(kBase) + name;
        if (!serverOnly) expectedUrl += "?code=" + KeyOf(name);
        EXPECT_EQ(sent.request.url, expectedUrl);
        EXPECT_EQ(sent.request.method, "POST");
        EXPECT_DOUBLE_EQ(sent.request.timeoutSeconds, 30.0);
        ASSERT_FALSE(sent.request.headers.empty());
        EXPECT_EQ(sent.request.headers[0], (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
        // Header also reports how often a header occurs. The count tells a missing token from an
        // empty one and would reveal a token sent twice. EndMatch is the one call without a token,
        // while PlayerDisconnected carries both the token and the server credential.
        int tokens = 0;
        EXPECT_EQ(sent.Header("X-EntityToken", &tokens), name == "EndMatch" ? "" : "token-A");
        EXPECT_EQ(tokens, name == "EndMatch" ? 0 : 1);
        EXPECT_EQ(sent.Header("X-ServerCredential"), serverOnly ? "server-secret" : "");
        EXPECT_EQ(sent.request.body, c.body);
    }
}

TEST_F(BackendDirectAPITest, WithALocalFunctionServerNoAddressCarriesAKey) {
    // A local function server replaces the backend address completely, and then even the functions
    // that have a configured key are called without it.
    SetConfig([](Marvane::AppConfig& c) { c.LocalFunctionServer = "http://127.0.0.1:9/api/"; });
    Engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
    for (const FunctionCase& c : AllFunctions()) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(Last().request.url, std::string("http://127.0.0.1:9/api/") + c.name);
    }
}

TEST_F(BackendDirectAPITest, ACallWhileNobodyIsSignedInCarriesNoToken) {
    BackendDirectAPI::FocusReport(false, {}, {});
    // Starts at 1, so the check for 0 can pass only if Header really wrote its count.
    int tokens = 1;
    Last().Header("X-EntityToken", &tokens);
    EXPECT_EQ(tokens, 0);
    EXPECT_EQ(Last().request.body, "false");
}

TEST_F(BackendDirectAPITest, AMissingAccessKeyCallsWithoutOneAndWarnsOnce) {
    SetConfig([](Marvane::AppConfig& c) { c.FunctionAccessKeys.erase("GetMatch"); });
    // Called twice on purpose: both requests go out without a query, but the warning about the
    // missing key may appear in the log only once.
    BackendDirectAPI::GetMatch("q", {}, {});
    BackendDirectAPI::GetMatch("q", {}, {});
    EXPECT_EQ(Last().request.url, std::string(kBase) + "GetMatch");
    EXPECT_EQ(logs->Count("No access key is configured for GetMatch"), 1);
}

TEST_F(BackendDirectAPITest, SuccessReadsTheResultLeniently_OnSuccessFirst) {
    std::vector<std::string> order;
    BackendDirectAPI::OnSuccess.Subscribe([&](const std::string& name) { order.push_back("OnSuccess " + name); });
    std::optional<QuestProgressList> result;
    BackendDirectAPI::GetQuestsProgress(
        [&](const QuestProgressList& list) {
            order.push_back("result");
            result = list;
        },
        [&](const BackendError&) { order.push_back("error"); });
    // The reply mixes spellings and surplus data: \"collection\" and \"progress\" in lower case
    // are still matched, \"Extra\" is ignored, and a missing reward stays 0. The unknown objective
    // is dropped with a log line, so one of the two entries remains instead of the whole reply
    // failing.
    http->ReplyEnvelope(0, 200,
                        {{"collection",
                          {{"MineKill", {{"progress", 2}, {"Configuration", {{"MaxProgress", 5}}}, {"Claimed", true}}},
                           {"NoSuchObjective", {{"Progress", 1}}}}},
                         {"Expires", "2026-01-02T00:00:00Z"},
                         {"Extra", 1}});
    // OnSuccess runs before the caller's result callback, the opposite of the error path, where
    // the caller comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"OnSuccess GetQuestsProgress", "result"}));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->Collection.size(), 1u);
    const auto& quest = result->Collection.at(E::QuestObjective::MineKill);
    EXPECT_EQ(quest.Progress, 2);
    EXPECT_EQ(quest.Configuration.MaxProgress, 5);
    EXPECT_EQ(quest.Configuration.RewardSC, 0);
    EXPECT_TRUE(quest.Claimed);
    EXPECT_FALSE(result->IsExpired());  // the fixture's clock stands at 2026-01-01 12:00 UTC
    EXPECT_TRUE(logs->Contains("Could not convert string 'NoSuchObjective' to dictionary key type"));
}

TEST_F(BackendDirectAPITest, NullMatchIsNoMatch) {
    // The outer optional shows that the callback ran at all, the inner one that it was given no
    // match. A single optional could not tell a null reply from no reply.
    std::optional<std::optional<MatchmakingMatch>> result;
    BackendDirectAPI::GetMatch("PROD1_default", [&](const std::optional<MatchmakingMatch>& m) { result = m; }, {});
    http->ReplyEnvelope(0, 200, nullptr);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
}

TEST_F(BackendDirectAPITest, EnvelopeFailureGivesItsDataAsTheError_CallerBeforeOnError) {
    std::vector<std::string> order;
    std::function<void()> retry;
    BackendDirectAPI::OnError.Subscribe(
        [&](const std::string& name, const BackendError& error, const std::function<void()>& action) {
            order.push_back("OnError " + name + " " + error.ErrorMessage);
            retry = action;
        });
    BackendError received;
    BackendDirectAPI::ChangeNickname(
        Purchase("ChangeNameCoupon", 1, "HC"), [&](const PurchaseItemResult&) { order.push_back("result"); },
        [&](const BackendError& error) {
            order.push_back("caller");
            received = error;
        });
    // The envelope says 500 but its data says 409. The error handed on is built from the data, so
    // 409 is what the caller sees, and the lower-case \"httpStatus\" is read as well.
    http->ReplyEnvelope(0, 500,
                        {{"HttpCode", 409}, {"httpStatus", "Conflict"}, {"Error", 1058}, {"ErrorMessage", "NameNotAvailable"},
                         {"ErrorDetails", {{"name", {"taken"}}}}});
    // The caller hears of the failure before the shared OnError event, which also receives the
    // function's name and an action that repeats the call.
    EXPECT_EQ(order, (std::vector<std::string>{"caller", "OnError ChangeNickname NameNotAvailable"}));
    EXPECT_EQ(received.HttpCode, 409);
    EXPECT_EQ(received.HttpStatus, "Conflict");
    EXPECT_EQ(received.Error, 1058);
    ASSERT_TRUE(received.ErrorDetails.has_value());
    EXPECT_EQ(received.ErrorDetails->at("name"), std::vector<std::string>{"taken"});
    ASSERT_TRUE(retry);
    // The repeat is a new request with the same body, added behind the first one, and needs
    // nothing from the original caller.
    retry();
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_EQ(http->sent[1].request.body, http->sent[0].request.body);
}

TEST_F(BackendDirectAPITest, TransportFailureIsError1123WithHttpCode400) {
    BackendError received;
    int errors = 0;
    BackendDirectAPI::FocusReport(true, {}, [&](const BackendError& error) {
        ++errors;
        received = error;
    });
    // The body claims success with code 200, but a transport status of 503 decides first and the
    // body is not used. The caller gets the fixed pair 400 and 1123, with the status line as the
    // message.
    http->Complete(0, Http::HttpResponse{503, "{\"code\":200}", "HTTP/1.1 503 Service Unavailable"});
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(received.HttpCode, 400);
    EXPECT_EQ(received.HttpStatus, "BadRequest");
    EXPECT_EQ(received.Error, 1123);
    EXPECT_EQ(received.ErrorMessage, "HTTP/1.1 503 Service Unavailable");
}

TEST_F(BackendDirectAPITest, UnreadableRepliesReachTheErrorCallbackThenOnError) {
    struct Case {
        const char* body;
        const char* messagePart;
    };
    // The first five bodies lack a numeric code in an object, and \"200\" as text does not count
    // as one. The next three report failure without an error object that can be read, and the last
    // two report success with data of the wrong type. The message must tell these three groups
    // apart.
    const Case cases[] = {
        {"not json at all", "not an envelope"},
        {"[1,2,3]", "not an envelope"},
        {R"({"status":"OK","data":{}})", "not an envelope"},
        {R"({"code":"200","data":{}})", "not an envelope"},
        {R"({"code":500,"data":null})", "without readable error data"},
        {R"({"code":500,"data":"boom"})", "without readable error data"},
        {R"({"code":500,"data":{"Error":"not a number"}})", "without readable error data"},
        {R"({"code":200,"data":{"Collection":5}})", "does not fit its result"},
        {R"({"code":200,"data":{"Collection":{"MineKill":{"Progress":"lots"}}}})", "does not fit its result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::vector<std::string> order;
        // The event is static and the previous subscriber refers to an order list that no longer
        // exists, so it has to go before the next case subscribes.
        BackendDirectAPI::OnError.Clear();
        BackendDirectAPI::OnError.Subscribe(
            [&](const std::string&, const BackendError&, const std::function<void()>&) { order.push_back("OnError"); });
        BackendError received;
        BackendDirectAPI::GetQuestsProgress([&](const QuestProgressList&) { order.push_back("result"); },
                                            [&](const BackendError& error) {
                                                order.push_back("caller");
                                                received = error;
                                            });
        http->ReplyBody(http->sent.size() - 1, c.body);
        // The result callback must not run even when the code is 200, because the data is
        // converted completely before anything is delivered.
        EXPECT_EQ(order, (std::vector<std::string>{"caller", "OnError"}));
        EXPECT_EQ(received.Error, 1123);
        EXPECT_EQ(received.HttpCode, 400);
        EXPECT_NE(received.ErrorMessage.find(c.messagePart), std::string::npos) << received.ErrorMessage;
    }
}

TEST_F(BackendDirectAPITest, NoBackendAddressFailsAtTheNextPollWithoutSending) {
    SetConfig([](Marvane::AppConfig& c) { c.BackendUri = ""; });
    int errors = 0;
    BackendError received;
    BackendDirectAPI::FocusReport(true, {}, [&](const BackendError& error) {
        ++errors;
        received = error;
    });
    // The error is not raised inside the call itself. It waits for the next poll, so a caller
    // never has its callback run before the call has returned, just as with a real reply.
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(http->sent.empty());
    EXPECT_TRUE(logs->Contains("Client not authorized to directly call the Backend API"));
    http->Poll();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(received.Error, 1123);
    EXPECT_EQ(received.HttpCode, 400);
}

TEST_F(BackendDirectAPITest, LogoutAbortsRunningCallsSilentlyAndLogsNoKey) {
    int callbacks = 0;
    int onErrors = 0;
    BackendDirectAPI::OnError.Subscribe(
        [&](const std::string&, const BackendError&, const std::function<void()>&) { ++onErrors; });
    // Both calls are left unanswered, so they are still running when the logout comes; either
    // callback being called would raise the counter.
    BackendDirectAPI::FocusReport(true, [&](const EmptyResult&) { ++callbacks; },
                                  [&](const BackendError&) { ++callbacks; });
    BackendDirectAPI::GetQuestsProgress([&](const QuestProgressList&) { ++callbacks; },
                                        [&](const BackendError&) { ++callbacks; });
    EXPECT_EQ(BackendDirectAPI::RunningRequestCount(), 2u);

    // Logout ends the running calls without telling anyone: neither the callers nor OnError hear
    // of it, and both the client and the API must count no running request afterwards.
    BackendDirectAPI::OnLogoutHandler();
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(onErrors, 0);
    EXPECT_EQ(http->RunningCount(), 0u);
    EXPECT_EQ(BackendDirectAPI::RunningRequestCount(), 0u);
    EXPECT_TRUE(logs->Contains(std::string("Aborting request to ") + kBase + "FocusReport"));
    EXPECT_TRUE(logs->Contains(std::string("Aborting request to ") + kBase + "GetQuestsProgress"));
    // The checks above would also match a longer address with a query behind the function name, so
    // every log line is searched for key text separately.
    for (const auto& line : logs->Lines()) EXPECT_EQ(line.find("K-"), std::string::npos) << line;
}

TEST_F(BackendDirectAPITest, ARepeatSendsTheCurrentTokenOfTheSamePlayerAndNothingAfterLogout) {
    Marvane::BackendSession::SignIn("p1", "token-A");
    std::vector<std::function<void()>> retries;
    BackendDirectAPI::OnError.Subscribe(
        [&](const std::string&, const BackendError&, const std::function<void()>& retry) { retries.push_back(retry); });
    // Called through the general function because it accepts extra headers; the repeat has to
    // carry them too.
    BackendDirectAPI::ExecuteClientFunction<EmptyResult>("FocusReport", true, {}, {}, {{"X-Trace", "t1"}});
    http->Fail(0, "Couldn't connect to server");
    ASSERT_EQ(retries.size(), 1u);

    // The token changes between the failure and the repeat. The repeat must read it when sending,
    // since the one used at first may no longer be accepted.
    Marvane::BackendSession::UpdateEntityToken("token-B");
    retries[0]();
    ASSERT_EQ(http->sent.size(), 2u);
    EXPECT_EQ(http->sent[1].Header("X-EntityToken"), "token-B");
    EXPECT_EQ(http->sent[1].Header("X-Trace"), "t1");

    http->Fail(1, "Couldn't connect to server");
    ASSERT_EQ(retries.size(), 2u);
    BackendDirectAPI::OnLogoutHandler();
    Marvane::BackendSession::SignIn("p2", "token-C");
    // The repeat belongs to p1, but p2 is signed in by now. It must send nothing, or the request
    // of one player would go out under the token of another.
    retries[1]();
    EXPECT_EQ(http->sent.size(), 2u);
}

TEST_F(BackendDirectAPITest, EndMatchFailureReachesOnlyItsOwnCallback) {
    int onErrors = 0;
    int onSuccesses = 0;
    BackendDirectAPI::OnError.Subscribe(
        [&](const std::string&, const BackendError&, const std::function<void()>&) { ++onErrors; });
    BackendDirectAPI::OnSuccess.Subscribe([&](const std::string&) { ++onSuccesses; });
    // Counts both callbacks: the failed first call adds one and the successful second call
    // another, which makes 2. The second call passes no error callback, and neither outcome may
    // reach the shared events.
    int own = 0;
    BackendDirectAPI::EndMatch(DTO::EndMatchRequest{}, [&](const EmptyResult&) { ++own; },
                               [&](const BackendError&) { ++own; });
    http->Fail(0, "Request timeout");
    BackendDirectAPI::EndMatch(DTO::EndMatchRequest{}, [&](const EmptyResult&) { ++own; }, {});
    http->ReplyEnvelope(1, 200, nullptr);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(onErrors, 0);
    EXPECT_EQ(onSuccesses, 0);
}

// A peer that accepts the connection and never answers, for the time-out.
class SilentPeer {
public:
    // The port is left at 0, so the system picks a free one, and getsockname then reads which it
    // was. Listening is enough for a client to connect, because the system completes the
    // connection even though accept is never called.
    SilentPeer() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_socket, 4);
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(_socket); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api/"; }

private:
    int _socket = -1;
    int _port = 0;
};

TEST_F(BackendDirectAPITest, ThirtySecondTimeOutOnTheManualClock) {
    http.reset();
    Http::CurlHttpClient curl;
    Http::HttpClient::Override(&curl);
    SilentPeer peer;
    SetConfig([&](Marvane::AppConfig& c) { c.LocalFunctionServer = peer.Url(); });
    std::optional<BackendError> received;
    BackendDirectAPI::FocusReport(true, {}, [&](const BackendError& error) { received = error; });
    // These polls let the connection be made and the request go out while the manual clock stands
    // still, so none of them uses up the time limit.
    for (int i = 0; i < 20; ++i) curl.Poll();
    // At 29.5 s the call must still be waiting; the further 0.5 s brings it to exactly 30, which
    // already counts as timed out. Nothing is reported until the client is polled after the clock
    // has moved.
    AdvanceClock(29.5);
    curl.Poll();
    EXPECT_FALSE(received.has_value());
    AdvanceClock(0.5);
    curl.Poll();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->Error, 1123);
    EXPECT_EQ(received->ErrorMessage, Http::kTimeoutError);
    EXPECT_EQ(BackendDirectAPI::RunningRequestCount(), 0u);
    // The client is a local variable, so the pointer to it has to be withdrawn before the block
    // ends and destroys it.
    Http::HttpClient::Override(nullptr);
}

}  // namespace
}  // namespace MarvaneTest
