#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/net/NetworkEntity.h"
#include "platform/net/PacketChannel.h"
#include "platform/net/PlayoutClock.h"
#include "platform/net/TypeDescriptor.h"
#include "platform/net/ValueCell.h"

namespace Net {

class Connection;
class NetworkEntity;
class NetworkRuntime;

// The wire form of a command part: its type, its bits and cells, and its fields as a flat table,
// read without the general value routine (a client's packet carries up to sixteen parts per
// entity, most of them again until acknowledged). The table is empty when the part has a field of
// another kind than integer or flag (the general routine then reads it).
struct CommandPartLayout {
    struct Field {
        bool Flag = false;
        bool Raw = false;  // a full 32-bit integer, any value
        int Bits = 0;
        int Offset = 0;
        int Min = 0;
        int Max = 0;
        int Cell = 0;
    };
    const Marvane::TypeDescriptor* Type = nullptr;
    std::vector<Field> Fields;
    int FieldBits = 0;  // the table's bits
    int WireBits = 0;   // the part's bits on the wire
    int Cells = 0;

    static CommandPartLayout Of(const Marvane::TypeDescriptor& type);
};

// An entity this side created on one connection (its own, or on the host a client's entity it
// relays): the handle both ends name it by, and what the peer is known to hold of its state.
// What every send tick and every acknowledgement reads of a link is in its first cache line.
struct alignas(64) EntityLink {
    // Per property: the version last put in a packet, and the newest version the peer has (side
    // by side: a send writes one and its acknowledgement the other of the same property).
    struct PropertyVersions {
        std::uint32_t Sent = 0;
        std::uint32_t Acknowledged = 0;
    };

    std::shared_ptr<NetworkEntity> Entity;
    // One per property of the entity's state.
    std::unique_ptr<PropertyVersions[]> Versions;
    // The properties due (sent version behind the entity's) among DueAllowed, exact at the
    // entity's version serial DueAt; DueAt 0 when not known (a lost packet made some due again).
    std::uint32_t Due = 0;
    std::uint32_t DueAllowed = 0;
    std::uint64_t DueAt = 0;
    // Grows each send tick the link has changes waiting; the largest go first.
    float Priority = 0.0f;
    std::uint32_t Serial = 0;
    std::uint16_t Handle = 0;
    bool CreateAcknowledged = false;
    // The reliable message that created it there; updates wait until that one is acknowledged,
    // so none can reach the peer before the entity does.
    std::uint64_t CreateMessage = 0;
};

// The entity block of every packet on one connection: state updates, commands and command
// results. Layout, after the presence bit:
//   the sender's time in milliseconds (32 bits);
//   commands (controller to owner): per entity "more" bit, handle, first sequence (32 bits),
//     count - 1 (4 bits), then each command's input part, every part after the first behind a
//     bit that, when set, stands for a part the same as the one before it;
//   results (owner to controller): the same, with result parts;
//   state updates: per entity "more" bit, handle, then the state's update (see NetworkState).
// Entities are named by handles of HandleBits bits, unique on the connection: the host picks
// them below ClientHandleBase, a client from it up, so either end can name any entity it has and
// a receiver can tell an update of someone else's entity from one of the sender's own.
//
// Each packet remembers what it carried. An acknowledged packet raises what the peer is known to
// hold; a lost one makes its properties due again (with their current values, not the lost ones).
// Commands and results go in every packet until a packet that carried them is acknowledged.
class EntityStateChannel final : public PacketChannel {
public:
    static constexpr int HandleBits = 12;
    static constexpr std::uint16_t ClientHandleBase = 2048;
    static constexpr std::uint16_t HandleLimit = 4096;
    static constexpr int CommandCountBits = 4;
    static constexpr int MaxCommandsPerEntity = 1 << CommandCountBits;

    EntityStateChannel(NetworkRuntime& runtime, Connection& connection, bool hostSide);
    ~EntityStateChannel() override;

    // ---- Links (entities this side created on the connection) ----------------------------------
    // A new link with a free handle of this side's range; none when every handle is taken.
    EntityLink* AddLink(std::shared_ptr<NetworkEntity> entity);
    EntityLink* FindLink(const NetworkEntity& entity);
    EntityLink* FindLink(std::uint16_t handle);
    void RemoveLink(const NetworkEntity& entity);
    const std::vector<EntityLink*>& Links() const { return _links; }

    // ---- Entities the peer created on the connection -------------------------------------------
    // Kept while the peer has them, even once detached here, so their updates still parse.
    void AddRemote(std::uint16_t handle, std::shared_ptr<NetworkEntity> entity);
    NetworkEntity* FindRemote(std::uint16_t handle) const;
    void RemoveRemote(std::uint16_t handle);
    bool IsRemoteHandle(std::uint16_t handle) const;
    // The handles of the peer's entities held, in the order they came.
    const std::vector<std::uint16_t>& RemoteHandles() const { return _remoteHandles; }

