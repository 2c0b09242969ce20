/*
 * Gives the matchmaking and quality-of-service operations their request and result shapes.
 * JsonMembers in each struct pairs wire names with member pointers, which is what lets JsonRecords
 * write a request and read a result without code of its own per type. The records chain together:
 * the TicketId from creating a ticket goes into the requests that read or cancel it, and the
 * MatchId of a matched ticket goes into GetMatchRequest, whose result holds the members and the
 * server to join.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

namespace GameBackend {

// ---- The hosted multiplayer service: quality-of-service servers and the matchmaking queue ----

// One quality-of-service server: the hosted region it stands for and where to probe it
// ("host" or "host:port").
struct QosServer {
    std::string Region;
    std::string ServerUrl;

    // The quoted text is the name on the wire and the pointer is the member it fills. Renaming a
    // member is harmless while the text stays, and a member missing from the tuple is not carried
    // at all.
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Region", &QosServer::Region), Field("ServerUrl", &QosServer::ServerUrl));
    }
};

struct ListQosServersForTitleRequest {
    // There is nothing to send, but the empty tuple is still declared so that the type goes
    // through the same Call template as the other requests.
    static constexpr auto JsonMembers() { return std::make_tuple(); }
};

struct ListQosServersForTitleResult {
    std::vector<QosServer> QosServers;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("QosServers", &ListQosServersForTitleResult::QosServers));
    }
};

// A ticket's or member's attributes: one JSON object the game reads back by member name.
struct MatchmakingPlayerAttributes {
    // Held as plain JSON instead of a typed record, so the game can change its attributes without
    // touching this struct.
    JsonRecords::OrderedJson DataObject;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("DataObject", &MatchmakingPlayerAttributes::DataObject));
    }
};

// Travels both ways: as the Creator of a new ticket and as an entry of a match's Members. The
// attributes sit one level down, as in {"Entity": ..., "Attributes": {"DataObject": ...}}.
struct MatchmakingPlayer {
    EntityKey Entity;
    MatchmakingPlayerAttributes Attributes;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Entity", &MatchmakingPlayer::Entity),
                               Field("Attributes", &MatchmakingPlayer::Attributes));
    }
};

struct CreateMatchmakingTicketRequest {
    MatchmakingPlayer Creator;
    // Whole seconds, so a two-minute wait is 120. The 0 is only a starting value that nothing here
    // checks or replaces; the caller has to choose the wait.
    int GiveUpAfterSeconds = 0;
    std::string QueueName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CreateMatchmakingTicketRequest;
        return std::make_tuple(Field("Creator", &T::Creator), Field("GiveUpAfterSeconds", &T::GiveUpAfterSeconds),
                               Field("QueueName", &T::QueueName));
    }
};

struct CreateMatchmakingTicketResult {
    // Keep it together with the queue name used to create the ticket, because reading and
    // cancelling one ticket take both.
    std::string TicketId;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("TicketId", &CreateMatchmakingTicketResult::TicketId));
    }
};

struct GetMatchmakingTicketRequest {
    std::string TicketId;
    std::string QueueName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetMatchmakingTicketRequest;
        return std::make_tuple(Field("TicketId", &T::TicketId), Field("QueueName", &T::QueueName));
    }
};

// A ticket's state: "WaitingForMatch", "Matched" (MatchId set) or "Canceled" (with the reason:
// "Timeout", "Requested" or "Internal").
struct GetMatchmakingTicketResult {
    std::string TicketId;
    std::string QueueName;
    // Kept as the text received, so a state unknown to the game still arrives here and the
    // caller's comparisons need a fallback.
    std::string Status;
    // Optional because a waiting or canceled ticket has no match; test it before building a
    // GetMatchRequest from it.
    OptionalText MatchId;
    OptionalText CancellationReasonString;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetMatchmakingTicketResult;
        return std::make_tuple(Field("TicketId", &T::TicketId), Field("QueueName", &T::QueueName),
                               Field("Status", &T::Status), Field("MatchId", &T::MatchId),
                               Field("CancellationReasonString", &T::CancellationReasonString));
    }
};

struct CancelMatchmakingTicketRequest {
    std::string TicketId;
    std::string QueueName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CancelMatchmakingTicketRequest;
        return std::make_tuple(Field("TicketId", &T::TicketId), Field("QueueName", &T::QueueName));
    }
};

// Takes a player and a queue in place of a ticket id, so it also works when the id is no longer at
// hand.
struct CancelAllMatchmakingTicketsForPlayerRequest {
    EntityKey Entity;
    std::string QueueName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CancelAllMatchmakingTicketsForPlayerRequest;
        return std::make_tuple(Field("Entity", &T::Entity), Field("QueueName", &T::QueueName));
    }
};

// Carries no data: for both cancel operations, the result callback running is itself the answer.
struct MatchmakingEmptyResult {
    static constexpr auto JsonMembers() { return std::make_tuple(); }
};

struct GetMatchRequest {
    std::string MatchId;
    std::string QueueName;
    // Off unless set, so a caller that needs the members' attributes has to ask for them.
    bool ReturnMemberAttributes = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetMatchRequest;
        return std::make_tuple(Field("MatchId", &T::MatchId), Field("QueueName", &T::QueueName),
                               Field("ReturnMemberAttributes", &T::ReturnMemberAttributes));
    }
};

struct MatchServerPort {
    std::string Name;
    int Num = 0;
    std::string Protocol;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Name", &MatchServerPort::Name), Field("Num", &MatchServerPort::Num),
                               Field("Protocol", &MatchServerPort::Protocol));
    }
};

struct MatchServerDetails {
    std::string Fqdn;
    std::string IPV4Address;
    // A list, since a server may expose several ports; Name and Protocol tell the entries apart,
    // not their position.
    std::vector<MatchServerPort> Ports;
    std::string Region;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = MatchServerDetails;
        return std::make_tuple(Field("Fqdn", &T::Fqdn), Field("IPV4Address", &T::IPV4Address),
                               Field("Ports", &T::Ports), Field("Region", &T::Region));
    }
};

struct GetMatchResult {
    std::string MatchId;
    std::vector<MatchmakingPlayer> Members;
    // Empty means the match came without server details, which differs from details whose texts
    // are empty. Check it before reading an address or a port.
    std::optional<MatchServerDetails> ServerDetails;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetMatchResult;
        return std::make_tuple(Field("MatchId", &T::MatchId), Field("Members", &T::Members),
                               Field("ServerDetails", &T::ServerDetails));
    }
};

}  // namespace GameBackend
