/*
 * Carries the entity part of a connection's packets: the controller's commands, the host's command
 * results and changed properties. Write gathers what is due, writes the three lists in that order
 * within a bit budget, and keeps a record under the packet's sequence. OnPacketAcked and
 * OnPacketLost later use that record to settle or reopen what the packet carried. Reading has two
 * steps: Read parses a whole packet into staged cells without changing an entity, then CommitRead
 * applies them, or AbortRead drops them. Links stand for entities this side announced, remotes for
 * those the peer did.
 */
#include "platform/net/EntityStateChannel.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace Net {

using Marvane::NetworkCommand;
using Marvane::NetworkState;
using Marvane::PropertyDescriptor;
using Marvane::PropertyKind;
using Marvane::ValueCell;

namespace {

std::uint32_t StampOf(double now) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(now * 1000.0)));
}

// One command part into its cells, with the checks of the general routine (SerializeValue). The
// part's fields follow each other, least significant first: in at most 64 bits, two reads of the
// stream take them all, and they are taken apart from there.
bool ReadPartFields(BitReader& reader, const CommandPartLayout& layout, ValueCell* cells) {
    // Fields of 1, 10 and 30 bits make 41, read as 32 and then 9. A longer layout is read field by
    // field in the loop below.
    const int totalBits = layout.FieldBits;
    std::uint64_t run = 0;
    if (totalBits <= 64) {
        std::uint32_t low = 0, high = 0;
        if (!reader.ReadBits(std::min(totalBits, 32), low)) return false;
        if (totalBits > 32 && !reader.ReadBits(totalBits - 32, high)) return false;
        run = static_cast<std::uint64_t>(high) << 32 | low;
    }
    for (const CommandPartLayout::Field& f : layout.Fields) {
        std::uint32_t packed = 0;
        if (totalBits <= 64) {
            packed = static_cast<std::uint32_t>(run) & LowMask(f.Bits);
            run >>= f.Bits;
        } else if (!reader.ReadBits(f.Bits, packed)) {
            return false;
        }
        ValueCell& cell = cells[f.Cell];
        if (f.Flag) {
            cell.Bool = packed != 0;
        } else if (f.Raw) {
            cell.Int = static_cast<std::int32_t>(packed);
        } else {
            // The sender added Offset to the value. With Min -5, Max 5, Offset 5 and 4 bits, -2
            // travels as 3; a received 15 would mean 10 and is refused, since the bits can hold
            // more than the range.
            std::int64_t v = static_cast<std::int64_t>(packed) - f.Offset;
            if (v < f.Min || v > f.Max) return false;
            cell.Int = static_cast<std::int32_t>(v);
        }
    }
    return true;
}

// The writing side of ReadPartFields: the same bits SerializeValue would write, with its clamp,
// gathered into one run when they fit in 64 bits.
void WritePartFields(BitWriter& writer, const CommandPartLayout& layout, const ValueCell* cells) {
    // Must split the bits exactly as the reader does, since nothing in the stream marks where a
    // field starts.
    const int totalBits = layout.FieldBits;
    std::uint64_t run = 0;
    int at = 0;
    for (const CommandPartLayout::Field& f : layout.Fields) {
        const ValueCell& cell = cells[f.Cell];
        std::uint32_t packed = 0;
        if (f.Flag) {
            packed = cell.Bool ? 1u : 0u;
        } else if (f.Raw) {
            packed = static_cast<std::uint32_t>(cell.Int);
        } else {
            // With a range of -5 to 5 and Offset 5, a cell holding 9 is clamped to 5 and sent as
            // 10.
            std::int64_t clamped = cell.Int < f.Min ? f.Min : (cell.Int > f.Max ? f.Max : cell.Int);
            std::int64_t value = clamped + f.Offset;
            // A layout whose offset range does not fit its bits marks the writer failed; cutting
            // the value down would send a different one.
            if (value < 0 || value > static_cast<std::int64_t>(LowMask(f.Bits))) {
                writer.MarkFailed();
                return;
            }
            packed = static_cast<std::uint32_t>(value);
        }
        if (totalBits <= 64) {
            run |= static_cast<std::uint64_t>(packed) << at;
            at += f.Bits;
        } else {
            writer.WriteBits(packed, f.Bits);
        }
    }
    // Over 64 bits the fields have already been written one by one; with no bits there is nothing
    // to write.
    if (totalBits > 64 || totalBits == 0) return;
    writer.WriteBits(static_cast<std::uint32_t>(run), std::min(totalBits, 32));
    if (totalBits > 32) writer.WriteBits(static_cast<std::uint32_t>(run >> 32), totalBits - 32);
}

// Whether two command parts of a flat layout hold the same values; a part of any other layout
// never counts as the same (its texts are not in its cells).
bool SameFlatPart(const CommandPartLayout& layout, const ValueCell* a, const ValueCell* b) {
    if (layout.Fields.empty()) return false;
    for (const CommandPartLayout::Field& f : layout.Fields) {
        if (f.Flag ? a[f.Cell].Bool != b[f.Cell].Bool : a[f.Cell].Int != b[f.Cell].Int) return false;
    }
    return true;
}

// An entry's "more" bit and handle in one write.
std::uint32_t MoreAndHandle(std::uint16_t handle) { return 1u | static_cast<std::uint32_t>(handle) << 1; }

// Shifting a 32-bit value by 32 is undefined, so a full set of properties gets its own case. A
// count of 5 gives 31.
std::uint32_t LowMask32(std::size_t count) { return count >= 32 ? ~0u : (1u << count) - 1u; }

