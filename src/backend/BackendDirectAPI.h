#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendError.h"
#include "backend/BackendSession.h"
#include "backend/dto/EndMatchRequest.h"
#include "backend/dto/FunctionRequests.h"
#include "backend/dto/FunctionResults.h"
#include "backend/dto/HostedBackendRecords.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

using BackendErrorCallback = std::function<void(const BackendError&)>;
template <typename TResult>
using BackendResultCallback = std::function<void(const TResult&)>;
using BackendHeaders = GameBackend::Headers;

// The one client of the game's own backend functions: one typed operation per function, each an
// HTTP POST of a JSON body to the function's address, answered by an envelope {code, status, data}.
// Static state only. Callbacks run on the main thread, never inside the call that started them.
//
// Every failure reaches the error callback, including the ones the reply reader makes (no backend
// address, an unreadable envelope, a failure without error data, data that does not fit the
// result): they come as error 1123 with HTTP code 400 and a message saying which. Client calls
// raise OnSuccess before the result callback and OnError after the error callback.
class BackendDirectAPI {
public:
    static constexpr float REQUEST_TIMEOUT = GameBackend::GameBackendClient::REQUEST_TIMEOUT;
    // The hosted-backend client's headers: the match server's credential, the player's entity
    // token, and the match a server call reports for.
    static constexpr auto& SERVER_CREDENTIAL_HEADER = GameBackend::GameBackendClient::SERVER_CREDENTIAL_HEADER;
    static constexpr auto& ENTITY_TOKEN_HEADER = GameBackend::GameBackendClient::ENTITY_TOKEN_HEADER;
    static constexpr auto& MATCH_SESSION_HEADER = GameBackend::GameBackendClient::MATCH_SESSION_HEADER;

    static constexpr const char CHANGE_NICKNAME[] = "ChangeNickname";
    static constexpr const char SUBSCRIBE_TO_NOTIFICATIONS[] = "SubscribeToNotifications";
    static constexpr const char CREATE_MATCHMAKING_TICKET[] = "CreateMatchmakingTicket";
    static constexpr const char GET_MATCH[] = "GetMatch";
    static constexpr const char CANCEL_ALL_TICKETS[] = "CancelAllMatchmakingTicketsForPlayer";
    static constexpr const char REQUEST_SINGLEPLAYER_SERVER[] = "RequestSingleplayerServer";
    static constexpr const char NEW_PLAYER_CREATED[] = "NewPlayerCreated";
    static constexpr const char UPGRADE_KART[] = "UpgradeKart";
    static constexpr const char CLAIM_BATTLE_PASS_REWARD[] = "ClaimBattlePassReward";
    static constexpr const char CLAIM_EVENT_REWARD[] = "ClaimEventReward";
    static constexpr const char FOCUS_REPORT[] = "FocusReport";
    static constexpr const char PURCHASE_ITEM[] = "PurchaseItem";
    static constexpr const char GRANT_ITEM_FOR_TROPHIES[] = "GrantItemForTrophies";
    static constexpr const char ASSEMBLE_KART[] = "AssembleKart";
    static constexpr const char CLAIM_QUEST[] = "ClaimQuest";
    static constexpr const char CLAIM_ACHIEVEMENT[] = "ClaimAchievement";
    static constexpr const char GET_QUESTS_PROGRESS[] = "GetQuestsProgress";
    static constexpr const char GET_ACHIEVEMENTS_PROGRESS[] = "GetAchievementsProgress";
    static constexpr const char GET_PERSONALIZED_STORE_ITEMS[] = "GetPersonalizedStoreItems";
    static constexpr const char START_MATCH[] = "StartMatch";
    static constexpr const char END_MATCH[] = "EndMatch";
    static constexpr const char PLAYER_DISCONNECTED[] = "PlayerDisconnected";

    // Base address of the function host (ends "/api/"); from the settings.
    static std::string BACKEND_URI();
    // The local function-server address; when set it replaces BACKEND_URI and no key is sent.
    static std::string LocalFunctionServer();
    // Functions that never carry an access key.
    static bool IsKeyless(const std::string& functionName);

    // (function name, error, retry action): raised once for every failed client call.
    static inline Engine::Event<const std::string&, const BackendError&, const std::function<void()>&> OnError;
    // (function name): raised once for every successful client call, before its result callback.
    static inline Engine::Event<const std::string&> OnSuccess;

