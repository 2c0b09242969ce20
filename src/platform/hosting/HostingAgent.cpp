#include <random>

#include "platform/engine/Application.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/hosting/NoHostingAgent.h"

namespace Hosting {

namespace {
std::shared_ptr<IHostingAgent>& Slot() {
    static auto* slot = new std::shared_ptr<IHostingAgent>(std::make_shared<NoHostingAgent>());
    return *slot;
}

// The hash of a fresh random 128-bit identifier: any int32.
std::int32_t NewIdentifierHash() {
    static std::random_device device;
    std::uint64_t high = (static_cast<std::uint64_t>(device()) << 32) | device();
    std::uint64_t low = (static_cast<std::uint64_t>(device()) << 32) | device();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(high ^ (high >> 32) ^ low ^ (low >> 32)));
}
}  // namespace

IHostingAgent& CurrentHostingAgent() { return *Slot(); }

void SetCurrentHostingAgent(std::shared_ptr<IHostingAgent> agent) {
    Slot() = agent ? std::move(agent) : std::make_shared<NoHostingAgent>();
}

namespace HostingSession {

std::string SessionName(const IHostingAgent& agent) {
    if (const auto* config = agent.ConfigurationSettings()) {
        auto it = config->find("sessionId");
        return it != config->end() ? it->second : std::string();
    }
    return Engine::SystemInfo::DeviceName() + " " + std::to_string(NewIdentifierHash());
}

std::int32_t PlayersAwaiting(const IHostingAgent& agent) {
    auto players = agent.InitialPlayers();
    if (!players) return UnknownPlayersAwaiting;
    return static_cast<std::int32_t>(players->size());
}

}  // namespace HostingSession

}  // namespace Hosting
