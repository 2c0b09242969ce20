/*
 * Sends the matchmaking and quality-of-service operations as POSTs made in the signed-in player's
 * name. The public methods only pair a path with a result type; the Call template turns the
 * request into JSON text, wraps the result callback in a reader and passes both to PostForPlayer.
 * The session has to exist by then, because its entity token is read at that moment.
 */
#include "platform/gamebackend/GameBackendMultiplayer.h"

#include "platform/http/HttpClient.h"

namespace GameBackend {

void MultiplayerService::PostForPlayer(const char* path, std::string body, GameBackendClient::DataReader reader,
                                       ErrorCallback onError) {
    // Copied into a string because the lambdas below run after this method has returned. It also
    // names the operation in errors, as in "Match/GetMatch: nobody is signed in".
    std::string what = path;
    if (!PlayerSession::IsSignedIn()) {
        // Reported from the next poll, so no caller sees it inside its call.
        if (onError) {
            // The captures are by value, since this call's locals are gone when the poll runs the
            // function. Without an error callback the call ends silently and the body is dropped.
            Http::HttpClient::Get().Defer([onError, what] {
                onError(GameBackendClient::MakeClientError(what + ": nobody is signed in"));
            });
        }
        return;
    }
    Headers headers{{GameBackendClient::ENTITY_TOKEN_HEADER, PlayerSession::EntityToken()}};
    GameBackendClient::SimplePostCall(
        GameBackendClient::AddressOf(path), std::move(body),
        [what, reader, onError](const std::string& reply) {
            // A reply can still be a failure: an envelope code other than 200 reaches onError from
            // here, while transport failures take the lambda below.
            GameBackendClient::ReadEnvelope(what, reply, reader, onError);
        },
        [onError](const std::string& error) {
            if (onError) onError(GameBackendClient::MakeClientError(error));
        },
        headers);
}

void MultiplayerService::ListQosServersForTitle(const ListQosServersForTitleRequest& request,
                                                ResultCallback<ListQosServersForTitleResult> onResult,
                                                ErrorCallback onError) {
    Call<ListQosServersForTitleResult>(LIST_QOS_SERVERS_FOR_TITLE, request, std::move(onResult), std::move(onError));
}

void MultiplayerService::CreateMatchmakingTicket(const CreateMatchmakingTicketRequest& request,
                                                 ResultCallback<CreateMatchmakingTicketResult> onResult,
                                                 ErrorCallback onError) {
    Call<CreateMatchmakingTicketResult>(CREATE_MATCHMAKING_TICKET, request, std::move(onResult), std::move(onError));
}

void MultiplayerService::GetMatchmakingTicket(const GetMatchmakingTicketRequest& request,
                                              ResultCallback<GetMatchmakingTicketResult> onResult,
                                              ErrorCallback onError) {
    // Asks once and repeats nothing, so a caller waiting for a match has to call again while
    // Status is "WaitingForMatch".
    Call<GetMatchmakingTicketResult>(GET_MATCHMAKING_TICKET, request, std::move(onResult), std::move(onError));
}

void MultiplayerService::CancelMatchmakingTicket(const CancelMatchmakingTicketRequest& request,
                                                 ResultCallback<MatchmakingEmptyResult> onResult,
                                                 ErrorCallback onError) {
    Call<MatchmakingEmptyResult>(CANCEL_MATCHMAKING_TICKET, request, std::move(onResult), std::move(onError));
}

void MultiplayerService::CancelAllMatchmakingTicketsForPlayer(const CancelAllMatchmakingTicketsForPlayerRequest& request,
                                                              ResultCallback<MatchmakingEmptyResult> onResult,
                                                              ErrorCallback onError) {
    Call<MatchmakingEmptyResult>(CANCEL_ALL_MATCHMAKING_TICKETS_FOR_PLAYER, request, std::move(onResult),
                                 std::move(onError));
}

void MultiplayerService::GetMatch(const GetMatchRequest& request, ResultCallback<GetMatchResult> onResult,
                                  ErrorCallback onError) {
    Call<GetMatchResult>(GET_MATCH, request, std::move(onResult), std::move(onError));
}

}  // namespace GameBackend
