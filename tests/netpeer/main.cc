// marvane_netpeer --connect a.b.c.d:port [--code N] [--name NAME] [--seconds S] [--transport enet|udp]
//
// Joins the host over UDP (on the transport named, the runtime's default without one) with a test token {code, name} and reports on standard output, one
// line each: "STARTED", "CONNECTED <number>", "EVENT <type> from=<connection> value=<value>",
// "DISCONNECTED reason=<reason> token=<code>|none text=<text>", "CONNECTFAILED",
// "REFUSED <reason>", "ATTACHED <entity> <template>", "DETACHED <entity>", "CONTROL-GAINED <entity>",
// "CONTROL-LOST <entity>", "CREATED <entity>", "HEALTH <entity> <value>". Commands on standard
// input, one a line: "hit-others <value>" (a hit on a target of its own for everyone else),
// "forbidden" (a host-only event sent as a modified client would), "scene <name>" (report the
// scene as loaded), "car" (create a car of its own, its token naming its number), "health
// <entity> <value>" (its car's health), "show-health <entity>", "destroy <entity>", "leave",
// "quit". Entities are written "connection:counter". It quits by itself after --seconds (default
// 60) or when its input closes. It speaks the runtime tests' own schema.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/Transports.h"
#include "platform/net/support/NetTestPeer.h"

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

class PeerListener final : public MarvaneTest::TestEventListener {
public:
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void StartDone() override { Say("STARTED"); }
    void Connected(Net::Connection& c) override { Say("CONNECTED " + std::to_string(c.Id().Number)); }
    void ConnectFailed(const Net::Endpoint&, const TokenRef&) override { Say("CONNECTFAILED"); }
    void ConnectRefused(const Net::Endpoint&, const TokenRef&, Net::RefuseReason reason) override {
        Say(std::string("REFUSED ") + Net::RefuseReasonName(reason));
    }
    void Disconnected(Net::Connection& c) override {
        auto* token = dynamic_cast<MarvaneTest::TestToken*>(c.DisconnectToken().get());
        Say(std::string("DISCONNECTED reason=") + Net::DisconnectReasonName(c.LossReason()) +
            " token=" + (token ? std::to_string(token->Code) : std::string("none")) +
            " text=" + (token ? token->Text : std::string()));
        Lost = true;
    }
    void OnEvent(const MarvaneTest::HitEvent& e) override {
        Say("EVENT HitEvent from=" + std::to_string(e.RaisedBy().Number) + " value=" + std::to_string(e.Amount()));
    }
    void OnEvent(const MarvaneTest::RoundEvent& e) override {
        Say("EVENT RoundEvent from=" + std::to_string(e.RaisedBy().Number) + " value=" + std::to_string(e.Round()));
    }
    void EntityAttached(Net::NetworkEntity& e) override {
        Say("ATTACHED " + e.NetworkId().ToString() + " " + std::string(e.TemplateName()));
    }
    void EntityDetached(Net::NetworkEntity& e) override { Say("DETACHED " + e.NetworkId().ToString()); }
    void ControlOfEntityGained(Net::NetworkEntity& e) override { Say("CONTROL-GAINED " + e.NetworkId().ToString()); }
    void ControlOfEntityLost(Net::NetworkEntity& e) override { Say("CONTROL-LOST " + e.NetworkId().ToString()); }
    bool Lost = false;
};

// The one component of every entity template here: it binds the state's transform.
class PeerEntity final : public Net::EntityBehaviour<> {
public:
    void Attached() override {
        if (Marvane::NetworkTransform* binding = networkState()->Binding()) binding->SetTransforms(transform());
    }
};

// "2:5" as written by NetworkId::ToString.
Marvane::NetworkId ParseEntity(const std::string& text) {
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return {};
    auto connection = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    auto counter = static_cast<std::uint32_t>(std::strtoul(text.c_str() + colon + 1, nullptr, 10));
    return Marvane::NetworkId::Make(connection, counter);
}

