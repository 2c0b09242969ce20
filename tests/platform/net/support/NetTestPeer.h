#pragma once

#include <string>
#include <vector>

#include "platform/net/NetworkRuntime.h"
#include "platform/net/RuntimeListener.h"
#include "platform/net/support/RecordingListener.h"
#include "platform/net/support/TestSchema.h"

namespace MarvaneTest {

// One received global event, as a listener saw it.
struct SeenEvent {
    int TypeId = 0;
    std::uint32_t RaisedBy = 0;
    int Value = 0;  // HitEvent: Amount; RoundEvent: Round
};

// The listener base of the tests' schema: the runtime's callbacks and its two events.
class TestEventListener : public Net::RuntimeListener, public IHitListener, public IRoundListener {
public:
    void OnEvent(const HitEvent& evnt) override {}
    void OnEvent(const RoundEvent& evnt) override {}
};

// A global listener that writes down every runtime callback and every event of the tests' schema.
class RecordingListener : public RecordingListenerOf<TestEventListener> {
public:
    std::vector<SeenEvent> Events;

    void OnEvent(const HitEvent& e) override { Events.push_back({e.TypeId(), e.RaisedBy().Number, e.Amount()}); }
    void OnEvent(const RoundEvent& e) override { Events.push_back({e.TypeId(), e.RaisedBy().Number, e.Round()}); }

    std::vector<SeenEvent> EventsOf(int typeId) const {
        std::vector<SeenEvent> out;
        for (const auto& e : Events) {
            if (e.TypeId == typeId) out.push_back(e);
        }
        return out;
    }
};

using TestPeer = PeerOf<RecordingListener>;

// A hit a client may raise for everyone else without owning anything: its target's id carries the
// sender's own connection number.
inline bool PostOwnHit(Net::NetworkRuntime& from, std::uint32_t senderNumber, int amount,
                       EventTargets targets = EventTargets::Others) {
    from.MakeCurrent();
    return HitEvent::Post(targets, NetworkId::Make(senderNumber, 1), amount);
}

// An event only the host may raise, sent as a modified client would.
inline void SendForbiddenRound(Net::NetworkRuntime& from) {
    auto* evnt = static_cast<Marvane::NetworkEvent*>(RoundEvent::StaticDescriptor().Take());
    evnt->SetRouting(static_cast<int>(EventTargets::Others), {}, EventReliability::ReliableOrdered, {});
    from.Send(evnt);
}

}  // namespace MarvaneTest