static_assert(sizeof(EntityLink) == 64, "a link is read a cache line at a time");

}  // namespace

// Lists a part's fields for the quick routines, which handle only flags and integers. One property
// of another kind empties Fields, and that emptiness sends readers and writers to the general
// serializer. Cells and WireBits stay valid in both cases, because staging and budgeting depend on
// them.
CommandPartLayout CommandPartLayout::Of(const Marvane::TypeDescriptor& type) {
    CommandPartLayout out;
    out.Type = &type;
    out.Cells = type.CellCount();
    bool flat = true;
    for (const PropertyDescriptor& p : type.Properties()) {
        out.WireBits += p.WireBits();
        Field f;
        f.Cell = p.FirstCell;
        if (p.Kind == PropertyKind::Flag) {
            f.Flag = true;
            f.Bits = 1;
        } else if (p.Kind == PropertyKind::Integer) {
            // An integer over the full 32-bit range is sent as its plain bit pattern, so -1
            // travels as 0xFFFFFFFF. No range check is needed, as none could fail.
            f.Raw = p.Bits == 32 && p.Min == INT_MIN && p.Max == INT_MAX;
            f.Bits = p.Bits;
            f.Offset = p.Offset;
            f.Min = p.Min;
            f.Max = p.Max;
        } else {
            flat = false;
        }
        out.Fields.push_back(f);
        out.FieldBits += f.Bits;
    }
    if (!flat) {
        out.Fields.clear();
        out.FieldBits = 0;
    }
    return out;
}

// The host numbers its entities from 0 and a client from ClientHandleBase, so the two ends can
// create entities at the same time without choosing the same handle.
EntityStateChannel::EntityStateChannel(NetworkRuntime& runtime, Connection& connection, bool hostSide)
    : _runtime(runtime),
      _connection(connection),
      _hostSide(hostSide),
      _linksByHandle(HandleLimit, nullptr),
      _nextHandle(hostSide ? 0 : ClientHandleBase),
      _remotes(HandleLimit),
      _records(RecordCount),
      _stagedCells(runtime._stagedCells) {}

EntityStateChannel::~EntityStateChannel() = default;

// ---- Links and remotes ---------------------------------------------------------------------

EntityLink* EntityStateChannel::AddLink(std::shared_ptr<NetworkEntity> entity) {
    // Searches one full round of this side's half, starting at _nextHandle, and gives null when
    // every handle there is in use.
    const std::uint16_t base = _hostSide ? 0 : ClientHandleBase;
    const std::uint16_t span = ClientHandleBase;
    // Handles go round the range rather than taking the lowest free one, so a handle comes back
    // only long after its last entity, when no late packet can still name that one.
    for (std::uint16_t i = 0; i < span; ++i) {
        // With a span of 4 and base 4, a _nextHandle of 7 and i of 2 give 4 + (3 + 2) % 4 = 5, so
        // the search wraps inside its own half.
        auto handle = static_cast<std::uint16_t>(base + (_nextHandle - base + i) % span);
        if (_linksByHandle[handle] != nullptr) continue;
        _nextHandle = static_cast<std::uint16_t>(base + (handle - base + 1) % span);
        EntityLink* raw = TakeLinkSlot();
        // Read before the entity is moved into the link, after which the parameter is empty.
        auto count = static_cast<std::size_t>(entity->_state->Descriptor().PropertyCount());
        raw->Entity = std::move(entity);
        raw->Handle = handle;
        // Handles come round again, serials tell their users apart: a late acknowledgement for an
        // earlier link with this handle is recognised by its serial and skipped.
        raw->Serial = ++_nextSerial;
        raw->Versions = std::make_unique<EntityLink::PropertyVersions[]>(count);
        _linksByHandle[handle] = raw;
        _linksByEntity[raw->Entity.get()] = raw;
        _links.push_back(raw);
        return raw;
    }
    return nullptr;
}

// Links live in fixed blocks, and a new block never moves the older ones, so the raw pointers in
// the handle table, the entity map and _links stay valid until Clear. A slot handed out here is
// always an empty link, as RemoveLink resets it before putting it back.
EntityLink* EntityStateChannel::TakeLinkSlot() {
    if (_freeLinks.empty()) {
        auto block = std::make_unique<EntityLink[]>(LinkBlockSize);
        // Taken from the back: in the block's order, so links made together sit together.
        for (std::size_t i = LinkBlockSize; i-- > 0;) _freeLinks.push_back(&block[i]);
        _linkBlocks.push_back(std::move(block));
    }
    EntityLink* link = _freeLinks.back();
    _freeLinks.pop_back();
    return link;
}

EntityLink* EntityStateChannel::FindLink(const NetworkEntity& entity) {
    auto it = _linksByEntity.find(&entity);
    return it == _linksByEntity.end() ? nullptr : it->second;
}

EntityLink* EntityStateChannel::FindLink(std::uint16_t handle) {
    return handle < HandleLimit ? _linksByHandle[handle] : nullptr;
}

void EntityStateChannel::RemoveLink(const NetworkEntity& entity) {
    EntityLink* link = FindLink(entity);
    if (link == nullptr) return;
    // The link may hold the last reference to the entity, so both tables are cleared before the
    // link is emptied, and the entity is not touched after that.
    _linksByHandle[link->Handle] = nullptr;
    _linksByEntity.erase(&entity);
    std::erase(_links, link);
    // Emptied now, as a freed link was: the entity is no longer held here.
    *link = EntityLink{};
    _freeLinks.push_back(link);
}

