/*
 * Plain records for purchases, matchmaking and match servers, exchanged as JSON with the hosted
 * backend. Each struct pairs its members with their keys in a static JsonMembers tuple, and a
 * member missing from that tuple takes no part in reading or writing. Requests use optional
 * members to tell absent from empty, while reported records mostly use plain strings that start
 * empty. Small records nest in larger ones: ServerPort in both server records, MatchmakingPlayer
 * in tickets and ticket requests.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendError.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

// The hosted backend's own records that the backend functions take and give. Requests are sent
// with all their members, absent ones as null (the common "AuthenticationContext" always null).
namespace Marvane::DTO {

using OptionalText = std::optional<std::string>;
using TextMap = std::map<std::string, std::string>;
// The hosted backend's own records, as its client reads and sends them.
using EntityKey = GameBackend::EntityKey;
using ItemInstance = GameBackend::ItemInstance;

// Price is a plain int and goes out as 0 when unset, unlike the optional members. With only
// ItemId, Price 50 and VirtualCurrency "SC" set, the other five members go out as null.
struct PurchaseItemRequest {
    JsonRecords::Json AuthenticationContext;
    OptionalText CatalogVersion;
    OptionalText CharacterId;
    // Two levels of absence: no value is sent as null, an engaged but empty map as an empty
    // object.
    std::optional<TextMap> CustomTags;
    OptionalText ItemId;
    int Price = 0;
    OptionalText StoreId;
    // Two-letter currency code, "SC" or "HC".
    OptionalText VirtualCurrency;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = PurchaseItemRequest;
        return std::make_tuple(Field("AuthenticationContext", &T::AuthenticationContext),
                               Field("CatalogVersion", &T::CatalogVersion), Field("CharacterId", &T::CharacterId),
                               Field("CustomTags", &T::CustomTags), Field("ItemId", &T::ItemId),
                               Field("Price", &T::Price), Field("StoreId", &T::StoreId),
                               Field("VirtualCurrency", &T::VirtualCurrency));
    }
};

struct MatchmakingPlayerAttributes {
    // The caller's attribute object, its members kept in their order.
    JsonRecords::OrderedJson DataObject;
    // A second, textual form of the attributes. Nothing here keeps it in step with DataObject, so
    // code that fills one does not fill the other.
    OptionalText EscapedDataObject;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("DataObject", &MatchmakingPlayerAttributes::DataObject),
                               Field("EscapedDataObject", &MatchmakingPlayerAttributes::EscapedDataObject));
    }
};

// Entity is always present, while Attributes may be missing. The same shape serves for the creator
// of a new ticket and for the members of a reported one.
struct MatchmakingPlayer {
    EntityKey Entity;
    std::optional<MatchmakingPlayerAttributes> Attributes;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Entity", &MatchmakingPlayer::Entity),
                               Field("Attributes", &MatchmakingPlayer::Attributes));
    }
};

// Creator is a full player with optional attributes, whereas MembersToMatchWith carries entity
// keys only, so attributes of the other members cannot be sent with this request.
struct CreateMatchmakingTicketRequest {
    JsonRecords::Json AuthenticationContext;
    MatchmakingPlayer Creator;
    std::optional<TextMap> CustomTags;
    // Counted in seconds and not optional: a request that leaves it alone sends 0, so callers
    // should set it on purpose.
    int GiveUpAfterSeconds = 0;
    std::optional<std::vector<EntityKey>> MembersToMatchWith;
    OptionalText QueueName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CreateMatchmakingTicketRequest;
        return std::make_tuple(Field("AuthenticationContext", &T::AuthenticationContext), Field("Creator", &T::Creator),
                               Field("CustomTags", &T::CustomTags), Field("GiveUpAfterSeconds", &T::GiveUpAfterSeconds),
                               Field("MembersToMatchWith", &T::MembersToMatchWith), Field("QueueName", &T::QueueName));
    }
};

// Carries no ticket id; what to cancel is described by the entity and the queue name. Both are
// optional and go out as null when unset.
struct CancelAllMatchmakingTicketsForPlayerRequest {
    JsonRecords::Json AuthenticationContext;
    std::optional<TextMap> CustomTags;
    std::optional<EntityKey> Entity;
    OptionalText QueueName;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CancelAllMatchmakingTicketsForPlayerRequest;
        return std::make_tuple(Field("AuthenticationContext", &T::AuthenticationContext),
                               Field("CustomTags", &T::CustomTags), Field("Entity", &T::Entity),
                               Field("QueueName", &T::QueueName));
    }
};

// The result of purchases, claims and grants.
struct PurchaseItemResult : EmptyResult {
    std::vector<ItemInstance> Items;

    static constexpr auto JsonMembers() { return std::make_tuple(JsonRecords::Field("Items", &PurchaseItemResult::Items)); }
};

// One named port of a server. Num is the port number and Protocol is kept as text, so an
// unfamiliar protocol name can still be held.
struct ServerPort {
    std::string Name;
    int Num = 0;
    std::string Protocol;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Name", &ServerPort::Name), Field("Num", &ServerPort::Num),
                               Field("Protocol", &ServerPort::Protocol));
    }
};

// Where a match server can be reached.
struct ServerDetails {
    std::string IPV4Address;
    std::string Fqdn;
    // A server can offer several ports, so a client has to choose an entry by its Name or Protocol
    // instead of relying on a single number.
    std::vector<ServerPort> Ports;
    std::string Region;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("IPV4Address", &ServerDetails::IPV4Address), Field("Fqdn", &ServerDetails::Fqdn),
                               Field("Ports", &ServerDetails::Ports), Field("Region", &ServerDetails::Region));
    }
};

// A matchmaking ticket as the hosted backend reports it.
struct MatchmakingTicket {
    std::string TicketId;
    std::string Status;
    std::string QueueName;
    std::string MatchId;
    std::string CancellationReasonString;
    int GiveUpAfterSeconds = 0;
    // Optional because a default WallTime is itself a valid date; no value is the only clear sign
    // that no creation time was given.
    std::optional<Engine::WallTime> Created;
    std::vector<MatchmakingPlayer> Members;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = MatchmakingTicket;
        return std::make_tuple(Field("TicketId", &T::TicketId), Field("Status", &T::Status),
                               Field("QueueName", &T::QueueName), Field("MatchId", &T::MatchId),
                               Field("CancellationReasonString", &T::CancellationReasonString),
                               Field("GiveUpAfterSeconds", &T::GiveUpAfterSeconds), Field("Created", &T::Created),
                               Field("Members", &T::Members));
    }
};

// A match server as the hosting service reports it.
struct MultiplayerServer {
    std::string ServerId;
    std::string SessionId;
    std::string BuildId;
    std::string Region;
    std::string State;
    std::string IPV4Address;
    // Spelled "FQDN" here but "Fqdn" in ServerDetails. The two keys belong to different records,
    // so making the spelling uniform would change the JSON of one of them.
    std::string FQDN;
    std::vector<ServerPort> Ports;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = MultiplayerServer;
        return std::make_tuple(Field("ServerId", &T::ServerId), Field("SessionId", &T::SessionId),
                               Field("BuildId", &T::BuildId), Field("Region", &T::Region), Field("State", &T::State),
                               Field("IPV4Address", &T::IPV4Address), Field("FQDN", &T::FQDN),
                               Field("Ports", &T::Ports));
    }
};

}  // namespace Marvane::DTO
