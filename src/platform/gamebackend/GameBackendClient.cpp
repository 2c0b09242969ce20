#include "platform/gamebackend/GameBackendClient.h"

#include "app/AppConfig.h"
#include "backend/BackendAuthentication.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "platform/http/HttpClient.h"
#include "platform/http/Url.h"
#include "platform/json/BoundedJson.h"

namespace GameBackend {

using Marvane::BackendDirectAPI;
using Marvane::BackendError;
using Marvane::BackendSession;
namespace JsonRecords = Marvane::JsonRecords;

// Every sign-in records the session before its caller hears of it.
template <typename TRequest>
void GameBackendClient::SignIn(const char* path, TRequest request, ResultCallback<LoginResult> onResult,
                               ErrorCallback onError) {
    if (request.TitleId.empty()) request.TitleId = Marvane::BackendAuthentication::TitleId();
    if (request.TitleId.empty()) request.TitleId = Marvane::AppConfig::Current().TitleId;
    ResultCallback<LoginResult> signIn = [onResult, onError](const LoginResult& result) {
        if (!result.EntityToken || result.EntityToken->EntityToken.empty() || result.PlayerId.empty()) {
            if (onError) onError(BackendDirectAPI::MakeClientError("Sign-in reply without a player or an entity token"));
            return;
        }
        BackendSession::SignIn(result.PlayerId, result.EntityToken->EntityToken, result.EntityToken->TokenExpiration,
                               result.SessionTicket);
        if (onResult) onResult(result);
    };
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

void GameBackendClient::GetUserReadOnlyData(const GetUserDataRequest& request,
                                            ResultCallback<GetUserDataResult> onResult, ErrorCallback onError) {
    Call<GetUserDataResult>(GET_USER_READ_ONLY_DATA, request, true, std::move(onResult), std::move(onError));
}

void GameBackendClient::UpdateUserData(const UpdateUserDataRequest& request,
                                       ResultCallback<UpdateUserDataResult> onResult, ErrorCallback onError) {
    Call<UpdateUserDataResult>(UPDATE_USER_DATA, request, true, std::move(onResult), std::move(onError));
}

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

void GameBackendClient::AuthenticateSessionTicket(const AuthenticateSessionTicketRequest& request,
                                                  ResultCallback<AuthenticateSessionTicketResult> onResult,
                                                  ErrorCallback onError) {
    AuthenticateSessionTicket(request, std::string(), std::move(onResult), std::move(onError));
}

void GameBackendClient::AuthenticateSessionTicket(const AuthenticateSessionTicketRequest& request,
                                                  const std::string& matchSessionId,
                                                  ResultCallback<AuthenticateSessionTicketResult> onResult,
                                                  ErrorCallback onError) {
    Post(AUTHENTICATE_SESSION_TICKET, JsonRecords::Write(request).dump(), Caller::MatchServer,
         ResultReader<AuthenticateSessionTicketResult>(std::move(onResult)), std::move(onError), matchSessionId);
}

std::optional<int> AuthenticateSessionTicketResult::ContinentNumber() const {
    static constexpr const char* codes[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
    for (int i = 0; i < 7; ++i) {
        if (Continent == codes[i]) return i;
    }
    return std::nullopt;
}

void GameBackendClient::Post(const char* path, std::string body, bool forPlayer, DataReader reader,
                             ErrorCallback onError) {
    Post(path, std::move(body), forPlayer ? Caller::Player : Caller::Anyone, std::move(reader), std::move(onError));
}

void GameBackendClient::Post(const char* path, std::string body, Caller caller, DataReader reader,
                             ErrorCallback onError, const std::string& matchSessionId) {
    Marvane::BackendHeaders headers;
    if (caller == Caller::MatchServer) {
        const std::string& credential = Marvane::AppConfig::Current().ServerCredential;
        if (credential.empty()) {
            if (onError) {
                std::string what = path;
                Http::HttpClient::Get().Defer([onError, what] {
                    onError(BackendDirectAPI::MakeClientError(what + ": no match-server credential is configured"));
                });
            }
            return;
        }
        headers[BackendDirectAPI::SERVER_CREDENTIAL_HEADER] = credential;
        if (!matchSessionId.empty()) headers[BackendDirectAPI::MATCH_SESSION_HEADER] = matchSessionId;
    }
    if (caller == Caller::Player) {
        if (!BackendSession::IsSignedIn()) {
            // Reported from the next poll, as every failure is, so no caller sees it inside its call.
            if (onError) {
                std::string what = path;
                Http::HttpClient::Get().Defer([onError, what] {
                    onError(BackendDirectAPI::MakeClientError(what + ": nobody is signed in"));
                });
            }
            return;
        }
        headers[BackendDirectAPI::ENTITY_TOKEN_HEADER] = BackendSession::EntityToken();
    }
    std::string address = Http::ResolveRelative(Marvane::AppConfig::Current().GameBackendUri, path);
    std::string what = path;
    BackendDirectAPI::SimplePostCall(
        address, std::move(body),
        [what, reader, onError](const std::string& reply) { ReadEnvelope(what, reply, reader, onError); },
        [onError](const std::string& error) {
            if (onError) onError(BackendDirectAPI::MakeClientError(error));
        },
        headers);
}

void GameBackendClient::ReadEnvelope(const std::string& what, const std::string& body, const DataReader& onData,
                                     const ErrorCallback& onError) {
    JsonRecords::OrderedJson envelope = BoundedJson::ParseOrdered(body);
    const JsonRecords::OrderedJson* code = envelope.is_discarded() ? nullptr : JsonRecords::FindMember(envelope, "code");
    if (code == nullptr || !code->is_number_integer()) {
        if (onError) onError(BackendDirectAPI::MakeClientError("Unreadable reply from " + what + ": not an envelope"));
        return;
    }
    static const JsonRecords::OrderedJson none;
    const JsonRecords::OrderedJson* data = JsonRecords::FindMember(envelope, "data");
    if (data == nullptr) data = &none;
    if (code->get<long long>() == 200) {
        if (auto misfit = onData(*data)) {
            if (onError) onError(BackendDirectAPI::MakeClientError("Reply of " + what + " does not fit its result: " + *misfit));
        }
        return;
    }
    BackendError error;
    std::string readError;
    if (!data->is_object() || !JsonRecords::Read(*data, error, readError)) {
        if (onError) {
            onError(BackendDirectAPI::MakeClientError("Failure reply of " + what + " (code " +
                                                      std::to_string(code->get<long long>()) +
                                                      ") without readable error data"));
        }
        return;
    }
    if (onError) onError(error);
}

}  // namespace GameBackend