// The entity must not be null: Write and WriteCommands dereference the remote of every listed
// handle without a check.
void EntityStateChannel::AddRemote(std::uint16_t handle, std::shared_ptr<NetworkEntity> entity) {
    if (handle >= HandleLimit) return;
    // Listed only when the slot was empty, so replacing the entity under a handle does not list it
    // twice.
    if (_remotes[handle] == nullptr) _remoteHandles.push_back(handle);
    _remotes[handle] = std::move(entity);
}

NetworkEntity* EntityStateChannel::FindRemote(std::uint16_t handle) const {
    return handle < HandleLimit ? _remotes[handle].get() : nullptr;
}

void EntityStateChannel::RemoveRemote(std::uint16_t handle) {
    if (handle >= HandleLimit || _remotes[handle] == nullptr) return;
    _remotes[handle].reset();
    // The list and the table must change together, or the next Write would follow an empty slot.
    std::erase(_remoteHandles, handle);
}

bool EntityStateChannel::IsRemoteHandle(std::uint16_t handle) const {
    // The peer names its own entities from the other half of the range.
    return _hostSide ? handle >= ClientHandleBase && handle < HandleLimit : handle < ClientHandleBase;
}

// Drops links, remotes, packet records and staged input. The handle and serial counters and the
// last sequence read keep their values, so a link made afterwards still gets a serial no earlier
// link had.
void EntityStateChannel::Clear() {
    _links.clear();
    _freeLinks.clear();
    _linkBlocks.clear();
    std::fill(_linksByHandle.begin(), _linksByHandle.end(), nullptr);
    _linksByEntity.clear();
    // Only listed slots can be occupied, so the whole table need not be walked.
    for (std::uint16_t handle : _remoteHandles) _remotes[handle].reset();
    _remoteHandles.clear();
    for (SentRecord& record : _records) record.Clear();
    AbortRead();
}

// Covers entities from both ends. Their handles come from separate halves of the range, so looking
// at links first hides no remote.
NetworkEntity* EntityStateChannel::EntityOf(std::uint16_t handle) const {
    if (handle >= HandleLimit) return nullptr;
    if (EntityLink* link = _linksByHandle[handle]) return link->Entity.get();
    return _remotes[handle].get();
}

EntityStateChannel::SentRecord& EntityStateChannel::Record(std::uint16_t sequence) {
    // The records form a ring. Were it 256 slots long, packet 300 would take slot 44 from packet
    // 44, whose late acknowledgement or loss then finds no record.
    SentRecord& record = _records[sequence % RecordCount];
    record.Clear();
    record.Sequence = sequence;
    // Grown once to what a packet to this connection may carry, not step by step.
    if (record.Updates.capacity() < _links.size()) {
        record.Updates.reserve(_links.size());
        record.Versions.reserve(_links.size() * 4);
    }
    return record;
}

// The slot must still carry this very sequence; otherwise the caller gets null and ignores the
// report.
EntityStateChannel::SentRecord* EntityStateChannel::FindRecord(std::uint16_t sequence) {
    SentRecord& record = _records[sequence % RecordCount];
    return record.Sequence == static_cast<std::int32_t>(sequence) ? &record : nullptr;
}

// ---- Writing -------------------------------------------------------------------------------