// Whole lines that arrived on standard input; false once it is closed.
bool ReadCommands(std::string& buffer, std::vector<std::string>& lines) {
    pollfd fd{0, POLLIN, 0};
    while (::poll(&fd, 1, 0) > 0) {
        char chunk[256];
        ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
    for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
        lines.push_back(buffer.substr(0, end));
        buffer.erase(0, end + 1);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string connect, name = "peer";
    int code = 0;
    double seconds = 60.0;
    std::optional<Net::UdpTransportKind> transport = Net::DefaultUdpTransport;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--connect") connect = value;
        if (key == "--code") code = std::atoi(value.c_str());
        if (key == "--name") name = value;
        if (key == "--seconds") seconds = std::atof(value.c_str());
        if (key == "--transport") transport = Net::ParseUdpTransportKind(value);
    }
    auto endpoint = Net::Endpoint::Parse(connect);
    if (!endpoint || !transport) {
        std::fprintf(stderr, "usage: marvane_netpeer --connect a.b.c.d:port [--code N] [--name NAME] [--transport enet|udp]\n");
        return 2;
    }

    Engine::Debug::SetConsoleEnabled(false);
    Engine::Engine engine;
    for (const Net::SpawnableTemplate& t : MarvaneTest::TestSchema().Spawnables) {
        engine.Scenes().RegisterTemplate(std::string(t.Name),
                                         [](Engine::GameObject& root) { root.AddComponent<PeerEntity>(); });
    }
    auto* listener = Engine::GameObject::Create("Peer")->AddComponent<PeerListener>();
    Net::NetworkRuntime& runtime = Net::NetworkRuntime::Main();
    runtime.RegisterTokenClass<MarvaneTest::TestToken>("TestToken");
    Net::RuntimeSettings settings;
    settings.Schema = &MarvaneTest::TestSchema();
    settings.ClientBind = Net::Endpoint::Loopback(0);
    settings.TransportFactory = [kind = *transport] { return Net::MakeUdpTransport(kind); };
    runtime.StartClient(settings);
    runtime.Connect(*endpoint, std::make_shared<MarvaneTest::TestToken>(code, name));

    std::string buffer;
    bool quit = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!quit && std::chrono::steady_clock::now() < until) {
        std::vector<std::string> commands;
        if (!ReadCommands(buffer, commands)) quit = true;
        for (const std::string& command : commands) {
            Net::Connection* host = runtime.ServerConnection();
            std::uint32_t own = host ? host->Id().Number : 0;
            if (command.rfind("hit-others ", 0) == 0) {
                MarvaneTest::PostOwnHit(runtime, own, std::atoi(command.c_str() + 11));
            } else if (command == "forbidden") {
                MarvaneTest::SendForbiddenRound(runtime);
            } else if (command.rfind("scene ", 0) == 0) {
                runtime.SceneLoaded(command.substr(6));
            } else if (command == "car") {
                auto token = std::make_shared<MarvaneTest::TestToken>(static_cast<int>(own), name);
                if (Net::NetworkEntity* kart = runtime.Instantiate("Car", token)) {
                    Say("CREATED " + kart->NetworkId().ToString());
                }
            } else if (command.rfind("health ", 0) == 0) {
                std::size_t space = command.find(' ', 7);
                Net::NetworkEntity* e = runtime.FindEntity(ParseEntity(command.substr(7, space - 7)));
                if (e != nullptr && space != std::string::npos) {
                    e->GetState<MarvaneTest::CarState>()->SetHealth(std::atoi(command.c_str() + space + 1));
                }
            } else if (command.rfind("show-health ", 0) == 0) {
                Net::NetworkEntity* e = runtime.FindEntity(ParseEntity(command.substr(12)));
                if (auto* kart = e != nullptr ? e->GetState<MarvaneTest::CarState>() : nullptr) {
                    Say("HEALTH " + e->NetworkId().ToString() + " " + std::to_string(kart->Health()));
                }
            } else if (command.rfind("destroy ", 0) == 0) {
                if (Net::NetworkEntity* e = runtime.FindEntity(ParseEntity(command.substr(8)))) e->Destroy();
            } else if (command == "leave" && host != nullptr) {
                host->Disconnect();
            } else if (command == "quit") {
                quit = true;
            }
        }
        engine.RunFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    runtime.Shutdown();
    return listener->Lost ? 0 : 0;
}
