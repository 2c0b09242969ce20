/*
 * Turns runtime callbacks into lines of text, so a test can check what happened, and in what
 * order, by reading one list. The listener is a template over its base, so the same recorder fits
 * the listener class of whichever schema is under test. Connections and session lists are kept
 * beside the text for tests that need the objects, and two hooks let a test act from inside a
 * callback. A peer joins one runtime with one such listener and makes the test token known to that
 * runtime, ready to be started.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // The code goes first and the text second, and a failure on the code leaves the text
    // untouched, so true means that both went through.
    bool Serialize(Net::TokenStream& stream) override {
        return stream.SerializeInt32(Code) && stream.SerializeText(Text);
    }
    std::int32_t Code = 0;
    std::string Text;
};

// A listener that writes down every runtime callback, over a listener base of any schema (the
// tests' own, or the game's global event listener).
template <typename Base>
class RecordingListenerOf : public Base {
public:
    using TokenRef = Net::RuntimeCallbacks::TokenRef;

    // The answer given to the runtime's persist question; asking it adds no line to Calls.
    bool Persist = true;
    // One line per recorded callback in order of arrival: the callback's name, then any details
    // after a space, as in "Connected 3".
    std::vector<std::string> Calls;
    // Shared references, so a connection seen here stays readable for as long as the listener
    // holds it, whatever the runtime does with its own.
    std::vector<std::shared_ptr<Net::Connection>> ConnectedSeen;
    std::vector<std::shared_ptr<Net::Connection>> DisconnectedSeen;
    // The latest list only: each update replaces the one before.
    std::vector<Net::SessionInfo> LastSessionList;
    // Optional; runs after the callback has been recorded, so the hook already finds its own line
    // in Calls.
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
        // The connection must already be owned by a shared_ptr, since shared_from_this throws
        // otherwise.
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
        // The reason follows the number after a space, so the prefix "Disconnected 2 " with its
        // last space does not also match connection 20.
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

    // Counts by prefix: rfind with position 0 can match only at the start of the line. "Connected"
    // therefore does not count "SessionConnected ...", but "Connected 1" also counts "Connected
    // 12". An empty prefix counts every line.
    int CountCalls(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : Calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// A runtime and its listener, as one peer of a test.
template <typename L>
struct PeerOf {
    // Made before the constructor body runs, which binds the listener to it.
    std::unique_ptr<Net::NetworkRuntime> Runtime = std::make_unique<Net::NetworkRuntime>();
    // Not owned here: it points at a component of the game object that the constructor creates.
    L* Listener = nullptr;

    // Binding and token registration are done here, before a caller can start the runtime, so the
    // callbacks of the start itself are recorded too.
    explicit PeerOf(const std::string& name) {
        Listener = Engine::GameObject::Create(name)->AddComponent<L>();
        Runtime->BindListener(*Listener);
        Runtime->RegisterTokenClass<TestToken>("TestToken");
    }
    Net::NetworkRuntime& operator*() { return *Runtime; }
    // Lets a test call the runtime straight through the peer, while the dot still reaches Runtime
    // and Listener.
    Net::NetworkRuntime* operator->() { return Runtime.get(); }
};

}  // namespace MarvaneTest