void EntityStateChannel::Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) {
    // Taken even when the packet ends up carrying no entity data, so a report on this sequence can
    // never reach the contents of the older packet that used the slot.
    SentRecord& record = Record(sequence);
    _candidates.clear();
    _resultLinks.clear();
    bool anyCommands = false;
    if (_connection.IsConnected()) {
        std::uint64_t acknowledged = _connection._reliable.MessagesAcknowledged();
        for (auto& link : _links) {
            if (_hostSide) {
                const NetworkEntity& e = *link->Entity;
                // Results are gathered before the check on the creation message. A peer that does
                // not know the entity yet just ignores a result, whereas an unknown handle in an
                // update makes it refuse the whole packet.
                if (e._controller == _connection.Id() && !e._results.empty()) _resultLinks.push_back(link);
            }
            if (!link->CreateAcknowledged) {
                // CreateMessage counts from zero, the acknowledged total from one: message 4 is in
                // once the total reaches 5. Until then no update may go out, since the peer could
                // not parse it.
                if (acknowledged <= link->CreateMessage) continue;
                link->CreateAcknowledged = true;
            }
            const NetworkEntity& e = *link->Entity;
            // The controller and the other peers may see different properties of the same entity.
            std::uint32_t allowed = e._controller == _connection.Id() ? e._controllerMask : e._proxyMask;
            std::uint64_t serial = e._versionSerial;
            std::uint32_t due = 0;
            // The due set from the last Write is carried forward if the allowed mask is unchanged
            // and the ring of recent changes still covers the gap. With DueAt 10 and a serial of
            // 12, the masks of changes 11 and 12 are added. DueAt 0 means there is no usable
            // earlier set.
            if (link->DueAt != 0 && link->DueAllowed == allowed && serial - link->DueAt < NetworkEntity::RecentChangeCount) {
                due = link->Due;
                for (std::uint64_t at = link->DueAt + 1; at <= serial; ++at) {
                    due |= e._recentChanges[at % NetworkEntity::RecentChangeCount];
                }
                // The ring notes changes to all properties, including those this peer may not see.
                due &= allowed;
            } else {
                const std::uint32_t* versions = e._versions.data();
                const EntityLink::PropertyVersions* sent = link->Versions.get();
                // Clearing the lowest set bit each round visits only the set ones: 0b1010 gives
                // property 1, then 3.
                for (std::uint32_t m = allowed & LowMask32(e._versions.size()); m != 0; m &= m - 1) {
                    auto p = static_cast<std::size_t>(std::countr_zero(m));
                    // Tested for difference, not order: after a loss Sent falls back to the
                    // acknowledged version, which makes the property due again.
                    if (versions[p] != sent[p].Sent) due |= 1u << p;
                }
            }
            link->Due = due;
            link->DueAllowed = allowed;
            link->DueAt = serial;
            if (due == 0) continue;
            // Grows by one for each packet in which the link has something due, and returns to
            // zero when an update goes out, so a link passed over for lack of room moves up the
            // order.
            link->Priority += 1.0f;
            _candidates.push_back(link);
        }
        if (!_hostSide) {
            for (std::uint16_t handle : _remoteHandles) {
                const NetworkEntity* e = _remotes[handle].get();
                // The same condition as in WriteCommands: an entity this client controls, the peer
                // owns, and which is attached here.
                if (!e->_hasControl || e->_owner || !e->_attached) continue;
                if (std::any_of(e->_history.begin(), e->_history.end(), [](const auto& h) { return !h.Delivered; })) {
                    anyCommands = true;
                    break;
                }
            }
        } else {
            anyCommands = !_resultLinks.empty();
        }
    }
    // Presence, the stamp and the three list ends.
    int budget = budgetBits - 1 - 32 - 3;
    // The single false bit tells the reader that no stamp or list follows.
    if ((_candidates.empty() && !anyCommands) || budget <= 0) {
        writer.WriteBool(false);
        return;
    }
    writer.WriteBool(true);
    writer.WriteBits(StampOf(_runtime.StateTime(now)), 32);
    WriteCommands(writer, budget, record);
    writer.WriteBool(false);
    WriteResults(writer, budget, record);
    writer.WriteBool(false);
    // The state allowance is per moment, not per packet: packets written with the same time share
    // one count of bits used.
    if (now != _tickTime) {
        _tickTime = now;
        _tickBitsUsed = 0;
    }
    WriteUpdates(writer, budget, record);
    writer.WriteBool(false);
}

// Client side only; on the host the list stays empty and Write just adds its end bit.
void EntityStateChannel::WriteCommands(BitWriter& writer, int& budget, SentRecord& record) {
    if (_hostSide) return;
    for (std::uint16_t handle : _remoteHandles) {
        NetworkEntity* e = _remotes[handle].get();
        if (!e->_hasControl || e->_owner || !e->_attached) continue;
        // Delivered commands form the front of the history, as an acknowledgement marks everything
        // up to its last sequence. Sending starts at the oldest unconfirmed one, so a lost packet
        // is made good by the next without any resend logic.
        auto first = std::find_if(e->_history.begin(), e->_history.end(), [](const auto& h) { return !h.Delivered; });
        // Commands past the cap wait until earlier ones are acknowledged and the window moves on.
        auto count = static_cast<int>(std::min<std::ptrdiff_t>(MaxCommandsPerEntity, e->_history.end() - first));
        if (count == 0) continue;
        const CommandPartLayout& layout = _runtime._inputLayout;
        // A part the same as the one before it is one bit: a player's inputs mostly hold from
        // step to step, and every packet repeats the unacknowledged ones.
        std::uint32_t repeats = 0;
        // Bit i says that command i equals command i - 1. Of four commands, if the second and
        // third repeat the first and the last differs, repeats is 0b0110 and two parts are
        // written.
        for (int i = 1; i < count; ++i) {
            if (SameFlatPart(layout, (first + i - 1)->Command->InputPart().Cells().data(),
                             (first + i)->Command->InputPart().Cells().data())) {
                repeats |= 1u << i;
            }
        }
        int parts = count - std::popcount(repeats);
        int bits = 1 + HandleBits + 32 + CommandCountBits + (count - 1) + parts * layout.WireBits;
        // Ends the list at the first entity that does not fit; its commands stay undelivered and
        // are tried again in the next packet.
        if (bits > budget) break;
        budget -= bits;
        writer.WriteBits(MoreAndHandle(handle), 1 + HandleBits);
        writer.WriteBits(first->Sequence, 32);
        // A count of zero is never sent, so one less is written and the reader adds it back: one
        // command travels as 0.
        writer.WriteBits(static_cast<std::uint32_t>(count - 1), CommandCountBits);
        WriteStream stream(writer);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                bool repeat = (repeats >> i & 1u) != 0;
                writer.WriteBool(repeat);
                if (repeat) continue;
            }
            NetworkCommand& command = *(first + i)->Command;
            if (layout.Fields.empty()) {
                command.SerializeInput(stream);
            } else {
                WritePartFields(writer, layout, command.InputPart().Cells().data());
            }
        }
        // The last sequence is enough, because the packet holds every undelivered command up to
        // it.
        record.Commands.push_back({handle, (first + count - 1)->Sequence});
    }
}

