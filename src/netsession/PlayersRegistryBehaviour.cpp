/*
 * Creates the host's player entities, enters each arriving one into the match's registry and hands
 * out control of them. Init does the creating, on a running host only. EntityAttached then fills
 * the registry, and a client whose registry is full tells the host once that it is ready.
 * AssignControl seats the connected clients by connection number and, unless the host is
 * dedicated, gives the last place to the host's own player. It looks places up in the registry, so
 * the entities must have been entered before it runs.
 */
#include "netsession/PlayersRegistryBehaviour.h"

#include <string>

#include "app/ApplicationExtensions.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "match/GameplayManager.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/MatchPlayerState.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

// A behaviour bound to this runtime wins wherever it stands in the list. Failing that, the first
// one bound to no runtime is returned, or null when there is none. One bound to a different
// runtime is never returned, and a null runtime matches no binding.
PlayersRegistryBehaviour* PlayersRegistryBehaviour::ForRuntime(const INetworkRuntime* runtime) {
    PlayersRegistryBehaviour* unbound = nullptr;
    for (GlobalEventListener* listener : EnabledListeners()) {
        auto* registry = dynamic_cast<PlayersRegistryBehaviour*>(listener);
        if (registry == nullptr) continue;
        if (registry->_runtime != nullptr && registry->_runtime == runtime) return registry;
        if (registry->_runtime == nullptr && unbound == nullptr) unbound = registry;
    }
    return unbound;
}

void PlayersRegistryBehaviour::Awake() { _gameplayManager = OptionalService<GameplayManager>(); }

void PlayersRegistryBehaviour::Start() {
    // Second try for a manager that was not available at Awake.
    if (_gameplayManager == nullptr) _gameplayManager = OptionalService<GameplayManager>();
}

void PlayersRegistryBehaviour::UseRuntime(Net::NetworkRuntime* runtime) {
    _runtime = runtime;
    // Passing null only clears the pointer, after which Runtime() uses its own lookup again.
    if (runtime != nullptr) runtime->BindListener(*this);
}

PlayersRegistry* PlayersRegistryBehaviour::Registry() const {
    // The override wins even when a gameplay manager exists.
    if (_registryOverride != nullptr) return _registryOverride;
    return _gameplayManager != nullptr ? _gameplayManager->PlayersRegistry() : nullptr;
}

Net::NetworkRuntime& PlayersRegistryBehaviour::Runtime() const {
    // Goes from the most specific to the least: the bound runtime, then the current one if it is a
    // NetworkRuntime, then the main one.
    if (_runtime != nullptr) return *_runtime;
    if (auto* current = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime())) return *current;
    return Net::NetworkRuntime::Main();
}

void PlayersRegistryBehaviour::Init() {
    Net::NetworkRuntime& runtime = Runtime();
    // Returns before the flag is set, so a call on a client or a stopped runtime does not use up
    // the one initialisation.
    if (!runtime.IsRunning() || !runtime.IsServer()) return;
    if (_isInited) {
        Engine::Debug::LogError("<color=cyan>Player Entities already initialized!</color>");
        return;
    }
    Engine::Debug::Log("<color=cyan>Initializing Player Entities</color>");
    _isInited = true;
    CreatePlayerEntities();
}

void PlayersRegistryBehaviour::CreatePlayerEntities() {
    Engine::Debug::Log("<color=magenta>Creating " + std::to_string(PlayersRegistry::MaxPlayers) +
                       " Player Entities!</color>");
    Net::NetworkRuntime& runtime = Runtime();
    // Set before instantiating, so that code asking for the current runtime, as an unbound
    // Runtime() does, finds this one.
    runtime.MakeCurrent();
    for (int i = 0; i < PlayersRegistry::MaxPlayers; ++i) {
        Net::NetworkEntity* entity = runtime.Instantiate(playerTemplate);
        // A failed instantiation is skipped, not retried, and the remaining entities are still
        // created.
        if (entity == nullptr || entity->gameObject() == nullptr) continue;
        entity->gameObject()->transform()->SetParent(transform());
        entity->gameObject()->SetName("MatchPlayerEntity_" + std::to_string(i));
    }
}

bool PlayersRegistryBehaviour::IsDedicatedServer() const { return NetworkManager::IsMatchmakingServer(); }

IMatchPlayerState* PlayersRegistryBehaviour::GetState(Net::NetworkEntity& entity) {
    return entity.GetState<IMatchPlayerState>();
}

void PlayersRegistryBehaviour::EntityAttached(Net::NetworkEntity& entity) {
    // Entities without a match player state are none of the registry's business and do not trigger
    // the ready check.
    if (GetState(entity) == nullptr) return;
    Engine::GameObject* object = entity.gameObject();
    auto* player = object != nullptr ? object->GetComponent<MatchPlayerBehaviour>() : nullptr;
    if (player == nullptr) {
        Engine::Debug::LogError((object != nullptr ? object->name() : entity.ToString()) +
                                " is missing MatchPlayerBehaviour component!");
    } else if (PlayersRegistry* registry = Registry()) {
        registry->Add(player);
    }
    // Must follow Add, because the count it reads has to include this player. It also runs when
    // the player was not entered; the count has then simply not grown.
    SendReadyEvent();
}

