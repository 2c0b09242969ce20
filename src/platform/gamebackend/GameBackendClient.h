#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/gamebackend/BackendError.h"
#include "platform/gamebackend/GameBackendAccountRecords.h"
#include "platform/gamebackend/GameBackendEventRecords.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/gamebackend/GameBackendServerRecords.h"
#include "platform/gamebackend/GameBackendSettings.h"
#include "platform/gamebackend/PlayerSession.h"

namespace GameBackend {

template <typename TResult>
using ResultCallback = std::function<void(const TResult&)>;
using ErrorCallback = std::function<void(const BackendError&)>;
using Headers = std::map<std::string, std::string>;

// The hosted game backend's client operations: sign-in by custom id, catalogue, store and
// inventory. Each is a POST of a JSON body to the configured game-backend address plus
// "Client/<Operation>", answered by the envelope {code, status, data}; every call but the sign-in
// carries the signed-in player's entity token in "X-EntityToken", which is all the backend knows
// the player by. Callbacks run on the main thread from the HTTP client's poll, never inside the
// call; calls running at logout are aborted without a callback.
//
// Failures reach the error callback: the backend's error record, or error 1123 (HTTP code 400)
// for a transport failure, an unreadable reply, or a call for the player while nobody is signed in.
//
// The client is given its settings once at start-up (Configure); until then it has no address.
class GameBackendClient {
public:
    static constexpr float REQUEST_TIMEOUT = 30.0f;
    // Header that carries the signed-in player's entity token.
    static constexpr const char ENTITY_TOKEN_HEADER[] = "X-EntityToken";
    // Header that proves the match server on its server-only calls.
    static constexpr const char SERVER_CREDENTIAL_HEADER[] = "X-ServerCredential";
    // Header naming the match a server call reports for (the hosting agent's session id).
    static constexpr const char MATCH_SESSION_HEADER[] = "X-MatchSessionId";

    static constexpr const char LOGIN_WITH_CUSTOM_ID[] = "Client/LoginWithCustomID";
    static constexpr const char GET_CATALOG_ITEMS[] = "Client/GetCatalogItems";
    static constexpr const char GET_STORE_ITEMS[] = "Client/GetStoreItems";
    static constexpr const char GET_USER_INVENTORY[] = "Client/GetUserInventory";
    static constexpr const char GET_PLAYER_COMBINED_INFO[] = "Client/GetPlayerCombinedInfo";
    static constexpr const char GET_USER_DATA[] = "Client/GetUserData";
    static constexpr const char GET_USER_READ_ONLY_DATA[] = "Client/GetUserReadOnlyData";
    static constexpr const char UPDATE_USER_DATA[] = "Client/UpdateUserData";
    static constexpr const char GET_PLAYER_STATISTICS[] = "Client/GetPlayerStatistics";
    static constexpr const char UPDATE_PLAYER_STATISTICS[] = "Client/UpdatePlayerStatistics";
    static constexpr const char GET_LEADERBOARD_AROUND_PLAYER[] = "Client/GetLeaderboardAroundPlayer";
    static constexpr const char GET_PLAYER_STATISTIC_VERSIONS[] = "Client/GetPlayerStatisticVersions";
    static constexpr const char GET_ACCOUNT_INFO[] = "Client/GetAccountInfo";
    static constexpr const char LOGIN_WITH_ANDROID_DEVICE_ID[] = "Client/LoginWithAndroidDeviceID";
    static constexpr const char LOGIN_WITH_IOS_DEVICE_ID[] = "Client/LoginWithIOSDeviceID";
    static constexpr const char UPDATE_AVATAR_URL[] = "Client/UpdateAvatarUrl";
    static constexpr const char WRITE_TELEMETRY_EVENTS[] = "Client/WriteTelemetryEvents";
    static constexpr const char WRITE_PLAYER_EVENT[] = "Client/WritePlayerEvent";
    static constexpr const char AUTHENTICATE_SESSION_TICKET[] = "Server/AuthenticateSessionTicket";
    static constexpr const char GET_LEADERBOARD[] = "Client/GetLeaderboard";
    static constexpr const char UNLOCK_CONTAINER_INSTANCE[] = "Client/UnlockContainerInstance";
    static constexpr const char SERVER_UPDATE_PLAYER_STATISTICS[] = "Server/UpdatePlayerStatistics";
    static constexpr const char SERVER_GET_PLAYER_STATISTICS[] = "Server/GetPlayerStatistics";
    static constexpr const char SERVER_GET_USER_INVENTORY[] = "Server/GetUserInventory";