// Links in _resultLinks had a non-empty result queue when Write collected them, so there is a
// newest one to take. A result stays queued and is sent again in each packet with room until one
// of them is acknowledged.
void EntityStateChannel::WriteResults(BitWriter& writer, int& budget, SentRecord& record) {
    for (EntityLink* link : _resultLinks) {
        NetworkEntity& e = *link->Entity;
        // The newest result only: it tells the controller every older command is in as well.
        const NetworkEntity::HeldCommand& newest = e._results.back();
        int bits = 1 + HandleBits + 32 + CommandCountBits + _runtime._resultLayout.WireBits;
        if (bits > budget) break;
        budget -= bits;
        writer.WriteBits(MoreAndHandle(link->Handle), 1 + HandleBits);
        writer.WriteBits(newest.Sequence, 32);
        // Zero stands for one result, as in the command list.
        writer.WriteBits(0, CommandCountBits);
        const CommandPartLayout& layout = _runtime._resultLayout;
        if (layout.Fields.empty()) {
            WriteStream stream(writer);
            newest.Command->SerializeResult(stream);
        } else {
            WritePartFields(writer, layout, newest.Command->ResultPart().Cells().data());
        }
        record.Results.push_back({link->Handle, newest.Sequence});
    }
}

void EntityStateChannel::WriteUpdates(BitWriter& writer, int& budget, SentRecord& record) {
    // With 100 bytes per tick and 700 bits used, 100 bits are left, even if the packet has room
    // for more. If earlier packets overdrew the allowance this is negative and the loop stops at
    // once.
    int tickBits = std::max(0, _runtime.Settings().StateBytesPerTick) * 8 - _tickBitsUsed;
    int stateBudget = std::min(budget, tickBits);
    // The longest waiting first; among equals the oldest entity.
    std::sort(_candidates.begin(), _candidates.end(), [](const EntityLink* a, const EntityLink* b) {
        if (a->Priority != b->Priority) return a->Priority > b->Priority;
        return a->Serial < b->Serial;
    });
    for (EntityLink* link : _candidates) {
        // The entry's own "more" bit and handle are taken off here and counted again in bits, so
        // they are charged once.
        int room = stateBudget - 1 - HandleBits;
        if (room <= Marvane::TypeDescriptor::UpdateCountBits) break;
        NetworkEntity& e = *link->Entity;
        NetworkState& state = *e._state;
        std::uint32_t due = link->Due;
        const NetworkEntity::EncodedUpdate* encoded = EncodedUpdateOf(e, due);
        std::uint32_t mask = 0;
        int bits = 0;
        if (encoded != nullptr && encoded->Bits <= room) {
            // What fits with room to spare is what one update of them carries: the same bits.
            mask = encoded->Mask;
            // Nothing fits in an update; the link keeps its priority and stays due.
            if (mask == 0) continue;
            bits = 1 + HandleBits + encoded->Bits;
            writer.WriteBits(MoreAndHandle(link->Handle), 1 + HandleBits);
            writer.WriteBitsFrom(encoded->Bytes, static_cast<std::size_t>(encoded->Bits));
        } else {
            // The shared encoding is too long or could not be made, so a subset of the due
            // properties is chosen for the room left and encoded straight into the packet.
            mask = state.FitUpdate(due, static_cast<std::size_t>(room));
            if (mask == 0) continue;
            const std::size_t start = writer.BitsWritten();
            writer.WriteBits(MoreAndHandle(link->Handle), 1 + HandleBits);
            WriteStream stream(writer);
            // SerializeUpdate takes the mask by reference, since the reading side fills it in; the
            // copy keeps the mask that the record below relies on.
            std::uint32_t written = mask;
            state.SerializeUpdate(stream, written, UpdateCells(e));
            // What it took: a compact value takes less than the most its property may.
            bits = static_cast<int>(writer.BitsWritten() - start);
        }
        // The last value is where this update's versions begin in the packet's common list. If six
        // are stored already, a mask of 0b1010 puts property 1 at index 6 and property 3 at 7.
        // OnPacketAcked and OnPacketLost must walk the mask in this same order.
        record.Updates.push_back({link->Handle, link->Serial, mask, static_cast<std::uint32_t>(record.Versions.size())});
        for (std::uint32_t m = mask; m != 0; m &= m - 1) {
            auto p = static_cast<std::size_t>(std::countr_zero(m));
            record.Versions.push_back(e._versions[p]);
            // Counts as sent from now on, so the next packet leaves it out unless the value
            // changes or this packet is reported lost.
            link->Versions[p].Sent = e._versions[p];
        }
        // Properties that did not fit stay in Due, and the next Write carries them forward.
        link->Due &= ~mask;
        link->Priority = 0.0f;
        ++_runtime._stats.StateUpdatesSent;
        stateBudget -= bits;
        budget -= bits;
        _tickBitsUsed += bits;
    }
}

// The const is cast away because SerializeUpdate takes writable cells, being the routine that
// fills them when reading.
ValueCell* EntityStateChannel::UpdateCells(NetworkEntity& e) {
    // The owner sends its state; the host relays a client's entity from the values that came.
    return e._owner || e._relayCells.empty() ? const_cast<ValueCell*>(e._state->Cells().data()) : e._relayCells.data();
}