void PlayersRegistryBehaviour::SendReadyEvent() {
    Net::NetworkRuntime& runtime = Runtime();
    if (!runtime.IsRunning() || !runtime.IsClient()) return;
    PlayersRegistry* registry = Registry();
    int count = registry != nullptr ? registry->Count() : 0;
    Engine::Debug::Log("<color=#5599aa>Player entities created: " + std::to_string(count) + "/" +
                       std::to_string(PlayersRegistry::MaxPlayers) + "</color>");
    // At 19 of 20 nothing is sent; the attach that brings the count to 20 sends the event. The
    // flag keeps it to one event even if a place empties and is filled again.
    if (count != PlayersRegistry::MaxPlayers || _readySent) return;
    Engine::Debug::Log("<color=#5599dd>Sending ready event!</color>");
    _readySent = true;
    runtime.MakeCurrent();
    ClientReadyEvent::Post(EventTargets::OnlyServer);
}

// Seats follow the host's connection numbers (2..21); a client that finds no place is dropped
// rather than left connected without an entity. A connection already on its way out (dropped at
// an earlier gate) is not seated.
void PlayersRegistryBehaviour::AssignControl(const SeatToken& seatToken) {
    Net::NetworkRuntime& runtime = Runtime();
    PlayersRegistry* registry = Registry();
    if (!runtime.IsRunning() || !runtime.IsServer() || registry == nullptr) {
        Engine::Debug::LogError("AssignControl needs a running host and a players registry");
        return;
    }
    runtime.MakeCurrent();
    auto connections = runtime.Connections();
    const auto& players = registry->Players();
    int count = static_cast<int>(players.size());
    Engine::Debug::Log("<color=#ff8888>AssignControl! connections = " + std::to_string(connections.size()) +
                       ", PlayerEntities.Count = " + std::to_string(count) + "</color>");
    bool dedicated = IsDedicatedServer();
    for (const auto& connection : connections) {
        if (!connection->IsConnected()) continue;
#ifndef MARVANE_DEV_TOOLS
        // Remote players of an in-app host come only from the developer's debug joins.
        if (!dedicated) {
            Engine::Debug::LogWarning("Connection " + std::to_string(connection->Id().Number) +
                                      " is not seated: this host plays alone");
            connection->Disconnect(DisconnectProtocolToken::Init(DisconnectReason::Unknown));
            continue;
        }
#endif
        // Connection 2 takes place 0 and connection 21 takes place 19. With 20 places, number 1
        // gives -1 and number 22 gives 20, both out of range. An empty place within the range
        // reads as null too and ends the same way.
        int index = static_cast<int>(connection->Id().Number) - 2;
        MatchPlayerBehaviour* player = index >= 0 && index < count ? players[static_cast<std::size_t>(index)].Get() : nullptr;
        if (player == nullptr) {
            Engine::Debug::LogError("Received Unexpected index = $" + std::to_string(index) +
                                    " when assigning control for MatchPlayerEntity. PlayerEntities.Count = " +
                                    std::to_string(count));
            connection->Disconnect(DisconnectProtocolToken::Init(DisconnectReason::MatchStarted));
            continue;
        }
        std::shared_ptr<ClientProtocolToken> token;
        // A given callback decides the token, and a null from it leaves the connection unseated
        // without disconnecting it here. With no callback the connect token is used; it becomes
        // null when it is of another type, and Initialize is still called with it.
        if (seatToken) {
            token = seatToken(*connection);
            if (token == nullptr) continue;
        } else {
            token = std::dynamic_pointer_cast<ClientProtocolToken>(connection->ConnectToken());
        }
        // Control is assigned only after Initialize has succeeded, so a player that turns the
        // token down gets no controller.
        if (!player->Initialize(token, connection.get())) continue;
        if (player->entity() != nullptr) player->entity()->AssignControl(*connection);
    }
    if (dedicated) return;

    Engine::Debug::Log("<color=orange>Server-Player Takes Control of The Last Player Entity</color>");
    // With a full registry this is place 19, the far end from where the connections start.
    MatchPlayerBehaviour* last = count > 0 ? players.back().Get() : nullptr;
    if (last == nullptr) {
        Engine::Debug::LogError("The host has no player entity to take");
        return;
    }
    // The host's player has no connection, so null is passed, and control is taken locally instead
    // of being assigned to a peer.
    last->Initialize(OwnPlayerToken(), nullptr);
    if (last->entity() != nullptr) last->entity()->TakeControl();
}

// Fills in for the host the kind of token a remote client brings with its connection. Without a
// current user only the build number and environment are set; a missing authentication context or
// continent leaves just that field at its default.
std::shared_ptr<ClientProtocolToken> PlayersRegistryBehaviour::OwnPlayerToken() {
    auto token = std::make_shared<ClientProtocolToken>();
    token->buildNumber = ApplicationExtensions::BuildNumber();
    token->environment = ApplicationExtensions::Environment;
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    if (user == nullptr) return token;
    if (user->AuthenticationContext) token->backendClientSessionTicket = user->AuthenticationContext->SessionTicket;
    token->backendId = user->backendPlayerId;
    if (const auto& continent = user->ProfileContainer().LeaderboardContinent())
        token->continentCode = static_cast<std::int32_t>(*continent);
    token->suit = static_cast<std::int32_t>(user->Customization().SelectedSettings.suit);
    return token;
}

}  // namespace Marvane
