#include "match/KartManager.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/UIObjects.h"
#include "backend/PlayerNameValidation.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/KartCameraManager.h"
#include "match/DeathControllerImmortal.h"
#include "match/DeathControllerTutorial.h"
#include "match/GameplayManager.h"
#include "match/KartCreator.h"
#include "netschema/WireEnums.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/KartInfoPanel.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

namespace {

constexpr const char* TutorialBotName = "Opponent";
// Health points the tutorial's opponent is left with.
constexpr int TutorialBotHealth = 15;
constexpr float TutorialBotStepDelay = 1.0f;

Net::NetworkRuntime* RunningRuntime() {
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    return runtime != nullptr && runtime->IsRunning() ? runtime : nullptr;
}

void PlaceAt(TarnwellKartPhysics::Kart& kart, Engine::Vector3 position) {
    kart.transform()->SetPosition(position);
    if (auto* body = kart.GetComponent<Engine::Rigidbody>()) body->SetPosition(position);
}

int PlayerIdOf(const TarnwellKartPhysics::Kart& kart) {
    return kart.PlayerData != nullptr ? kart.PlayerData->PlayerId : -1;
}

}  // namespace

KartManager::KartManager() {
    // Always raisable, as listeners expect.
    OnKartAdded.Subscribe([](Kart*) {});
    OnDispose.Subscribe([](KartManager&) {});
}

KartManager::~KartManager() = default;

void KartManager::Init() {
    _gameplay = OptionalService<GameplayManager>();
    _data = OptionalService<DataManager>();
    _matchmakingHelper = std::make_unique<Marvane::MatchmakingHelper>(_data);
    if (_gameplay) {
        // The gameplay service may outlive this one; the handler checks that it still exists.
        std::weak_ptr<int> alive = _alive;
        _gameplay->OnModeChanged.Subscribe([this, alive](Enumerators::GameplayMode mode) {
            if (!alive.expired()) ModeChangedHandler(mode);
        });
    }
}

void KartManager::Dispose() {
    if (Kart* mine = MyKart()) {
        mine->SetVehicleStatus(TarnwellKartPhysics::Vehicle::Status(mine->VehicleStatus.Invincible, false), 0);
        mine->SetVelocityFromNetwork(0);
    }
    _tutorialBotStep = Utilities::KillSequence(_tutorialBotStep);
    OnDispose.Raise(*this);
    _myKart.Reset();
    _karts.clear();
    _spawnPoints.clear();
    _topPlayer.Reset();
    RetireDeathController();
    if (_matchmakingHelper) _matchmakingHelper->ExpectedBots.clear();
}

void KartManager::RetireDeathController() {
    if (_deathController) {
        _deathController->Dispose();
        _retiredDeathControllers.push_back(std::move(_deathController));
    }
    std::erase_if(_retiredDeathControllers, [](const auto& retired) { return !retired->Running(); });
}

void KartManager::ModeChangedHandler(Enumerators::GameplayMode mode) {
    RetireDeathController();
    switch (mode) {
        case Enumerators::GameplayMode::Tutorial:
            _deathController = std::make_unique<DeathControllerTutorial>();
            break;
        case Enumerators::GameplayMode::Classic:
            _deathController = std::make_unique<DeathControllerClassic>();
            break;
        default:
            _deathController = std::make_unique<DeathControllerImmortal>();
            break;
    }
    Engine::Debug::Log("<color=green>ModeChangedHandler: DeathController re-initialized</color>");
}

// ---- Outside world ----------------------------------------------------------------------------

bool KartManager::IsDedicatedServer() const { return NetworkManager::IsMatchmakingServer(); }

int KartManager::ClientConnectionId() const {
    NetworkManager* network = NetworkManager::Instance();
    if (network != nullptr && network->Client() != nullptr) return network->Client()->ConnectionId();
    Engine::Debug::LogError("No client session to read the own connection id from");
    return 0;
}

PlayersRegistry* KartManager::PlayersRegistry() const {
    if (PlayersRegistryBehaviour* scene = PlayersRegistryBehaviour::ForRuntime(CurrentNetworkRuntime()))
        if (Marvane::PlayersRegistry* registry = scene->Registry()) return registry;
    return _gameplay != nullptr ? _gameplay->PlayersRegistry() : nullptr;
}

bool KartManager::IsServerOrSinglePlayer() const {
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    return runtime == nullptr || runtime->IsServer();
}

