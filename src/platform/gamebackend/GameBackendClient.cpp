/*
 * Sends the game's backend calls as JSON over HTTP and turns each reply into a typed result or a
 * BackendError. A request passes through Post, which adds the header its kind of caller needs, and
 * SimplePostCall, which sends it and tracks it until it completes; ReadEnvelope then splits
 * success from failure. Settings and the list of running requests are shared by all calls and are
 * not locked, so calls and completions belong on one thread. Configure has to come before the
 * first call, and a sign-in before any call made for a player.
 */
#include "platform/gamebackend/GameBackendClient.h"

#include <vector>

#include "platform/engine/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/http/Url.h"
#include "platform/json/BoundedJson.h"

namespace GameBackend {

namespace {

// One request in flight. The address is kept only so that AbortAll can name the request in the
// log.
struct RunningRequest {
    Http::RequestId id;
    std::string url;
};

// Held in a function-local static, built on first use, so it does not depend on the order in which
// other statics are initialised.
GameBackendSettings& Configured() {
    static GameBackendSettings settings;
    return settings;
}

std::vector<RunningRequest>& Running() {
    static std::vector<RunningRequest> running;
    return running;
}

}  // namespace

// Replaces the settings as a whole. Requests already sent keep the address and headers they were
// built with.
void GameBackendClient::Configure(GameBackendSettings settings) { Configured() = std::move(settings); }

// The reference points into the shared settings, so a later Configure changes what it reads; copy
// the id to keep it.
const std::string& GameBackendClient::TitleId() { return Configured().TitleId; }

std::string GameBackendClient::AddressOf(const std::string& path) {
    return Http::ResolveRelative(Configured().GameBackendUri, path);
}

// Returns false and leaves the headers untouched when no credential is configured, which Post
// takes as the sign not to send at all.
bool GameBackendClient::AddServerCredential(Headers& headers) {
    const std::string& credential = Configured().ServerCredential;
    if (credential.empty()) return false;
    headers[SERVER_CREDENTIAL_HEADER] = credential;
    return true;
}

// Builds the error for failures the backend did not describe itself: transport errors, calls
// refused before sending and replies that cannot be read. They all carry 400 and 1123, so only the
// message tells them apart.
BackendError GameBackendClient::MakeClientError(std::string message) {
    BackendError error;
    error.HttpCode = 400;
    error.HttpStatus = "BadRequest";
    error.Error = 1123;
    error.ErrorMessage = std::move(message);
    return error;
}

// A payload makes the request a POST, even if its text is empty; only a missing one makes it a
// GET. The callbacks get raw text, and an aborted request calls neither of them.
void GameBackendClient::SimplePostCall(const std::string& fullUrl, std::optional<std::string> payload,
                                       std::function<void(const std::string& body)> successCallback,
                                       std::function<void(const std::string& error)> errorCallback,
                                       const Headers& extraHeaders) {
    Http::HttpRequest request;
    request.url = fullUrl;
    request.timeoutSeconds = REQUEST_TIMEOUT;
    if (payload) {
        request.method = "POST";
        request.body = std::move(*payload);
        request.headers.emplace_back("Content-Type", "application/json");
    } else {
        request.method = "GET";
    }
    for (const auto& [name, value] : extraHeaders) request.headers.emplace_back(name, value);

    // The completion has to know its request's id, which exists only once Send has returned, so
    // both sides share this cell and it is filled right after. This relies on Send not completing
    // the request inside its own call: the completion would look for id 0, and the entry added
    // below would then stay in the list.
    auto completion = std::make_shared<Http::RequestId>(0);
    Http::RequestId id = Http::HttpClient::Get().Send(
        std::move(request), [completion, successCallback, errorCallback](const Http::HttpResponse& response) {
            // Taken off the list before any callback runs, so a callback that counts the running
            // requests or aborts them all no longer meets this one.
            std::erase_if(Running(), [&](const RunningRequest& r) { return r.id == *completion; });
            // An abort is silent: neither callback runs, so code that waits for an answer must not
            // count on one after AbortAll.
            if (response.error == Http::kAbortedError) return;
            // Only the HTTP client's own error is looked at here. Whether the backend accepted the
            // call is read later from the envelope's code.
            if (response.error.empty()) {
                if (successCallback) successCallback(response.body);
            } else if (errorCallback) {
                errorCallback(response.error);
            }
        });
    *completion = id;
    Running().push_back(RunningRequest{id, fullUrl});
}

std::size_t GameBackendClient::RunningRequestCount() { return Running().size(); }

void GameBackendClient::AbortAll() {
    // Works on a copy, because the completion of an aborted request erases its entry from the
    // shared list, which would invalidate the loop's iterators if it ran during the loop.
    std::vector<RunningRequest> running = Running();
    for (const RunningRequest& request : running) {
        // Only the path: the query may hold an access key.
        Engine::Debug::LogWarning("Aborting request to " + Http::WithoutQuery(request.url));
        Http::HttpClient::Get().Abort(request.id);
    }
}

// Every sign-in records the session before its caller hears of it.
template <typename TRequest>
void GameBackendClient::SignIn(const char* path, TRequest request, ResultCallback<LoginResult> onResult,
                               ErrorCallback onError) {
    // A title id set by the caller wins; the configured one only fills a gap.
    if (request.TitleId.empty()) request.TitleId = Configured().TitleId;
    // Stands in for the caller's own callback, so a reply that parses but lacks the player id or
    // entity token becomes an error and leaves the session as it was. The session ticket is passed
    // on without being checked here.
    ResultCallback<LoginResult> signIn = [onResult, onError](const LoginResult& result) {
        if (!result.EntityToken || result.EntityToken->EntityToken.empty() || result.PlayerId.empty()) {
            if (onError) onError(MakeClientError("Sign-in reply without a player or an entity token"));
            return;
        }
        // Has to come before onResult, since the caller may start player calls from there and Post
        // refuses those while nobody is signed in.
        PlayerSession::SignIn(result.PlayerId, result.EntityToken->EntityToken, result.EntityToken->TokenExpiration,
                               result.SessionTicket);
        if (onResult) onResult(result);
    };
    // Sent as a call for anyone, as there is no entity token yet. The wrapper above holds its own
    // copy of onError, so moving the original here leaves it intact.
    Call<LoginResult>(path, request, false, std::move(signIn), std::move(onError));
}

void GameBackendClient::LoginWithCustomID(LoginWithCustomIDRequest request, ResultCallback<LoginResult> onResult,
                                          ErrorCallback onError) {
    SignIn(LOGIN_WITH_CUSTOM_ID, std::move(request), std::move(onResult), std::move(onError));
}

void GameBackendClient::LoginWithAndroidDeviceID(LoginWithAndroidDeviceIDRequest request,
                                                 ResultCallback<LoginResult> onResult, ErrorCallback onError) {
    SignIn(LOGIN_WITH_ANDROID_DEVICE_ID, std::move(request), std::move(onResult), std::move(onError));
}

void GameBackendClient::LoginWithIOSDeviceID(LoginWithIOSDeviceIDRequest request, ResultCallback<LoginResult> onResult,
                                             ErrorCallback onError) {
    SignIn(LOGIN_WITH_IOS_DEVICE_ID, std::move(request), std::move(onResult), std::move(onError));
}

// The `true` here and in the similar calls below marks a call made for the signed-in player: it
// carries the entity token, and without a session it fails through onError instead of being sent.
void GameBackendClient::UpdateAvatarUrl(const UpdateAvatarUrlRequest& request, ResultCallback<EmptyResponse> onResult,
                                        ErrorCallback onError) {
    Call<EmptyResponse>(UPDATE_AVATAR_URL, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetCatalogItems(const GetCatalogItemsRequest& request,
                                        ResultCallback<GetCatalogItemsResult> onResult, ErrorCallback onError) {
    Call<GetCatalogItemsResult>(GET_CATALOG_ITEMS, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetStoreItems(const GetStoreItemsRequest& request, ResultCallback<GetStoreItemsResult> onResult,
                                      ErrorCallback onError) {
    Call<GetStoreItemsResult>(GET_STORE_ITEMS, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetUserInventory(const GetUserInventoryRequest& request,
                                         ResultCallback<GetUserInventoryResult> onResult, ErrorCallback onError) {
    Call<GetUserInventoryResult>(GET_USER_INVENTORY, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetAccountInfo(const GetAccountInfoRequest& request, ResultCallback<GetAccountInfoResult> onResult,
                                       ErrorCallback onError) {
    Call<GetAccountInfoResult>(GET_ACCOUNT_INFO, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetPlayerCombinedInfo(const GetPlayerCombinedInfoRequest& request,
                                              ResultCallback<GetPlayerCombinedInfoResult> onResult,
                                              ErrorCallback onError) {
    Call<GetPlayerCombinedInfoResult>(GET_PLAYER_COMBINED_INFO, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onResult,
                                    ErrorCallback onError) {
    Call<GetUserDataResult>(GET_USER_DATA, request, true, std::move(onResult), std::move(onError));
}

// Shares its request and result types with GetUserData; only the path differs.
void GameBackendClient::GetUserReadOnlyData(const GetUserDataRequest& request,
                                            ResultCallback<GetUserDataResult> onResult, ErrorCallback onError) {
    Call<GetUserDataResult>(GET_USER_READ_ONLY_DATA, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::UpdateUserData(const UpdateUserDataRequest& request,
                                       ResultCallback<UpdateUserDataResult> onResult, ErrorCallback onError) {
    Call<UpdateUserDataResult>(UPDATE_USER_DATA, request, true, std::move(onResult), std::move(onError));
}

// Shorthand for writing a single key. The text goes into the request as it is, neither parsed nor
// checked, so it has to be serialised already.
void GameBackendClient::UpdateUserData(const std::string& key, const std::string& jsonText,
                                       ResultCallback<UpdateUserDataResult> onResult, ErrorCallback onError) {
    UpdateUserDataRequest request;
    request.Data[key] = jsonText;
    UpdateUserData(request, std::move(onResult), std::move(onError));
}

void GameBackendClient::GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                            ResultCallback<GetPlayerStatisticsResult> onResult, ErrorCallback onError) {
    Call<GetPlayerStatisticsResult>(GET_PLAYER_STATISTICS, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                               ResultCallback<UpdatePlayerStatisticsResult> onResult,
                                               ErrorCallback onError) {
    Call<UpdatePlayerStatisticsResult>(UPDATE_PLAYER_STATISTICS, request, true, std::move(onResult),
                                       std::move(onError));
}

void GameBackendClient::GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                                   ResultCallback<GetLeaderboardAroundPlayerResult> onResult,
                                                   ErrorCallback onError) {
    Call<GetLeaderboardAroundPlayerResult>(GET_LEADERBOARD_AROUND_PLAYER, request, true, std::move(onResult),
                                           std::move(onError));
}

void GameBackendClient::GetPlayerStatisticVersions(const GetPlayerStatisticVersionsRequest& request,
                                                   ResultCallback<GetPlayerStatisticVersionsResult> onResult,
                                                   ErrorCallback onError) {
    Call<GetPlayerStatisticVersionsResult>(GET_PLAYER_STATISTIC_VERSIONS, request, true, std::move(onResult),
                                           std::move(onError));
}

void GameBackendClient::WriteTelemetryEvents(const WriteEventsRequest& request,
                                             ResultCallback<WriteEventsResponse> onResult, ErrorCallback onError) {
    Call<WriteEventsResponse>(WRITE_TELEMETRY_EVENTS, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::WritePlayerEvent(const WriteClientPlayerEventRequest& request,
                                         ResultCallback<WriteEventResponse> onResult, ErrorCallback onError) {
    Call<WriteEventResponse>(WRITE_PLAYER_EVENT, request, true, std::move(onResult), std::move(onError));
}

// For callers without a match session: the empty id makes Post leave out the match-session header.
void GameBackendClient::AuthenticateSessionTicket(const AuthenticateSessionTicketRequest& request,
                                                  ResultCallback<AuthenticateSessionTicketResult> onResult,
                                                  ErrorCallback onError) {
    AuthenticateSessionTicket(request, std::string(), std::move(onResult), std::move(onError));
}

void GameBackendClient::AuthenticateSessionTicket(const AuthenticateSessionTicketRequest& request,
                                                  const std::string& matchSessionId,
                                                  ResultCallback<AuthenticateSessionTicketResult> onResult,
                                                  ErrorCallback onError) {
    // The match-server calls go to Post directly, because the overload taking a bool can only
    // choose between a player and anyone, and has no place for a match session id.
    Post(AUTHENTICATE_SESSION_TICKET, JsonRecords::Write(request).dump(), Caller::MatchServer,
         ResultReader<AuthenticateSessionTicketResult>(std::move(onResult)), std::move(onError), matchSessionId);
}

void GameBackendClient::GetLeaderboard(const GetLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> onResult,
                                       ErrorCallback onError) {
    Call<GetLeaderboardResult>(GET_LEADERBOARD, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::UnlockContainerInstance(const UnlockContainerInstanceRequest& request,
                                                ResultCallback<UnlockContainerItemResult> onResult,
                                                ErrorCallback onError) {
    Call<UnlockContainerItemResult>(UNLOCK_CONTAINER_INSTANCE, request, true, std::move(onResult), std::move(onError));
}

// Acts with the server credential instead of a player's token, so it needs no signed-in player.
void GameBackendClient::ServerUpdatePlayerStatistics(const ServerUpdatePlayerStatisticsRequest& request,
                                                     const std::string& matchSessionId,
                                                     ResultCallback<UpdatePlayerStatisticsResult> onResult,
                                                     ErrorCallback onError) {
    Post(SERVER_UPDATE_PLAYER_STATISTICS, JsonRecords::Write(request).dump(), Caller::MatchServer,
         ResultReader<UpdatePlayerStatisticsResult>(std::move(onResult)), std::move(onError), matchSessionId);
}

void GameBackendClient::ServerGetPlayerStatistics(const ServerGetPlayerStatisticsRequest& request,
                                                  const std::string& matchSessionId,
                                                  ResultCallback<GetPlayerStatisticsResult> onResult,
                                                  ErrorCallback onError) {
    Post(SERVER_GET_PLAYER_STATISTICS, JsonRecords::Write(request).dump(), Caller::MatchServer,
         ResultReader<GetPlayerStatisticsResult>(std::move(onResult)), std::move(onError), matchSessionId);
}

void GameBackendClient::ServerGetUserInventory(const ServerGetUserInventoryRequest& request,
                                               const std::string& matchSessionId,
                                               ResultCallback<GetUserInventoryResult> onResult, ErrorCallback onError) {
    Post(SERVER_GET_USER_INVENTORY, JsonRecords::Write(request).dump(), Caller::MatchServer,
         ResultReader<GetUserInventoryResult>(std::move(onResult)), std::move(onError), matchSessionId);
}

// The number is the code's place in the list, so "AF" gives 0, "EU" gives 3 and "SA" gives 6;
// reordering the list would renumber the continents. The match is exact, and any other text, lower
// case included, gives no number.
std::optional<int> AuthenticateSessionTicketResult::ContinentNumber() const {
    static constexpr const char* codes[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
    for (int i = 0; i < 7; ++i) {
        if (Continent == codes[i]) return i;
    }
    return std::nullopt;
}

// Maps the flag to a caller kind. Match-server calls cannot be made this way.
void GameBackendClient::Post(const char* path, std::string body, bool forPlayer, DataReader reader,
                             ErrorCallback onError) {
    Post(path, std::move(body), forPlayer ? Caller::Player : Caller::Anyone, std::move(reader), std::move(onError));
}

// Checks that the caller may send, adds the one credential that fits, and sends. A match server is
// identified by the configured credential, a player by the session's entity token, and anyone else
// gets no extra header. A refused call sends nothing and reports through onError, if there is one.
void GameBackendClient::Post(const char* path, std::string body, Caller caller, DataReader reader,
                             ErrorCallback onError, const std::string& matchSessionId) {
    Headers headers;
    if (caller == Caller::MatchServer) {
        if (!AddServerCredential(headers)) {
            if (onError) {
                // Copied into a string because the deferred callback runs after this call has
                // returned.
                std::string what = path;
                Http::HttpClient::Get().Defer([onError, what] {
                    onError(MakeClientError(what + ": no match-server credential is configured"));
                });
            }
            return;
        }
        // The session header is optional: a server call outside a match goes out with the
        // credential alone.
        if (!matchSessionId.empty()) headers[MATCH_SESSION_HEADER] = matchSessionId;
    }
    if (caller == Caller::Player) {
        if (!PlayerSession::IsSignedIn()) {
            // Reported from the next poll, as every failure is, so no caller sees it inside its call.
            if (onError) {
                std::string what = path;
                Http::HttpClient::Get().Defer([onError, what] {
                    onError(MakeClientError(what + ": nobody is signed in"));
                });
            }
            return;
        }
        // Read at the moment of sending, so a request already under way keeps its old token when
        // the session changes.
        headers[ENTITY_TOKEN_HEADER] = PlayerSession::EntityToken();
    }
    std::string address = AddressOf(path);
    std::string what = path;
    // The body is always given, so every call through here is a POST. The reader and the callback
    // are captured by value, since they are used only when the reply arrives.
    SimplePostCall(
        address, std::move(body),
        [what, reader, onError](const std::string& reply) { ReadEnvelope(what, reply, reader, onError); },
        [onError](const std::string& error) {
            if (onError) onError(MakeClientError(error));
        },
        headers);
}

// Expects an object such as {"code":200,"data":{...}} and decides by its code, not by the HTTP
// status. Code 200 hands the data to the reader; any other code reads the data as a BackendError.
// Whatever fits neither becomes a client error, so a failed call still reaches onError in the same
// form.
void GameBackendClient::ReadEnvelope(const std::string& what, const std::string& body, const DataReader& onData,
                                     const ErrorCallback& onError) {
    JsonRecords::OrderedJson envelope = BoundedJson::ParseOrdered(body);
    const JsonRecords::OrderedJson* code = envelope.is_discarded() ? nullptr : JsonRecords::FindMember(envelope, "code");
    // The code has to be a JSON integer: the text "200" and the number 200.0 are both refused as
    // not an envelope.
    if (code == nullptr || !code->is_number_integer()) {
        if (onError) onError(MakeClientError("Unreadable reply from " + what + ": not an envelope"));
        return;
    }
    // Stands in for missing data as a JSON null, so the reader decides whether its result can do
    // without any. On the failure path a null is not an object and ends as unreadable error data.
    static const JsonRecords::OrderedJson none;
    const JsonRecords::OrderedJson* data = JsonRecords::FindMember(envelope, "data");
    if (data == nullptr) data = &none;
    if (code->get<long long>() == 200) {
        // The reader returns a text only when the data does not fit the result type; no value
        // means that it has accepted the data. A misfit turns a reply with code 200 into an error
        // for the caller.
        if (auto misfit = onData(*data)) {
            if (onError) onError(MakeClientError("Reply of " + what + " does not fit its result: " + *misfit));
        }
        return;
    }
    BackendError error;
    std::string readError;
    // The object check comes first, so Read is tried only on something that can hold the record's
    // members. If either fails, the envelope's code is kept in the message, the one detail still
    // known about the failure.
    if (!data->is_object() || !JsonRecords::Read(*data, error, readError)) {
        if (onError) {
            onError(MakeClientError("Failure reply of " + what + " (code " +
                                                      std::to_string(code->get<long long>()) +
                                                      ") without readable error data"));
        }
        return;
    }
    // Passed on as the backend described it. The envelope's own code is not copied in, so the
    // error holds just what its data carried, with defaults for the rest.
    if (onError) onError(error);
}

}  // namespace GameBackend
