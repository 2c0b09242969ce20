#pragma once

#include "platform/gamebackend/GameBackendClient.h"
#include "platform/gamebackend/GameBackendMultiplayerRecords.h"

namespace GameBackend {

// The hosted multiplayer service's operations for the signed-in player: the quality-of-service
// servers and the matchmaking queue. Each is a POST of a JSON body to the game-backend address
// plus its path, carrying the player's entity token, answered by the usual envelope; failures and
// callbacks arrive as GameBackendClient's do (from the HTTP client's poll, error 1123 for a
// transport failure or while nobody is signed in). The queue's tickets belong to the player the
// token names, whatever a body says.
class MultiplayerService {
public:
    static constexpr const char LIST_QOS_SERVERS_FOR_TITLE[] = "MultiplayerServer/ListQosServersForTitle";
    static constexpr const char CREATE_MATCHMAKING_TICKET[] = "Match/CreateMatchmakingTicket";
    static constexpr const char GET_MATCHMAKING_TICKET[] = "Match/GetMatchmakingTicket";
    static constexpr const char CANCEL_MATCHMAKING_TICKET[] = "Match/CancelMatchmakingTicket";
    static constexpr const char CANCEL_ALL_MATCHMAKING_TICKETS_FOR_PLAYER[] =
        "Match/CancelAllMatchmakingTicketsForPlayer";
    static constexpr const char GET_MATCH[] = "Match/GetMatch";

    // The title's quality-of-service servers, one per hosted region.
    static void ListQosServersForTitle(const ListQosServersForTitleRequest& request,
                                       ResultCallback<ListQosServersForTitleResult> onResult, ErrorCallback onError);
    static void CreateMatchmakingTicket(const CreateMatchmakingTicketRequest& request,
                                        ResultCallback<CreateMatchmakingTicketResult> onResult, ErrorCallback onError);
    static void GetMatchmakingTicket(const GetMatchmakingTicketRequest& request,
                                     ResultCallback<GetMatchmakingTicketResult> onResult, ErrorCallback onError);
    static void CancelMatchmakingTicket(const CancelMatchmakingTicketRequest& request,
                                        ResultCallback<MatchmakingEmptyResult> onResult, ErrorCallback onError);
    static void CancelAllMatchmakingTicketsForPlayer(const CancelAllMatchmakingTicketsForPlayerRequest& request,
                                                     ResultCallback<MatchmakingEmptyResult> onResult,
                                                     ErrorCallback onError);
    // A match the player is a member of, with the members' ticket attributes when asked.
    static void GetMatch(const GetMatchRequest& request, ResultCallback<GetMatchResult> onResult,
                         ErrorCallback onError);

private:
    template <typename TResult, typename TRequest>
    static void Call(const char* path, const TRequest& request, ResultCallback<TResult> onResult,
                     ErrorCallback onError) {
        PostForPlayer(path, JsonRecords::Write(request).dump(), ResultReader<TResult>(std::move(onResult)),
                      std::move(onError));
    }
    static void PostForPlayer(const char* path, std::string body, GameBackendClient::DataReader reader,
                              ErrorCallback onError);
};

}  // namespace GameBackend
