#include "backend/BackendDirectAPI.h"

#include <set>

#include "app/AppConfig.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/http/Url.h"
#include "platform/json/BoundedJson.h"

namespace Marvane {

namespace {

std::uint64_t g_sessionEpoch = 0;
// Functions already warned about for lacking a key, under the key table they were warned with.
std::set<std::string> g_warnedMissingKeys;
std::map<std::string, std::string> g_warnedKeyTable;

}  // namespace

std::string BackendDirectAPI::BACKEND_URI() { return AppConfig::Current().BackendUri; }

std::string BackendDirectAPI::LocalFunctionServer() { return AppConfig::Current().LocalFunctionServer; }

bool BackendDirectAPI::IsKeyless(const std::string& functionName) {
    return functionName == PLAYER_DISCONNECTED || functionName == END_MATCH;
}

std::size_t BackendDirectAPI::RunningRequestCount() { return GameBackend::GameBackendClient::RunningRequestCount(); }

std::uint64_t BackendDirectAPI::SessionEpoch() { return g_sessionEpoch; }

BackendError BackendDirectAPI::MakeClientError(std::string message) {
    return GameBackend::GameBackendClient::MakeClientError(std::move(message));
}

// The credential stays in the hosted-backend client's settings; it only ever lands in a header.
BackendHeaders BackendDirectAPI::ServerHeaders() {
    BackendHeaders headers;
    GameBackend::GameBackendClient::AddServerCredential(headers);
    return headers;
}

void BackendDirectAPI::Execute(const std::string& functionName, std::string payload, DataReader onData,
                               BackendErrorCallback errorCallback, const BackendHeaders& extraHeaders) {
    // Every synthesised failure is delivered from the HTTP client's next poll, like a transport
    // failure, so no caller sees its callback inside its own call.
    auto failLater = [errorCallback](std::string message) {
        if (!errorCallback) return;
        Http::HttpClient::Get().Defer([errorCallback, message = std::move(message)] {
            errorCallback(MakeClientError(message));
        });
    };

    std::string backendUri = BACKEND_URI();
    if (backendUri.empty()) {
        Engine::Debug::LogError("Client not authorized to directly call the Backend API");
        failLater("Client not authorized to directly call the Backend API: no backend address is configured");
        return;
    }
    std::string localServer = LocalFunctionServer();
    const std::string& base = localServer.empty() ? backendUri : localServer;
    std::string relative = functionName;
    relative.erase(0, relative.find_first_not_of('/'));
    std::string address = Http::ResolveRelative(base, relative);
    if (localServer.empty() && !IsKeyless(functionName)) {
        const AppConfig& config = AppConfig::Current();
        if (config.FunctionAccessKeys != g_warnedKeyTable) {
            g_warnedMissingKeys.clear();
            g_warnedKeyTable = config.FunctionAccessKeys;
        }
        if (auto key = config.AccessKey(functionName)) {
            address += "?code=" + Http::EscapeQueryValue(*key);
        } else if (g_warnedMissingKeys.insert(functionName).second) {
            Engine::Debug::LogWarning("No access key is configured for " + functionName + "; it is called without one");
        }
    }

    auto onBytes = [functionName, onData, errorCallback](const std::string& body) {
        ReadEnvelope(functionName, body, onData, errorCallback);
    };
    auto onErrorText = [errorCallback](const std::string& text) {
        if (errorCallback) errorCallback(MakeClientError(text));
    };
    SimplePostCall(address, std::move(payload), std::move(onBytes), std::move(onErrorText), extraHeaders);
}

void BackendDirectAPI::ReadEnvelope(const std::string& what, const std::string& body, const DataReader& onData,
                                    const BackendErrorCallback& errorCallback) {
    JsonRecords::Json envelopeJson = BoundedJson::Parse(body);
    FunctionResponse envelope;
    std::string readError;
    if (envelopeJson.is_discarded() || !envelopeJson.is_object() || !envelopeJson.contains("code") ||
        !JsonRecords::Read(envelopeJson, envelope, readError)) {
        if (errorCallback) errorCallback(MakeClientError("Unreadable reply from " + what + ": not an envelope"));
        return;
    }
    if (envelope.code == 200) {
        if (auto misfit = onData(envelope.data)) {
            if (errorCallback) errorCallback(MakeClientError("Reply of " + what + " does not fit its result: " + *misfit));
        }
        return;
    }
    BackendError error;
    if (!envelope.data.is_object() || !JsonRecords::Read(envelope.data, error, readError)) {
        if (errorCallback) {
            errorCallback(MakeClientError("Failure reply of " + what + " (code " + std::to_string(envelope.code) +
                                          ") without readable error data"));
        }
        return;
    }
    if (errorCallback) errorCallback(error);
}

void BackendDirectAPI::SimplePostCall(const std::string& fullUrl, std::optional<std::string> payload,
                                      std::function<void(const std::string& body)> successCallback,
                                      std::function<void(const std::string& error)> errorCallback,
                                      const BackendHeaders& extraHeaders) {
    GameBackend::GameBackendClient::SimplePostCall(fullUrl, std::move(payload), std::move(successCallback),
                                                   std::move(errorCallback), extraHeaders);
}

void BackendDirectAPI::OnLogoutHandler() {
    ++g_sessionEpoch;
    GameBackend::GameBackendClient::AbortAll();
}

// ---------------------------------------------------------------------------------------------

void BackendDirectAPI::ChangeNickname(const DTO::PurchaseItemRequest& request,
                                      BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                      BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(CHANGE_NICKNAME, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::SubscribeToNotifications(const std::string& token, BackendResultCallback<EmptyResult> onResult,
                                                BackendErrorCallback onError) {
    ExecuteClientFunction<EmptyResult>(SUBSCRIBE_TO_NOTIFICATIONS, token, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::CreateMatchmakingTicket(const DTO::CreateMatchmakingTicketRequest& request,
                                               BackendResultCallback<std::optional<DTO::MatchmakingMatch>> onResult,
                                               BackendErrorCallback onError) {
    ExecuteClientFunction<std::optional<DTO::MatchmakingMatch>>(CREATE_MATCHMAKING_TICKET, request, std::move(onResult),
                                                                std::move(onError));
}

void BackendDirectAPI::GetMatch(const std::string& queueName,
                                BackendResultCallback<std::optional<DTO::MatchmakingMatch>> onResult,
                                BackendErrorCallback onError) {
    ExecuteClientFunction<std::optional<DTO::MatchmakingMatch>>(GET_MATCH, queueName, std::move(onResult),
                                                                std::move(onError));
}

void BackendDirectAPI::CancelAllMatchmakingTicketsForPlayer(
    const DTO::CancelAllMatchmakingTicketsForPlayerRequest& request, BackendResultCallback<EmptyResult> onResult,
    BackendErrorCallback onError) {
    ExecuteClientFunction<EmptyResult>(CANCEL_ALL_TICKETS, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::RequestSingleplayerServer(const std::string& ticketId,
                                                 BackendResultCallback<DTO::SingleplayerServerResponse> onResult,
                                                 BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::SingleplayerServerResponse>(REQUEST_SINGLEPLAYER_SERVER, ticketId, std::move(onResult),
                                                           std::move(onError));
}

void BackendDirectAPI::NewPlayerCreated(const std::string& request,
                                        BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                        BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(NEW_PLAYER_CREATED, request, std::move(onResult),
                                                   std::move(onError));
}

void BackendDirectAPI::UpgradeKart(const DTO::KartUpgradeRequest& request,
                                   BackendResultCallback<DTO::UserKartPerksData> onResult,
                                   BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::UserKartPerksData>(UPGRADE_KART, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::ClaimBattlePassReward(const DTO::ClaimBattlePassRewardRequest& request,
                                             BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                             BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(CLAIM_BATTLE_PASS_REWARD, request, std::move(onResult),
                                                   std::move(onError));
}

void BackendDirectAPI::ClaimEventReward(const DTO::ClaimEventRewardRequest& request,
                                        BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                        BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(CLAIM_EVENT_REWARD, request, std::move(onResult),
                                                   std::move(onError));
}

void BackendDirectAPI::FocusReport(bool focused, BackendResultCallback<EmptyResult> onResult,
                                   BackendErrorCallback onError) {
    ExecuteClientFunction<EmptyResult>(FOCUS_REPORT, focused, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::PurchaseItem(const DTO::PurchaseItemRequest& request,
                                    BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                    BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(PURCHASE_ITEM, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::GrantItemForTrophies(const DTO::PurchaseItemRequest& request,
                                            BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                            BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(GRANT_ITEM_FOR_TROPHIES, request, std::move(onResult),
                                                   std::move(onError));
}

void BackendDirectAPI::AssembleKart(const DTO::PurchaseItemRequest& request,
                                    BackendResultCallback<DTO::PurchaseItemResult> onResult,
                                    BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PurchaseItemResult>(ASSEMBLE_KART, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::ClaimQuest(const DTO::ClaimQuestRequest& request,
                                  BackendResultCallback<DTO::QuestProgressList> onResult, BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::QuestProgressList>(CLAIM_QUEST, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::ClaimAchievement(const DTO::ClaimAchievementRequest& request,
                                        BackendResultCallback<DTO::AchievementProgressList> onResult,
                                        BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::AchievementProgressList>(CLAIM_ACHIEVEMENT, request, std::move(onResult),
                                                        std::move(onError));
}

void BackendDirectAPI::GetQuestsProgress(BackendResultCallback<DTO::QuestProgressList> onResult,
                                         BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::QuestProgressList>(GET_QUESTS_PROGRESS, JsonRecords::OrderedJson::object(),
                                                  std::move(onResult), std::move(onError));
}

void BackendDirectAPI::GetAchievementsProgress(BackendResultCallback<DTO::AchievementProgressList> onResult,
                                               BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::AchievementProgressList>(GET_ACHIEVEMENTS_PROGRESS, JsonRecords::OrderedJson::object(),
                                                        std::move(onResult), std::move(onError));
}

void BackendDirectAPI::GetPersonalizedStoreItems(const std::string& request,
                                                 BackendResultCallback<DTO::PersonalizedStore> onResult,
                                                 BackendErrorCallback onError) {
    ExecuteClientFunction<DTO::PersonalizedStore>(GET_PERSONALIZED_STORE_ITEMS, request, std::move(onResult),
                                                  std::move(onError));
}

void BackendDirectAPI::StartMatch(bool start, BackendResultCallback<EmptyResult> onResult,
                                  BackendErrorCallback onError) {
    DTO::StartMatchRequest request;
    request.Start = start;
    request.DeviceId = Engine::SystemInfo::DeviceUniqueIdentifier();
    ExecuteClientFunction<EmptyResult>(START_MATCH, request, std::move(onResult), std::move(onError));
}

void BackendDirectAPI::PlayerDisconnected(const std::string& playerId, BackendResultCallback<EmptyResult> onResult,
                                          BackendErrorCallback onError) {
    ExecuteClientFunction<EmptyResult>(PLAYER_DISCONNECTED, playerId, std::move(onResult), std::move(onError),
                                       ServerHeaders());
}

void BackendDirectAPI::PlayerDisconnected(const std::string& playerId, const std::string& sessionId,
                                          BackendResultCallback<EmptyResult> onResult, BackendErrorCallback onError) {
    BackendHeaders headers = ServerHeaders();
    if (!sessionId.empty()) headers[MATCH_SESSION_HEADER] = sessionId;
    ExecuteClientFunction<EmptyResult>(PLAYER_DISCONNECTED, playerId, std::move(onResult), std::move(onError),
                                       std::move(headers));
}

void BackendDirectAPI::EndMatch(const DTO::EndMatchRequest& request, BackendResultCallback<EmptyResult> onResult,
                                BackendErrorCallback onError) {
    ExecuteFunction<EmptyResult>(END_MATCH, request, std::move(onResult), std::move(onError), ServerHeaders());
}

void BackendDirectAPI::EndMatch(const DTO::EndMatchRequest& request, const std::string& sessionId,
                                BackendResultCallback<EmptyResult> onResult, BackendErrorCallback onError) {
    BackendHeaders headers = ServerHeaders();
    if (!sessionId.empty()) headers[MATCH_SESSION_HEADER] = sessionId;
    ExecuteFunction<EmptyResult>(END_MATCH, request, std::move(onResult), std::move(onError), std::move(headers));
}

}  // namespace Marvane