    // Every link and remote entry goes (the connection is gone).
    void Clear();

    PlayoutClock& Clock() { return _clock; }
    // The newest packet read, as an extended (never wrapping) sequence.
    std::int64_t LastSequence() const { return _lastSequence; }

    bool WantsToSend(double now) const override { return false; }
    void Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) override;
    bool Read(BitReader& reader) override;
    void CommitRead(std::uint16_t sequence, double now) override;
    void AbortRead() override;
    void OnPacketAcked(std::uint16_t sequence, double now) override;
    void OnPacketLost(std::uint16_t sequence, double now) override;

private:
    struct SentUpdate {
        std::uint16_t Handle = 0;
        std::uint32_t Serial = 0;
        std::uint32_t Mask = 0;
        std::uint32_t FirstVersion = 0;  // index into the record's versions
    };
    struct SentCommands {
        std::uint16_t Handle = 0;
        std::uint32_t Last = 0;  // newest sequence carried
    };
    struct SentRecord {
        std::int32_t Sequence = -1;
        std::vector<SentUpdate> Updates;
        std::vector<std::uint32_t> Versions;
        std::vector<SentCommands> Commands;
        std::vector<SentCommands> Results;
        void Clear() {
            Sequence = -1;
            Updates.clear();
            Versions.clear();
            Commands.clear();
            Results.clear();
        }
    };
    struct StagedUpdate {
        std::uint16_t Handle = 0;
        std::uint32_t Mask = 0;
        std::size_t FirstCell = 0;
    };
    struct StagedCommands {
        std::uint16_t Handle = 0;
        std::uint32_t First = 0;
        int Count = 0;
        std::size_t FirstCell = 0;
    };
    static constexpr std::size_t RecordCount = 256;

    NetworkEntity* EntityOf(std::uint16_t handle) const;
    SentRecord& Record(std::uint16_t sequence);
    SentRecord* FindRecord(std::uint16_t sequence);
    void WriteCommands(BitWriter& writer, int& budget, SentRecord& record);
    void WriteResults(BitWriter& writer, int& budget, SentRecord& record);
    void WriteUpdates(BitWriter& writer, int& budget, SentRecord& record);
    // The entity's update of the properties due, as written in this send pass (made now if no
    // connection wrote it yet); none when it cannot be written on its own.
    const NetworkEntity::EncodedUpdate* EncodedUpdateOf(NetworkEntity& entity, std::uint32_t due);
    static Marvane::ValueCell* UpdateCells(NetworkEntity& entity);
    bool ReadCommandList(BitReader& reader, const CommandPartLayout& layout, std::vector<StagedCommands>& staged);
    // Room for `count` more staged cells (kept between packets); the index of the first.
    std::size_t StageCells(std::size_t count);
    void ApplyUpdate(NetworkEntity& entity, const StagedUpdate& update, double remoteTime);
    void ApplyCommands(const StagedCommands& staged);
    void ApplyResults(const StagedCommands& staged);

    NetworkRuntime& _runtime;
    Connection& _connection;
    bool _hostSide;

    // Links live in blocks of this channel's own, so a send tick's pass over them reads memory in
    // order instead of one scattered allocation per link.
    static constexpr std::size_t LinkBlockSize = 32;
    EntityLink* TakeLinkSlot();
    std::vector<std::unique_ptr<EntityLink[]>> _linkBlocks;
    std::vector<EntityLink*> _freeLinks;
    std::vector<EntityLink*> _links;
    // Indexed by handle: every update, acknowledgement and command names one.
    std::vector<EntityLink*> _linksByHandle;
    std::unordered_map<const NetworkEntity*, EntityLink*> _linksByEntity;
    std::uint16_t _nextHandle = 0;
    std::uint32_t _nextSerial = 0;
    std::vector<std::shared_ptr<NetworkEntity>> _remotes;  // indexed by handle
    std::vector<std::uint16_t> _remoteHandles;

    std::vector<SentRecord> _records;
    std::vector<EntityLink*> _candidates;
    // On the host: the links of the entities this connection controls that owe it a result.
    std::vector<EntityLink*> _resultLinks;

    // This send tick's use of the state budget (a tick may write more than one packet).
    double _tickTime = -1.0;
    int _tickBitsUsed = 0;

    PlayoutClock _clock;
    std::int64_t _lastSequence = -1;
    std::int64_t _currentSequence = -1;
    bool _stagedPresent = false;
    std::uint32_t _stagedStamp = 0;
    std::vector<StagedUpdate> _stagedUpdates;
    std::vector<StagedCommands> _stagedCommands;
    std::vector<StagedCommands> _stagedResults;
    // Cells of what the packet being read staged (the runtime's, shared by its connections): the
    // first _stagedUsed are this packet's.
    std::vector<Marvane::ValueCell>& _stagedCells;
    std::size_t _stagedUsed = 0;
};

}  // namespace Net