    // One call, no events.
    template <typename TResult, typename TRequest>
    static void ExecuteFunction(const std::string& functionName, const TRequest& request,
                                BackendResultCallback<TResult> resultCallback, BackendErrorCallback errorCallback,
                                BackendHeaders extraHeaders = {});

    // A call for the signed-in player: the current entity token goes with every attempt, and the
    // events are raised. The retry action handed to OnError repeats the call with the same request,
    // callbacks and caller headers, and the token the same player holds then; after a logout it
    // does nothing.
    template <typename TResult, typename TRequest>
    static void ExecuteClientFunction(const std::string& functionName, const TRequest& request,
                                      BackendResultCallback<TResult> resultCallback,
                                      BackendErrorCallback errorCallback, BackendHeaders extraHeaders = {});

    // One POST (or GET without a payload) through the hosted-backend client's POST helper. An
    // aborted request calls back neither callback.
    static void SimplePostCall(const std::string& fullUrl, std::optional<std::string> payload,
                               std::function<void(const std::string& body)> successCallback,
                               std::function<void(const std::string& error)> errorCallback,
                               const BackendHeaders& extraHeaders);

    // Aborts every running call (no callbacks) and voids every pending retry action; the sign-in
    // service calls it at every logout.
    static void OnLogoutHandler();

    // The typed operations; either callback may be empty.
    static void ChangeNickname(const DTO::PurchaseItemRequest& request,
                               BackendResultCallback<DTO::PurchaseItemResult> onResult, BackendErrorCallback onError);
    static void SubscribeToNotifications(const std::string& token, BackendResultCallback<EmptyResult> onResult,
                                         BackendErrorCallback onError);
    static void CreateMatchmakingTicket(const DTO::CreateMatchmakingTicketRequest& request,
                                        BackendResultCallback<std::optional<DTO::MatchmakingMatch>> onResult,
                                        BackendErrorCallback onError);
    static void GetMatch(const std::string& queueName,
                         BackendResultCallback<std::optional<DTO::MatchmakingMatch>> onResult,
                         BackendErrorCallback onError);
    static void CancelAllMatchmakingTicketsForPlayer(const DTO::CancelAllMatchmakingTicketsForPlayerRequest& request,
                                                     BackendResultCallback<EmptyResult> onResult,
                                                     BackendErrorCallback onError);
    static void RequestSingleplayerServer(const std::string& ticketId,
                                          BackendResultCallback<DTO::SingleplayerServerResponse> onResult,
                                          BackendErrorCallback onError);
    static void NewPlayerCreated(const std::string& request, BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                 BackendErrorCallback onError);
    static void UpgradeKart(const DTO::KartUpgradeRequest& request,
                            BackendResultCallback<DTO::UserKartPerksData> onResult, BackendErrorCallback onError);
    static void ClaimBattlePassReward(const DTO::ClaimBattlePassRewardRequest& request,
                                      BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                      BackendErrorCallback onError);
    static void ClaimEventReward(const DTO::ClaimEventRewardRequest& request,
                                 BackendResultCallback<DTO::PurchaseItemResult> onResult, BackendErrorCallback onError);
    static void FocusReport(bool focused, BackendResultCallback<EmptyResult> onResult, BackendErrorCallback onError);
    static void PurchaseItem(const DTO::PurchaseItemRequest& request,
                             BackendResultCallback<DTO::PurchaseItemResult> onResult, BackendErrorCallback onError);
    static void GrantItemForTrophies(const DTO::PurchaseItemRequest& request,
                                     BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                     BackendErrorCallback onError);
    static void AssembleKart(const DTO::PurchaseItemRequest& request,
                             BackendResultCallback<DTO::PurchaseItemResult> onResult, BackendErrorCallback onError);
    static void ClaimQuest(const DTO::ClaimQuestRequest& request, BackendResultCallback<DTO::QuestProgressList> onResult,
                           BackendErrorCallback onError);
    static void ClaimAchievement(const DTO::ClaimAchievementRequest& request,
                                 BackendResultCallback<DTO::AchievementProgressList> onResult,
                                 BackendErrorCallback onError);
    static void GetQuestsProgress(BackendResultCallback<DTO::QuestProgressList> onResult, BackendErrorCallback onError);
    static void GetAchievementsProgress(BackendResultCallback<DTO::AchievementProgressList> onResult,
                                        BackendErrorCallback onError);
    static void GetPersonalizedStoreItems(const std::string& request,
                                          BackendResultCallback<DTO::PersonalizedStore> onResult,
                                          BackendErrorCallback onError);
    static void StartMatch(bool start, BackendResultCallback<EmptyResult> onResult, BackendErrorCallback onError);
    static void PlayerDisconnected(const std::string& playerId, BackendResultCallback<EmptyResult> onResult,
                                   BackendErrorCallback onError);
    // The match server's report of a player who left match session `sessionId` (sent in
    // X-MatchSessionId); the backend accepts it only for a player whose ticket was checked for it.
    static void PlayerDisconnected(const std::string& playerId, const std::string& sessionId,
                                   BackendResultCallback<EmptyResult> onResult, BackendErrorCallback onError);
    static void EndMatch(const DTO::EndMatchRequest& request, BackendResultCallback<EmptyResult> onResult,
                         BackendErrorCallback onError);
    // The same, naming the match in MATCH_SESSION_HEADER when `sessionId` is not empty.
    static void EndMatch(const DTO::EndMatchRequest& request, const std::string& sessionId,
                         BackendResultCallback<EmptyResult> onResult, BackendErrorCallback onError);

