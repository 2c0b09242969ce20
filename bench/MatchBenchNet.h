#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/ITransport.h"
#include "platform/net/NetworkEntity.h"

// What the match benchmarks share: a clock, a transport that times itself and the match player's
// traffic.
namespace MatchBench {

// Seconds on the steady clock (cheap to read; the thread's CPU clock is a system call, which would
// weigh on what is measured). A loaded machine stretches these: take the least of several runs.
inline double CpuSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds spent inside a transport, so that the simulated network's own work can be left out.
class TimedTransport final : public Net::ITransport {
public:
    TimedTransport(std::unique_ptr<Net::ITransport> inner, double& seconds) : _inner(std::move(inner)), _seconds(seconds) {}
    bool Open(const Net::Endpoint& local, int maxIncoming) override { return _inner->Open(local, maxIncoming); }
    void Close() override { _inner->Close(); }
    bool IsOpen() const override { return _inner->IsOpen(); }
    Net::Endpoint LocalEndpoint() const override { return _inner->LocalEndpoint(); }
    Net::PeerHandle Connect(const Net::Endpoint& remote) override { return _inner->Connect(remote); }
    void Disconnect(Net::PeerHandle peer) override { _inner->Disconnect(peer); }
    void Send(Net::PeerHandle peer, std::span<const std::uint8_t> datagram) override {
        double t0 = CpuSeconds();
        _inner->Send(peer, datagram);
        _seconds += CpuSeconds() - t0;
    }
    void Flush() override {
        double t0 = CpuSeconds();
        _inner->Flush();
        _seconds += CpuSeconds() - t0;
    }
    void Poll(std::vector<Net::TransportEvent>& events) override {
        double t0 = CpuSeconds();
        _inner->Poll(events);
        _seconds += CpuSeconds() - t0;
    }
    const Net::TransportStats& Stats() const override { return _inner->Stats(); }
    std::string LastError() const override { return _inner->LastError(); }

private:
    std::unique_ptr<Net::ITransport> _inner;
    double& _seconds;
};

// The match player: the controller sends its counters every step, the owner takes them.
class BenchPlayer : public Net::EntityBehaviour<Marvane::IMatchPlayerState> {
public:
    void SimulateController() override {
        Marvane::IMatchPlayerCommandInput* input = Marvane::MatchPlayerCommand::Create();
        input->SetDeathCount(1);
        input->SetMaxDeathCount(3);
        Marvane::QueueInput(*entity(), input);
    }
    void ExecuteCommand(Marvane::NetObject* command, bool resetState) override {
        auto* c = static_cast<Marvane::MatchPlayerCommand*>(command);
        if (resetState || !c->IsFirstExecution()) return;
        c->Result().SetDeathCount(c->Input().DeathCount());
        c->Result().SetMaxDeathCount(c->Input().MaxDeathCount());
        if (entity()->IsOwner()) {
            state()->SetDeathCount(c->Result().DeathCount());
            state()->SetMaxDeathCount(c->Result().MaxDeathCount());
        }
    }
};

}  // namespace MatchBench