    // Signs in, creating the account when asked and missing. On success the session (player id,
    // entity token with its expiry, session ticket) is recorded before the callback runs.
    static void LoginWithCustomID(LoginWithCustomIDRequest request, ResultCallback<LoginResult> onResult,
                                  ErrorCallback onError);
    // The same sign-in with the phone's device id instead of a custom id.
    static void LoginWithAndroidDeviceID(LoginWithAndroidDeviceIDRequest request, ResultCallback<LoginResult> onResult,
                                         ErrorCallback onError);
    static void LoginWithIOSDeviceID(LoginWithIOSDeviceIDRequest request, ResultCallback<LoginResult> onResult,
                                     ErrorCallback onError);
    // Sets the signed-in player's profile avatar address.
    static void UpdateAvatarUrl(const UpdateAvatarUrlRequest& request, ResultCallback<EmptyResponse> onResult,
                                ErrorCallback onError);
    static void GetCatalogItems(const GetCatalogItemsRequest& request, ResultCallback<GetCatalogItemsResult> onResult,
                                ErrorCallback onError);
    static void GetStoreItems(const GetStoreItemsRequest& request, ResultCallback<GetStoreItemsResult> onResult,
                              ErrorCallback onError);
    static void GetUserInventory(const GetUserInventoryRequest& request,
                                 ResultCallback<GetUserInventoryResult> onResult, ErrorCallback onError);

    // The one-call load of the signed-in player; the parts asked for in the request's parameters.
    static void GetPlayerCombinedInfo(const GetPlayerCombinedInfoRequest& request,
                                      ResultCallback<GetPlayerCombinedInfoResult> onResult, ErrorCallback onError);
    static void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onResult,
                            ErrorCallback onError);
    // Read-only data is written by the game's backend functions only; the player reads it.
    static void GetUserReadOnlyData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onResult,
                                    ErrorCallback onError);
    static void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onResult,
                               ErrorCallback onError);
    // Writes one player-data record (`jsonText` is the record's JSON text).
    static void UpdateUserData(const std::string& key, const std::string& jsonText,
                               ResultCallback<UpdateUserDataResult> onResult, ErrorCallback onError);
    static void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                    ResultCallback<GetPlayerStatisticsResult> onResult, ErrorCallback onError);
    static void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                       ResultCallback<UpdatePlayerStatisticsResult> onResult, ErrorCallback onError);
    static void GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                           ResultCallback<GetLeaderboardAroundPlayerResult> onResult,
                                           ErrorCallback onError);
    static void GetPlayerStatisticVersions(const GetPlayerStatisticVersionsRequest& request,
                                           ResultCallback<GetPlayerStatisticVersionsResult> onResult,
                                           ErrorCallback onError);

    // The top of a board, with the version read and when the board's current version ends.
    static void GetLeaderboard(const GetLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> onResult,
                               ErrorCallback onError);
    // Opens a container instance of the signed-in player: the instance is used up and its
    // contents granted.
    static void UnlockContainerInstance(const UnlockContainerInstanceRequest& request,
                                        ResultCallback<UnlockContainerItemResult> onResult, ErrorCallback onError);

    // The account whose title display name is the one asked for (letter case aside); the backend
    // answers error 1001 (account not found) when no account has that name.
    static void GetAccountInfo(const GetAccountInfoRequest& request, ResultCallback<GetAccountInfoResult> onResult,
                               ErrorCallback onError);

    // The analytics writes of the signed-in player: telemetry events (each with its payload as
    // JSON text) and one player event (its payload under "Body"."Payload").
    static void WriteTelemetryEvents(const WriteEventsRequest& request, ResultCallback<WriteEventsResponse> onResult,
                                     ErrorCallback onError);
    static void WritePlayerEvent(const WriteClientPlayerEventRequest& request,
                                 ResultCallback<WriteEventResponse> onResult, ErrorCallback onError);

    // ---- Server interface (the match server, with its credential) ---------------------------
    // Checks a connecting player's session ticket: the player id and leaderboard continent it
    // belongs to, or a refusal (error 1075 for a ticket that is unknown, expired or another
    // player's). Carries the match server's credential and never a player's token; without a
    // configured credential nothing is sent and the failure arrives from the next poll.
    static void AuthenticateSessionTicket(const AuthenticateSessionTicketRequest& request,
                                          ResultCallback<AuthenticateSessionTicketResult> onResult,
                                          ErrorCallback onError);
    // The same check for the match session `matchSessionId` (sent in X-MatchSessionId): the
    // backend then counts the player as one of that session.
    static void AuthenticateSessionTicket(const AuthenticateSessionTicketRequest& request,
                                          const std::string& matchSessionId,
                                          ResultCallback<AuthenticateSessionTicketResult> onResult,
                                          ErrorCallback onError);

    // Takes the addresses, title id and server credential every later call uses.
    static void Configure(GameBackendSettings settings);
    // The configured title id.
    static const std::string& TitleId();
    // The configured game-backend address of `path` ("Client/GetTitleData").
    static std::string AddressOf(const std::string& path);
    // Adds the match server's credential to `headers`; false (and nothing added) when none is configured.
    static bool AddServerCredential(Headers& headers);

    // One POST (or GET without a payload) through the engine's HTTP client, counted until it ends.
    // An aborted request calls back neither callback.
    static void SimplePostCall(const std::string& fullUrl, std::optional<std::string> payload,
                               std::function<void(const std::string& body)> successCallback,
                               std::function<void(const std::string& error)> errorCallback, const Headers& extraHeaders);
    // Calls in flight, in start order.
    static std::size_t RunningRequestCount();
    // Aborts every call in flight without callbacks (the player logged out).
    static void AbortAll();
    // The error record this client makes for failures without one of the backend's.
    static BackendError MakeClientError(std::string message);

    // Writes statistics of a player of the match session `matchSessionId` (sent in
    // X-MatchSessionId) with the match server's credential; the backend takes it only for a player
    // whose ticket was checked for that session. No player's token or ticket is sent.
    static void ServerUpdatePlayerStatistics(const ServerUpdatePlayerStatisticsRequest& request,
                                             const std::string& matchSessionId,
                                             ResultCallback<UpdatePlayerStatisticsResult> onResult,
                                             ErrorCallback onError);
    // Reads statistics of a player of the match session `matchSessionId`, under the same rule.
    static void ServerGetPlayerStatistics(const ServerGetPlayerStatisticsRequest& request,
                                          const std::string& matchSessionId,
                                          ResultCallback<GetPlayerStatisticsResult> onResult, ErrorCallback onError);
    // Reads the inventory of a player of the match session `matchSessionId`, under the same rule.
    static void ServerGetUserInventory(const ServerGetUserInventoryRequest& request, const std::string& matchSessionId,
                                       ResultCallback<GetUserInventoryResult> onResult, ErrorCallback onError);

    // Reads a reply envelope keeping the order of its objects' members: code 200 hands `data` to
    // onData (which returns why it did not fit, if it did not), any other code reads `data` as the
    // error record.
    using DataReader = std::function<std::optional<std::string>(const JsonRecords::OrderedJson& data)>;
    static void ReadEnvelope(const std::string& what, const std::string& body, const DataReader& onData,
                             const ErrorCallback& onError);