    // Calls in flight, in start order.
    static std::size_t RunningRequestCount();
    // Rises at every logout; a retry action made earlier does nothing.
    static std::uint64_t SessionEpoch();
    // The error record this client makes for failures without one of the backend's.
    static BackendError MakeClientError(std::string message);

    // Reads a success envelope's data into the caller's result; returns why it did not fit.
    using DataReader = std::function<std::optional<std::string>(const JsonRecords::Json& data)>;
    // Reads a reply envelope: code 200 hands `data` to onData, any other code its data as the
    // error; a reply that cannot be read becomes error 1123 naming `what`.
    static void ReadEnvelope(const std::string& what, const std::string& body, const DataReader& onData,
                             const BackendErrorCallback& errorCallback);

private:
    static void Execute(const std::string& functionName, std::string payload, DataReader onData,
                        BackendErrorCallback errorCallback, const BackendHeaders& extraHeaders);
    static BackendHeaders ServerHeaders();
};

// ---------------------------------------------------------------------------------------------

template <typename TResult, typename TRequest>
void BackendDirectAPI::ExecuteFunction(const std::string& functionName, const TRequest& request,
                                       BackendResultCallback<TResult> resultCallback,
                                       BackendErrorCallback errorCallback, BackendHeaders extraHeaders) {
    DataReader reader = [resultCallback](const JsonRecords::Json& data) -> std::optional<std::string> {
        TResult result{};
        std::string error;
        if (!JsonRecords::Read(data, result, error)) return error;
        if (resultCallback) resultCallback(result);
        return std::nullopt;
    };
    Execute(functionName, JsonRecords::Write(request).dump(), std::move(reader), std::move(errorCallback),
            extraHeaders);
}

template <typename TResult, typename TRequest>
void BackendDirectAPI::ExecuteClientFunction(const std::string& functionName, const TRequest& request,
                                             BackendResultCallback<TResult> resultCallback,
                                             BackendErrorCallback errorCallback, BackendHeaders extraHeaders) {
    BackendHeaders headers = extraHeaders;
    if (!headers.contains(ENTITY_TOKEN_HEADER) && BackendSession::IsSignedIn()) {
        headers[ENTITY_TOKEN_HEADER] = BackendSession::EntityToken();
    }
    std::uint64_t epoch = SessionEpoch();
    std::function<void()> retry = [functionName, request, resultCallback, errorCallback, extraHeaders, epoch] {
        if (epoch != SessionEpoch()) return;
        ExecuteClientFunction<TResult>(functionName, request, resultCallback, errorCallback, extraHeaders);
    };
    BackendErrorCallback onError = [functionName, errorCallback, retry](const BackendError& error) {
        if (errorCallback) errorCallback(error);
        if (OnError.HasSubscribers()) OnError.Raise(functionName, error, retry);
    };
    BackendResultCallback<TResult> onResult = [functionName, resultCallback](const TResult& result) {
        if (OnSuccess.HasSubscribers()) OnSuccess.Raise(functionName);
        if (resultCallback) resultCallback(result);
    };
    ExecuteFunction<TResult>(functionName, request, std::move(onResult), std::move(onError), std::move(headers));
}

}  // namespace Marvane
