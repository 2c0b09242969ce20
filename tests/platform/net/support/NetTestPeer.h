#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netschema/DamageEvent.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/KartExplosionEvent.h"
#include "netschema/MatchStarted.h"
#include "netschema/ObjectiveChanged.h"
#include "netschema/WireEnums.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ProtocolToken.h"

namespace MarvaneTest {

// A token of the tests' own: a reason code and a text, as the game's tokens carry.
class TestToken final : public Net::IProtocolToken {
public:
    TestToken() = default;
    TestToken(int code, std::string text) : Code(code), Text(std::move(text)) {}
    bool Serialize(Net::TokenStream& stream) override {
        return stream.SerializeInt32(Code) && stream.SerializeText(Text);
    }
    std::int32_t Code = 0;
    std::string Text;
};

// One received global event, as a listener saw it.
struct SeenEvent {
    int TypeId = 0;
    std::uint32_t RaisedBy = 0;
    int Value = 0;  // DamageEvent: Damage; ObjectiveChanged: id
};

// A global listener that writes down every runtime callback and the events the tests use.
class RecordingListener : public Marvane::GlobalEventListener {
public:
    bool Persist = true;
    std::vector<std::string> Calls;
    std::vector<SeenEvent> Events;
    std::vector<std::shared_ptr<Net::Connection>> ConnectedSeen;
    std::vector<std::shared_ptr<Net::Connection>> DisconnectedSeen;
    std::vector<Net::SessionInfo> LastSessionList;
    std::function<void(Net::Connection&)> OnDisconnectedHook;
    std::function<void(Net::ShutdownCompletion&)> OnShutdownHook;

    bool PersistBetweenStartupAndShutdown() override { return Persist; }
    void ShutdownBegin(Net::ShutdownCompletion& completion, Net::DisconnectReason reason) override {
        Calls.push_back(std::string("ShutdownBegin ") + Net::DisconnectReasonName(reason));
        if (OnShutdownHook) OnShutdownHook(completion);
    }
    void StartBegin() override { Calls.push_back("StartBegin"); }
    void StartDone() override { Calls.push_back("StartDone"); }
    void StartFailed(Net::StartFailReason reason) override {
        Calls.push_back(std::string("StartFailed ") + Net::StartFailReasonName(reason));
    }
    void Connected(Net::Connection& c) override {
        Calls.push_back("Connected " + std::to_string(c.Id().Number));
        ConnectedSeen.push_back(c.shared_from_this());
    }
    void ConnectFailed(const Net::Endpoint& endpoint, const TokenRef&) override { Calls.push_back("ConnectFailed"); }
    void ConnectRequest(const Net::Endpoint& endpoint, const TokenRef& token) override {
        Calls.push_back("ConnectRequest");
    }
    void ConnectRefused(const Net::Endpoint&, const TokenRef&, Net::RefuseReason reason) override {
        Calls.push_back(std::string("ConnectRefused ") + Net::RefuseReasonName(reason));
    }
    void ConnectAttempt(const Net::Endpoint&, const TokenRef&) override { Calls.push_back("ConnectAttempt"); }
    void Disconnected(Net::Connection& c) override {
        Calls.push_back("Disconnected " + std::to_string(c.Id().Number) + " " +
                        Net::DisconnectReasonName(c.LossReason()));
        DisconnectedSeen.push_back(c.shared_from_this());
        if (OnDisconnectedHook) OnDisconnectedHook(c);
    }
    void SessionListUpdated(const std::vector<Net::SessionInfo>& sessions) override {
        Calls.push_back("SessionListUpdated " + std::to_string(sessions.size()));
        LastSessionList = sessions;
    }
    void SessionConnected(const Net::SessionInfo& s, const TokenRef&) override {
        Calls.push_back("SessionConnected " + s.HostName);
    }
    void SessionConnectFailed(const Net::SessionInfo& s, const TokenRef&, Net::SessionConnectFailReason r) override {
        Calls.push_back("SessionConnectFailed " + s.HostName + " " + Net::SessionConnectFailReasonName(r));
    }
    void SessionCreatedOrUpdated(const Net::SessionInfo& s) override {
        Calls.push_back("SessionCreatedOrUpdated " + s.HostName);
    }
    void SessionCreationFailed(const Net::SessionInfo& s, const std::string& reason) override {
        Calls.push_back("SessionCreationFailed " + s.HostName + " " + reason);
    }

    void OnEvent(const Marvane::DamageEvent& e) override {
        Events.push_back({e.TypeId(), e.RaisedBy().Number, e.Damage()});
    }
    void OnEvent(const Marvane::MatchStarted& e) override { Events.push_back({e.TypeId(), e.RaisedBy().Number, 0}); }
    void OnEvent(const Marvane::ObjectiveChanged& e) override {
        Events.push_back({e.TypeId(), e.RaisedBy().Number, e.id()});
    }
    void OnEvent(const Marvane::KartExplosionEvent& e) override {
        Events.push_back({e.TypeId(), e.RaisedBy().Number, 0});
    }

    int CountCalls(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : Calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<SeenEvent> EventsOf(int typeId) const {
        std::vector<SeenEvent> out;
        for (const auto& e : Events) {
            if (e.TypeId == typeId) out.push_back(e);
        }
        return out;
    }
};

// A runtime and its recording listener, as one peer of a test.
struct TestPeer {
    std::unique_ptr<Net::NetworkRuntime> Runtime = std::make_unique<Net::NetworkRuntime>();
    RecordingListener* Listener = nullptr;

    explicit TestPeer(const std::string& name) {
        Listener = Engine::GameObject::Create(name)->AddComponent<RecordingListener>();
        Runtime->BindListener(*Listener);
        Runtime->RegisterTokenClass<TestToken>("TestToken");
    }
    Net::NetworkRuntime& operator*() { return *Runtime; }
    Net::NetworkRuntime* operator->() { return Runtime.get(); }
};

// A DamageEvent a client may raise for everyone else without owning anything: environment
// damage to a kart whose id carries the sender's own connection number.
inline bool PostEnvironmentDamage(Net::NetworkRuntime& from, std::uint32_t senderNumber, int damage,
                                  Marvane::EventTargets targets = Marvane::EventTargets::Others) {
    from.MakeCurrent();
    return Marvane::DamageEvent::Post(targets, Marvane::NetworkId::Make(senderNumber, 1), Marvane::NetworkId{},
                                      damage, false, -1, true,
                                      static_cast<int>(Marvane::DamageReasonId::CollisionWithEnvironment));
}

// An event only the host may raise, sent as a modified client would: past the create forms.
inline void SendForbiddenMatchStarted(Net::NetworkRuntime& from) {
    auto* evnt = static_cast<Marvane::NetworkEvent*>(Marvane::MatchStarted::StaticDescriptor().Take());
    evnt->SetRouting(static_cast<int>(Marvane::EventTargets::Others), {}, Marvane::EventReliability::ReliableOrdered,
                     {});
    from.Send(evnt);
}

}  // namespace MarvaneTest