// Connections that need the same properties of an entity in one send pass share a single encoding,
// found by pass and due mask. It is not reused in a later pass, when the values may differ. Null
// means the encoding failed, and the caller then writes the update itself. The returned pointer
// refers to a slot that later calls for the entity may overwrite.
const NetworkEntity::EncodedUpdate* EntityStateChannel::EncodedUpdateOf(NetworkEntity& e, std::uint32_t due) {
    std::uint64_t pass = _runtime._sendPass;
    for (const NetworkEntity::EncodedUpdate& encoded : e._encoded) {
        if (encoded.Pass == pass && encoded.Due == due) return &encoded;
    }
    NetworkEntity::EncodedUpdate& encoded = e._encoded[e._encodedNext];
    // Slots are replaced in turn, so an entity with more different due masks than slots in one
    // pass encodes some of them again.
    e._encodedNext = static_cast<std::uint8_t>((e._encodedNext + 1) % e._encoded.size());
    // Unset while the slot is refilled, so an early return below leaves no half-made entry that a
    // non-zero pass could match.
    encoded.Pass = 0;
    NetworkState& state = *e._state;
    std::uint32_t mask = state.FitUpdate(due, static_cast<std::size_t>(Marvane::TypeDescriptor::MaxUpdateBits));
    BitWriter& scratch = _runtime._updateScratch;
    scratch.Reset();
    WriteStream stream(scratch);
    std::uint32_t written = mask;
    // An empty mask is cached too, with no bits, and WriteUpdates skips it.
    if (mask != 0 && !state.SerializeUpdate(stream, written, UpdateCells(e))) return nullptr;
    scratch.Flush();
    if (scratch.Failed()) return nullptr;
    encoded.Pass = pass;
    encoded.Due = due;
    encoded.Mask = mask;
    encoded.Bits = static_cast<int>(scratch.BitsWritten());
    encoded.Bytes.assign(scratch.Data().begin(), scratch.Data().end());
    // Eight zero bytes past the end, so every copy of it reads its last bits in one load.
    encoded.Bytes.insert(encoded.Bytes.end(), 8, 0);
    return &encoded;
}

// ---- Reading -------------------------------------------------------------------------------

std::size_t EntityStateChannel::StageCells(std::size_t count) {
    // Gives an index, not a pointer, because a later call may grow the vector and move its cells.
    // Callers form their pointers after staging.
    std::size_t first = _stagedUsed;
    _stagedUsed += count;
    if (_stagedCells.size() < _stagedUsed) _stagedCells.resize(_stagedUsed);
    return first;
}

// Reads entries until a false "more" bit. False means the data cannot be parsed; entries staged by
// then are harmless, as Read fails too and nothing is committed.
bool EntityStateChannel::ReadCommandList(BitReader& reader, const CommandPartLayout& layout,
                                         std::vector<StagedCommands>& staged) {
    while (true) {
        bool more = false;
        if (!reader.ReadBool(more)) return false;
        if (!more) return true;
        std::uint32_t handle = 0, first = 0, count = 0;
        if (!reader.ReadBits(HandleBits, handle) || !reader.ReadBits(32, first) ||
            !reader.ReadBits(CommandCountBits, count)) {
            return false;
        }
        // Without a command in the schema no part can be read.
        if (layout.Type == nullptr) return false;
        int parts = static_cast<int>(count) + 1;
        // Every cell of a part is read below: no need to clear them first.
        StagedCommands entry{static_cast<std::uint16_t>(handle), first, parts,
                             StageCells(static_cast<std::size_t>(parts * layout.Cells))};
        ReadStream stream(reader);
        for (int i = 0; i < entry.Count; ++i) {
            ValueCell* cells = _stagedCells.data() + entry.FirstCell + static_cast<std::size_t>(i * layout.Cells);
            if (i > 0) {
                bool repeat = false;
                if (!reader.ReadBool(repeat)) return false;
                // The previous part may itself be a repeat; its cells have been filled either way.
                // The first part has no repeat bit, so there is always one before it to copy.
                if (repeat) {
                    std::copy_n(cells - layout.Cells, layout.Cells, cells);
                    continue;
                }
            }
            if (!layout.Fields.empty()) {
                // Range checks happen here, which lets ApplyCommands store these cells without
                // checking them again.
                if (!ReadPartFields(reader, layout, cells)) return false;
                continue;
            }
            for (const PropertyDescriptor& p : layout.Type->Properties()) {
                if (!NetworkState::SerializeValue(stream, p, cells, nullptr)) return false;
            }
        }
        staged.push_back(entry);
    }
}

// Changes no entity, so a packet that turns out malformed halfway can be dropped whole. A true
// result for a packet without entity data is normal and leaves nothing staged.
bool EntityStateChannel::Read(BitReader& reader) {
    // Clears what an earlier packet staged if it was never committed.
    AbortRead();
    bool present = false;
    if (!reader.ReadBool(present)) return false;
    if (!present) return true;
    if (!reader.ReadBits(32, _stagedStamp)) return false;
    // The lists must be read in the order Write puts them: commands, results, updates.
    if (!ReadCommandList(reader, _runtime._inputLayout, _stagedCommands) ||
        !ReadCommandList(reader, _runtime._resultLayout, _stagedResults)) {
        return false;
    }
    while (true) {
        bool more = false;
        if (!reader.ReadBool(more)) return false;
        if (!more) break;
        std::uint32_t handle = 0;
        if (!reader.ReadBits(HandleBits, handle)) return false;
        // An update names an entity either end created; without one it cannot even be parsed.
        NetworkEntity* entity = EntityOf(static_cast<std::uint16_t>(handle));
        // The update's length depends on the entity's type, so the rest of the packet is lost with
        // it. This is why the sender holds updates back until its creation message is
        // acknowledged.
        if (entity == nullptr) return false;
        NetworkState& state = *entity->_state;
        auto cellCount = static_cast<std::size_t>(state.Descriptor().CellCount());
        StagedUpdate update{static_cast<std::uint16_t>(handle), 0, StageCells(cellCount)};
        // An update fills only the cells of the properties it carries; the rest read as fresh.
        std::fill_n(_stagedCells.begin() + static_cast<std::ptrdiff_t>(update.FirstCell), cellCount, ValueCell{});
        ReadStream stream(reader);
        if (!state.SerializeUpdate(stream, update.Mask, _stagedCells.data() + update.FirstCell)) return false;
        _stagedUpdates.push_back(update);
    }
    // Set last, so after any failed Read CommitRead finds nothing to apply.
    _stagedPresent = true;
    return true;
}

