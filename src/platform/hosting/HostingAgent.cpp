/*
 * Keeps the process's current hosting agent in one slot and derives a session name and an expected
 * player count from the agent it is handed. The slot starts with, and falls back to, a
 * NoHostingAgent, so callers need no null check.
 */
#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/hosting/NoHostingAgent.h"

namespace Hosting {

namespace {
std::shared_ptr<IHostingAgent>& Slot() {
    // Allocated once and not deleted, so the slot outlives other statics destroyed at exit.
    static auto* slot = new std::shared_ptr<IHostingAgent>(std::make_shared<NoHostingAgent>());
    return *slot;
}

// The hash of a fresh random 128-bit identifier: any int32; none when the secure source fails.
std::optional<std::int32_t> NewIdentifierHash() {
    std::uint32_t words[4];
    if (!Crypto::SecureRandom::Fill(std::span(reinterpret_cast<std::uint8_t*>(words), sizeof words))) return std::nullopt;
    return static_cast<std::int32_t>(words[0] ^ words[1] ^ words[2] ^ words[3]);
}
}  // namespace

IHostingAgent& CurrentHostingAgent() { return *Slot(); }

void SetCurrentHostingAgent(std::shared_ptr<IHostingAgent> agent) {
    Slot() = agent ? std::move(agent) : std::make_shared<NoHostingAgent>();
}

namespace HostingSession {

// A configuration without "sessionId" yields an empty name; the device name with a random hash
// serves an agent that has no configuration.
std::string SessionName(const IHostingAgent& agent) {
    if (const auto* config = agent.ConfigurationSettings()) {
        auto it = config->find("sessionId");
        return it != config->end() ? it->second : std::string();
    }
    const std::optional<std::int32_t> hash = NewIdentifierHash();
    if (!hash) {
        Engine::Debug::LogError("Hosting: no session name, the system's secure random source failed");
        return {};
    }
    return Engine::SystemInfo::DeviceName() + " " + std::to_string(*hash);
}

std::int32_t PlayersAwaiting(const IHostingAgent& agent) {
    // Unknown differs from nobody: an empty list gives 0.
    auto players = agent.InitialPlayers();
    if (!players) return UnknownPlayersAwaiting;
    return static_cast<std::int32_t>(players->size());
}

}  // namespace HostingSession

}  // namespace Hosting