// The data service is looked up again when it came after this one.
::Model::User* KartManager::User() const {
    DataManager* data = _data != nullptr ? _data : OptionalService<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}

// ---- The round --------------------------------------------------------------------------------

void KartManager::StartRound() {
    UIObjects* ui = UIObjects::Instance();
    _uiContainer = ui != nullptr ? ui->uiContainer.Get() : nullptr;
    if (Engine::GameObject* container = _uiContainer.Get()) container->SetActive(false);
    KartSpawnPoints* points = KartSpawnPoints::Instance();
    _spawnPointsContainer = points != nullptr ? points->transform() : nullptr;
    _spawnPoints.clear();
    if (Engine::Transform* container = _spawnPointsContainer.Get())
        for (int i = 0; i < container->childCount(); ++i) _spawnPoints.push_back({container->GetChild(i), nullptr});
}

void KartManager::SpawnVehicles() {
    ::Model::User* user = User();
    const std::string name = user != nullptr ? PlayerNameValidation::ShownName(user->Name, user->backendPlayerId) : std::string();
    const bool spawnSelf = !IsDedicatedServer();
    if (spawnSelf) SpawnMyKart(name);
    const bool tutorial = _gameplay != nullptr && _gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial;
    if (IsServerOrSinglePlayer() && !tutorial) SpawnBots(spawnSelf);
}

void KartManager::SpawnMyKart(const std::string& name) {
    const bool tutorial = _gameplay != nullptr && _gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial;
    Marvane::PlayersRegistry* registry = PlayersRegistry();
    MatchPlayerBehaviour* me = registry != nullptr ? registry->MyPlayer() : nullptr;

    int index = IsServerOrSinglePlayer() ? static_cast<int>(_spawnPoints.size()) - 1 : ClientConnectionId() - 2;
    if (!tutorial && me != nullptr) index = me->Data().PlayerId;
    Engine::Debug::Log("<color=cyan>Spawning My Kart, spawnPointIndex = " + std::to_string(index) + "</color>");

    Enumerators::KartId kart = Enumerators::KartId::SportKart1;
    int skin = 0;
    if (tutorial && _gameplay->Settings().playerKart) {
        kart = _gameplay->Settings().playerKart->kartId;
        skin = _gameplay->Settings().playerKart->skinId;
    } else if (::Model::User* user = User()) {
        if (::Model::UserKartData* selected = user->KartsDataContainer().SelectedKart()) {
            kart = selected->id;
            skin = selected->skinData.CurrentKartSkin().id;
        }
    }
    const int playerId = me != nullptr ? me->Data().PlayerId : -1;
    _myKart = SpawnVehicle(kart, playerId, name, skin, index, true, false);
    if (auto* immortal = dynamic_cast<DeathControllerImmortal*>(_deathController.get())) immortal->UpdateMaxDeathCount(MyKart());
    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
        camera->RecalculateCameraOffset(true);
}