// Only the used count is reset; the cells stay allocated for the next packet.
void EntityStateChannel::AbortRead() {
    _stagedPresent = false;
    _stagedUpdates.clear();
    _stagedCommands.clear();
    _stagedResults.clear();
    _stagedUsed = 0;
}

void EntityStateChannel::CommitRead(std::uint16_t sequence, double now) {
    // The packet's place among all packets read, past the 16-bit wrap.
    std::int64_t current = sequence;
    if (_lastSequence >= 0) {
        // The signed 16-bit difference finds the nearest place: after 65534, sequence 1 is 3 ahead
        // and becomes 65537. If 65535 then arrives late, the difference is -2 and it becomes
        // 65535.
        auto delta = static_cast<std::int16_t>(sequence - static_cast<std::uint16_t>(_lastSequence & 0xFFFF));
        current = _lastSequence + delta;
    }
    _currentSequence = current;
    // A late packet does not move the reference back, but _currentSequence keeps its true place
    // for ApplyUpdate to compare. Both are set even for packets without entity data.
    _lastSequence = std::max(_lastSequence, current);
    if (!_stagedPresent) return;
    if (!_connection.IsConnected()) {
        AbortRead();
        return;
    }
    // The clock takes in the stamp before it is asked to convert it.
    _clock.OnStamp(_stagedStamp, now);
    double remoteTime = _clock.RemoteSeconds(_stagedStamp);
    for (const StagedCommands& staged : _stagedCommands) ApplyCommands(staged);
    for (const StagedCommands& staged : _stagedResults) ApplyResults(staged);
    for (const StagedUpdate& update : _stagedUpdates) {
        if (FindLink(update.Handle) != nullptr) {
            // The sender names an entity this side created: it does not own it.
            _runtime.RejectEntityMessage(_connection, EntityRejection::StateFromNonOwner, "a state update");
            continue;
        }
        NetworkEntity* entity = FindRemote(update.Handle);
        // The entity may have gone between Read and this point; its update is skipped and the
        // others still apply.
        if (entity == nullptr || entity->_detached) continue;
        StagedUpdate checked = update;
        // The host takes from a client only the properties the check lets through; a mask of zero
        // makes ApplyUpdate do nothing.
        if (_hostSide) checked.Mask = _runtime.CheckClientState(_connection, *entity, update.Mask, _stagedCells.data() + update.FirstCell);
        ApplyUpdate(*entity, checked, remoteTime);
    }
    AbortRead();
}

// Works property by property, so an older packet can still supply those properties that no newer
// packet has carried.
void EntityStateChannel::ApplyUpdate(NetworkEntity& e, const StagedUpdate& update, double remoteTime) {
    NetworkState& state = *e._state;
    const Marvane::TypeDescriptor& d = state.Descriptor();
    const ValueCell* staged = _stagedCells.data() + update.FirstCell;
    bool changed = false;
    bool smoothed = false;
    std::uint32_t bumped = 0;
    for (std::uint32_t m = update.Mask; m != 0; m &= m - 1) {
        int index = std::countr_zero(m);
        // Equal sequences are skipped as well, so applying one packet twice has no further effect.
        auto i = static_cast<std::size_t>(index);
        // A late packet never overwrites a value from a newer one.
        if (e._appliedSequence[i] >= _currentSequence) continue;
        e._appliedSequence[i] = _currentSequence;
        const PropertyDescriptor& p = d.Property(index);
        state.StoreReceived(index, staged + p.FirstCell);
        // The values as they arrived are kept apart from the entity's own cells; UpdateCells sends
        // these on to the other peers.
        if (!e._relayCells.empty()) {
            for (int c = 0; c < p.CellCount(); ++c) {
                e._relayCells[static_cast<std::size_t>(p.FirstCell + c)] = staged[p.FirstCell + c];
            }
        }
        // A raised version is also what makes the property due on this side's own links, and so
        // relays it.
        ++e._versions[i];
        bumped |= 1u << index;
        // Only marked here; no callback runs while the packet is being applied.
        e._pendingCallbacks |= 1u << index;
        changed = true;
        if (index == e._transformProperty ||
            std::find(e._smoothedFloats.begin(), e._smoothedFloats.end(), index) != e._smoothedFloats.end()) {
            smoothed = true;
        }
    }
    if (!changed) return;
    // Write's quick path looks at the entity's recent changes, not at its versions, so the raised
    // ones have to be noted together with their mask.
    e.NoteVersionChange(bumped);
    ++e._updatesReceived;
    ++_runtime._stats.StateUpdatesApplied;
    if (smoothed) _runtime.AddProxySample(e, remoteTime, _clock.Interval());
}