private:
    template <typename TRequest>
    static void SignIn(const char* path, TRequest request, ResultCallback<LoginResult> onResult, ErrorCallback onError);
    template <typename TResult, typename TRequest>
    static void Call(const char* path, const TRequest& request, bool forPlayer, ResultCallback<TResult> onResult,
                     ErrorCallback onError);
    enum class Caller { Anyone, Player, MatchServer };
    static void Post(const char* path, std::string body, bool forPlayer, DataReader reader, ErrorCallback onError);
    static void Post(const char* path, std::string body, Caller caller, DataReader reader, ErrorCallback onError,
                     const std::string& matchSessionId = {});
};

template <typename TResult, typename TRequest>
void GameBackendClient::Call(const char* path, const TRequest& request, bool forPlayer,
                             ResultCallback<TResult> onResult, ErrorCallback onError) {
    DataReader reader = [onResult](const JsonRecords::OrderedJson& data) -> std::optional<std::string> {
        TResult result{};
        std::string error;
        if (!JsonRecords::Read(data, result, error)) return error;
        if (onResult) onResult(result);
        return std::nullopt;
    };
    Post(path, JsonRecords::Write(request).dump(), forPlayer, std::move(reader), std::move(onError));
}

template <typename TResult>
GameBackendClient::DataReader ResultReader(ResultCallback<TResult> onResult) {
    return [onResult](const JsonRecords::OrderedJson& data) -> std::optional<std::string> {
        TResult result{};
        std::string error;
        if (!JsonRecords::Read(data, result, error)) return error;
        if (onResult) onResult(result);
        return std::nullopt;
    };
}

}  // namespace GameBackend