std::vector<NetworkPlayer> KartManager::GetBotsToSpawn(bool needSpawnMySelf) {
    std::string ids;
    std::size_t connections = 0;
    if (Net::NetworkRuntime* runtime = RunningRuntime()) {
        for (const auto& connection : runtime->Connections()) {
            ids += "| " + std::to_string(connection->Id().Number);
            ++connections;
        }
    }
    Engine::Debug::Log("<color=cyan>Spawning BOTS. networkPlayers = " + std::to_string(connections) + ", ids = " + ids +
                       ", additional = " + (needSpawnMySelf ? "1" : "0") + "</color>");

    std::vector<MatchmakingBotData> roster;
    if (_matchmakingHelper == nullptr || _matchmakingHelper->ExpectedBots.empty()) {
        Engine::Debug::LogWarning("<color=orange>MatchmakingHelper.ExpectedBots is null, creating random ones!</color>");
        if (_matchmakingHelper) roster = _matchmakingHelper->GetBotsData();
    } else {
        roster = _matchmakingHelper->Parse(_matchmakingHelper->ExpectedBots);
        Engine::Debug::LogWarning("<color=orange>Parsed ExpectedBots</color>: " + MatchmakingHelper::Convert(roster));
        Engine::Debug::LogWarning("<color=orange>ExpectedBots count = " + std::to_string(roster.size()) + "</color>");
    }

    std::vector<MatchPlayerBehaviour*> places;
    if (Marvane::PlayersRegistry* registry = PlayersRegistry()) {
        for (const auto& player : registry->Players()) {
            if (!player) continue;
            Net::NetworkEntity* entity = player->entity();
            if (entity != nullptr && entity->Controller() != nullptr) continue;
            places.push_back(player.Get());
        }
    }
    // The last free place is the in-app host's own.
    if (needSpawnMySelf && !places.empty()) places.pop_back();
    Engine::Debug::LogWarning("Bot players: " + std::to_string(places.size()));

    std::vector<NetworkPlayer> bots;
    // The roster's names first, so a fallback bot never takes the name of one spawned after it.
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < places.size() && i < roster.size(); ++i)
        if (!roster[i].name.id.empty()) taken.push_back(roster[i].name.text);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int playerId = places[i]->Data().PlayerId;
        NetworkPlayer bot;
        bot.connectionId = playerId + 1;
        bot.spawnPointIndex = playerId;
        if (i < roster.size() && !roster[i].name.id.empty()) {
            bot.currentKart = static_cast<Enumerators::KartId>(roster[i].kartId);
            bot.kartSkinId = roster[i].kartSkinId;
            bot.name = roster[i].name.text;
        } else {
            Engine::Debug::LogWarning("Bot " + std::to_string(i) + " spawn fallback");
            if (!DrawFallbackKart(bot.currentKart, bot.kartSkinId)) continue;
            bot.name = _matchmakingHelper ? _matchmakingHelper->GetRandomName(taken) : MatchmakingHelper::FALLBACK_NAME_TEXT;
            taken.push_back(bot.name);
        }
        bots.push_back(bot);
    }
    return bots;
}

void KartManager::SpawnBots(bool needSpawnMySelf) {
    Marvane::PlayersRegistry* registry = PlayersRegistry();
    for (const NetworkPlayer& bot : GetBotsToSpawn(needSpawnMySelf)) {
        MatchPlayerBehaviour* player = registry != nullptr ? registry->GetFreePlayer() : nullptr;
        if (player == nullptr) return;
        Kart* kart = SpawnVehicle(bot.currentKart, player->Data().PlayerId, bot.name, bot.kartSkinId, bot.spawnPointIndex,
                                  false, false);
        if (kart != nullptr) player->InitializeAsBot(kart);
    }
}

bool KartManager::DrawFallbackKart(Enumerators::KartId& kart, int& skin) const {
    // Only karts of the game and skins of that kart: a made-up id would leave every client
    // without the kart's look.
    const auto* data = KartCreator::GameData(_data);
    std::vector<const StaticDatas::Karts::KartStaticData*> karts;
    if (data != nullptr)
        for (const auto& record : data->KartsData().KartsCollection())
            if (record.availableInGame && !record.skins.empty()) karts.push_back(&record);
    if (karts.empty()) {
        Engine::Debug::LogError("No kart of the game to draw a bot's kart from");
        return false;
    }
    const auto* record = karts[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(karts.size())))];
    kart = record->id;
    skin = record->skins[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(record->skins.size())))].id;
    return true;
}