// Only the host accepts commands, only for an entity it has a link for, and only from the
// connection that controls it. Anything else is rejected as a whole before a command is taken from
// the pool.
void EntityStateChannel::ApplyCommands(const StagedCommands& staged) {
    EntityLink* link = _hostSide ? FindLink(staged.Handle) : nullptr;
    NetworkEntity* e = link != nullptr ? link->Entity.get() : nullptr;
    if (e == nullptr || !e->_takesCommands || e->_controller != _connection.Id()) {
        _runtime.RejectEntityMessage(_connection, EntityRejection::CommandFromNonController, "a command");
        return;
    }
    std::size_t limit = static_cast<std::size_t>(std::max(1, _runtime.Settings().InputQueueSize)) * 2;
    for (int i = 0; i < staged.Count; ++i) {
        std::uint32_t sequence = staged.First + static_cast<std::uint32_t>(i);
        // Packets repeat unacknowledged commands, so overlap is usual: with 12 received last, an
        // entry of 10 to 14 adds only 13 and 14.
        if (sequence <= e->_lastReceivedCommand) continue;
        auto* command = static_cast<NetworkCommand*>(_runtime._commands.Command->Take());
        const std::size_t cells = static_cast<std::size_t>(i * _runtime._inputLayout.Cells);
        const ValueCell* arrived = _stagedCells.data() + staged.FirstCell + cells;
        // A flat part's cells were range-checked as they were read.
        if (_runtime._inputLayout.Fields.empty()) {
            command->InputPart().StoreFields(arrived);
        } else {
            command->InputPart().StoreCheckedFlatFields(arrived);
        }
        // The queue now holds the command and must release it when it is dropped.
        e->_toExecute.push_back({sequence, command, true});
        e->_lastReceivedCommand = sequence;
        // Over the limit the oldest go first. They still count as received, so a repeat in a later
        // packet does not bring them back.
        while (e->_toExecute.size() > limit) {
            e->_toExecute.front().Command->Release();
            e->_toExecute.pop_front();
        }
    }
}

// Results are only queued on the entity here. Those for an entity this client no longer controls
// are dropped without a rejection, since control can change while they are on the way.
void EntityStateChannel::ApplyResults(const StagedCommands& staged) {
    NetworkEntity* e = _hostSide ? nullptr : FindRemote(staged.Handle);
    if (e == nullptr || !e->_hasControl || !e->_attached) return;
    for (int i = 0; i < staged.Count; ++i) {
        NetworkEntity::ArrivedResult result;
        result.Sequence = staged.First + static_cast<std::uint32_t>(i);
        const int count = _runtime._resultLayout.Cells;
        const ValueCell* cells = _stagedCells.data() + staged.FirstCell + static_cast<std::size_t>(i * count);
        // The array in the result must have room for all the cells of a result part.
        std::copy(cells, cells + count, result.Cells.begin());
        e->_arrivedResults.push_back(result);
    }
}

// ---- Acknowledgement -----------------------------------------------------------------------

void EntityStateChannel::OnPacketAcked(std::uint16_t sequence, double now) {
    SentRecord* record = FindRecord(sequence);
    if (record == nullptr) return;
    for (const SentUpdate& update : record->Updates) {
        EntityLink* link = FindLink(update.Handle);
        // The handle may have passed to another entity since the packet was sent.
        if (link == nullptr || link->Serial != update.Serial) continue;
        std::uint32_t v = update.FirstVersion;
        for (std::uint32_t m = update.Mask; m != 0; m &= m - 1) {
            auto p = static_cast<std::size_t>(std::countr_zero(m));
            EntityLink::PropertyVersions& known = link->Versions[p];
            // Reports can come out of order, so the maximum is kept: version 4 confirmed after 5
            // leaves 5.
            known.Acknowledged = std::max(known.Acknowledged, record->Versions[v++]);
        }
    }
    for (const SentCommands& sent : record->Commands) {
        NetworkEntity* e = FindRemote(sent.Handle);
        if (e == nullptr) continue;
        for (auto& held : e->_history) {
            // Each packet starts at the oldest undelivered command, so everything up to Last was
            // either in this one or confirmed before it.
            if (held.Sequence <= sent.Last) held.Delivered = true;
        }
    }
    for (const SentCommands& sent : record->Results) {
        EntityLink* link = FindLink(sent.Handle);
        if (link == nullptr) continue;
        auto& results = link->Entity->_results;
        // Only the newest result was sent, yet the older ones go as well: the controller needs
        // none of them once it has that one.
        while (!results.empty() && results.front().Sequence <= sent.Last) {
            results.front().Command->Release();
            results.pop_front();
        }
    }
    record->Clear();
}

// Only property updates need undoing. Commands and results are repeated in later packets until one
// is acknowledged, so their loss calls for nothing here.
void EntityStateChannel::OnPacketLost(std::uint16_t sequence, double now) {
    SentRecord* record = FindRecord(sequence);
    if (record == nullptr) return;
    for (const SentUpdate& update : record->Updates) {
        EntityLink* link = FindLink(update.Handle);
        if (link == nullptr || link->Serial != update.Serial) continue;
        std::uint32_t v = update.FirstVersion;
        for (std::uint32_t m = update.Mask; m != 0; m &= m - 1) {
            auto p = static_cast<std::size_t>(std::countr_zero(m));
            // Due again, unless a later packet already carries a newer value.
            EntityLink::PropertyVersions& known = link->Versions[p];
            // If version 7 was lost and 5 is acknowledged, Sent returns to 5 and the property is
            // due. If Sent is already 8, a newer packet has replaced the lost value.
            if (known.Sent == record->Versions[v]) known.Sent = known.Acknowledged;
            // Moves on even when nothing was reset, to stay in step with the mask.
            ++v;
        }
        // Lowering Sent leaves no trace among the entity's recent changes, so the next Write is
        // made to compare all versions again.
        link->DueAt = 0;
    }
    record->Clear();
}

}  // namespace Net