KartManager::Kart* KartManager::SpawnVehicle(Enumerators::KartId kartId, int playerId, const std::string& name, int skinId,
                                             int spawnPointIndex, bool isMyPlayer, bool switchingKart) {
    Engine::Debug::Log("<color=aqua>Spawning " + name + " at point: " + std::to_string(spawnPointIndex) + "</color>");
    if (_spawnPoints.empty()) {
        Engine::Debug::LogError("No spawn points in the scene; " + name + " is not spawned");
        return nullptr;
    }
    if (spawnPointIndex < 0 || spawnPointIndex >= static_cast<int>(_spawnPoints.size())) {
        Engine::Debug::LogWarning("spawnPointIndex = " + std::to_string(spawnPointIndex) + " is invalid for: " + name +
                                  ". Falling back to zero!");
        spawnPointIndex = 0;
    }
    VehicleSpawnPoint& point = _spawnPoints[static_cast<std::size_t>(spawnPointIndex)];
    if (!point.IsFree() && !switchingKart) {
        // The literal is split after "??" so the compiler does not read "??<" as a trigraph.
        Engine::Debug::LogWarning("<color=#03c2fc>" + name + " spawned at busy point: " +
                                  (point.point ? point.point->gameObject()->name() : std::string()) + " which contains " +
                                  point.spawnedVehicle->KartName() + ". Why??" "?</color>");
    }
    Kart* kart = KartFactory::CreateVehicle(kartId, playerId, name, skinId, point, isMyPlayer);
    if (kart == nullptr) {
        Engine::Debug::LogWarning("No kart " + std::to_string(static_cast<int>(kartId)) + " could be made for " + name +
                                  "; it is not spawned");
        return nullptr;
    }
    point.spawnedVehicle = kart;
    if (isMyPlayer) {
        kart->gameObject()->SetName("MY_KART_" + kart->gameObject()->name());
        if (TarnwellKartPhysics::HUDDialogContext* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->Initialize(kart);
        Marvane::PlayersRegistry* registry = PlayersRegistry();
        if (MatchPlayerBehaviour* me = registry != nullptr ? registry->MyPlayer() : nullptr) me->Bind(kart);
        _myKart = kart;
        OnMyKartSpawned.Raise(kart);
    }
    if (_deathController) _deathController->Register(kart);
    AddKart(kart);
    RemoveNulls();
    return kart;
}

KartManager::Kart* KartManager::SpawnTutorialBot() {
    Marvane::PlayersRegistry* registry = PlayersRegistry();
    MatchPlayerBehaviour* player = registry != nullptr ? registry->GetFreePlayer() : nullptr;
    if (player == nullptr) return nullptr;
    KartTypeModel model;
    if (_gameplay != nullptr && _gameplay->Settings().botKart) model = *_gameplay->Settings().botKart;
    Kart* kart = SpawnVehicle(model.kartId, player->Data().PlayerId, TutorialBotName, model.skinId, 0, false, false);
    if (kart == nullptr) return nullptr;
    player->InitializeAsBot(kart);
    kart->SetVehicleStatus(TarnwellKartPhysics::Vehicle::Status::GetDefault(), 0);
    player->Data().PlayerStatistics.maxDeathCount = 1;

    _tutorialBot = kart;
    _tutorialBotStep = Utilities::KillSequence(_tutorialBotStep);
    _tutorialBotStep = Utilities::DoActionDelayed(
        [this] {
            _tutorialBotStep = {};
            FinishTutorialBotSetUp();
        },
        TutorialBotStepDelay);
    return kart;
}

void KartManager::FinishTutorialBotSetUp() {
    _tutorialBotStep = Utilities::KillSequence(_tutorialBotStep);
    Kart* opponent = _tutorialBot.Get();
    _tutorialBot.Reset();
    if (opponent == nullptr || opponent->Health == nullptr) return;
    DamageParameters damage(opponent->Health->MaxValue() - TutorialBotHealth, DamageReason(DamageReasonId::OutOfZone));
    damage.IgnoreDamageReduction = true;
    opponent->Health->TakeDamage(damage);
    opponent->SetVehicleStatus(TarnwellKartPhysics::Vehicle::Status(true, false), 0);
}

void KartManager::Remove(Kart* kart) {
    if (kart == nullptr) return;
    if (_deathController) _deathController->UnRegister(kart);
    std::erase_if(_karts, [kart](const Engine::Ref<Kart>& entry) { return !entry || entry.Get() == kart; });
    Net::NetworkEntity* entity = kart->NetworkEntity;
    if (entity != nullptr && entity->IsAttached() && entity->IsOwner())
        entity->Destroy();
    else
        Engine::Object::Destroy(kart->gameObject());
}

void KartManager::SwitchMyKart(Enumerators::KartId id, const std::string& kartName) {
    Kart* old = MyKart();
    if (old == nullptr) return;
    const Engine::Vector3 position = old->transform()->position();
    const int killsInARow = old->Statistics.KillsInARow;
    const int playerId = PlayerIdOf(*old);
    Remove(old);
    _myKart.Reset();

    int skin = 0;
    if (::Model::User* user = User())
        if (::Model::UserKartData* owned = user->KartsDataContainer().Find(id)) skin = owned->skinData.CurrentKartSkin().id;
    Kart* kart = SpawnVehicle(id, playerId, kartName, skin, 0, true, true);
    if (kart == nullptr) return;
    PlaceAt(*kart, position);
    kart->Statistics.SetKillsInARow(killsInARow);
    OnMyKartSwitched.Raise(kart);
    if (auto* immortal = dynamic_cast<DeathControllerImmortal*>(_deathController.get())) immortal->UpdateMaxDeathCount(kart);
    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
        camera->RecalculateCameraOffset(true);
}

KartManager::Kart* KartManager::SwitchBotKart(Kart* bot) {
    if (bot == nullptr) return nullptr;
    MatchPlayerBehaviour* player = bot->Player;
    const int killsInARow = bot->Statistics.KillsInARow;
    const Engine::Vector3 position = bot->transform()->position();
    const std::string name = bot->KartName();
    const int playerId = PlayerIdOf(*bot);
    Enumerators::KartId id{};
    int skin = 0;
    const bool drawn = DrawFallbackKart(id, skin);
    Remove(bot);
    if (!drawn) return nullptr;
    Kart* kart = SpawnVehicle(id, playerId, name, skin, 0, false, true);
    if (kart == nullptr) return nullptr;
    PlaceAt(*kart, position);
    kart->Statistics.SetKillsInARow(killsInARow);
    // Through the kart entity, so that whoever waits for this kart's player (a spectator with
    // nobody to watch) hears of it on this peer as the others do.
    if (auto* network = kart->GetComponent<NetworkKartBehaviour>(); network != nullptr && player != nullptr)
        network->OnPlayerChanged(player);
    else if (player != nullptr)
        player->Bind(kart);
    return kart;
}

// ---- The list ---------------------------------------------------------------------------------

void KartManager::AddKart(Kart* kart) {
    if (kart == nullptr) return;
    _karts.emplace_back(kart);
    OnKartAdded.Raise(kart);
}

void KartManager::RemoveNulls() {
    std::erase_if(_karts, [](const Engine::Ref<Kart>& kart) { return !kart; });
}

void KartManager::RemoveNullsAnd(const Kart* leaving) {
    std::erase_if(_karts, [leaving](const Engine::Ref<Kart>& kart) { return !kart || kart.Get() == leaving; });
}

// ---- Spawn points -----------------------------------------------------------------------------

const VehicleSpawnPoint* KartManager::GetSpawnPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(_spawnPoints.size())) return nullptr;
    return &_spawnPoints[static_cast<std::size_t>(index)];
}

Engine::Vector3 KartManager::GetFreeSpawnPoint() const {
    for (const VehicleSpawnPoint& point : _spawnPoints)
        if (point.IsFree() && point.point) return point.point->position();
    return GetRandomSpawnPoint();
}

Engine::Vector3 KartManager::GetRandomSpawnPoint() const {
    if (_spawnPoints.empty()) return {};
    const auto& point = _spawnPoints[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(_spawnPoints.size())))];
    return point.point ? point.point->position() : Engine::Vector3{};
}

// ---- Top place --------------------------------------------------------------------------------

void KartManager::HighlightTopPlayer() {
    if (IsDedicatedServer()) return;
    MatchPlayerBehaviour* leader = nullptr;
    int best = TOP_ICON_THRESHOLD;
    for (const auto& kart : _karts) {
        if (!kart || kart->Player == nullptr) continue;
        const int points = kart->Player->Data().PlayerStatistics.victoryPoints;
        if (points > best) {
            best = points;
            leader = kart->Player;
        }
    }
    _topPlayer = leader;
    for (const auto& kart : _karts)
        if (kart && kart->Player != nullptr && kart.Get() != MyKart())
            if (KartInfoPanel* panel = KartInfoPanel::Of(kart.Get())) panel->ShowTopPlaceIcon(kart->Player == leader);
}

StaticDatas::Karts::KartVehicleStats KartManager::GetCurrentVehicleStats() const {
    ::Model::User* user = User();
    ::Model::UserKartData* selected = user != nullptr ? user->KartsDataContainer().SelectedKart() : nullptr;
    const auto* data = KartCreator::GameData(_data);
    const auto* record = selected != nullptr && data != nullptr ? data->KartsData().Get(selected->id) : nullptr;
    return record != nullptr ? record->vehicleStats : StaticDatas::Karts::KartVehicleStats{};
}

#ifdef MARVANE_DEV_TOOLS
TarnwellKartPhysics::TestKartStats KartManager::GetDefaultVehicleStats() const {
    const StaticDatas::Karts::KartVehicleStats stats = GetCurrentVehicleStats();
    TarnwellKartPhysics::TestKartStats test;
    test.stats = {stats.speed, stats.durability, stats.maneuverability, stats.offroad, stats.acceleration, stats.damage};
    test.baseMaxSpeed = 150;
    test.steer = 1.7f;
    test.maxSteer = 2.0f;
    return test;
}
#endif

}  // namespace Marvane
