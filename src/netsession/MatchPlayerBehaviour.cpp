/*
 * Keeps one participant's record, replicated state and commands in step between host and clients.
 * On the controlling peer SimulateController queues flags and death counts as a command;
 * ExecuteCommand copies them into the result, and on the owner ApplyCommandToState corrects a
 * remote client's claims before they reach the state. SimulateOwner pushes points and kills from
 * the record into the state, and the callbacks set up in Attached bring state changes back into
 * the record. Seating has to come before AdoptVerifiedToken and before control is given. Update
 * stands apart from this and judges the round trip of the link.
 */
#include "netsession/MatchPlayerBehaviour.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/ApplicationExtensions.h"
#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/DebugSettings.h"
#include "app/MissingParts.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/KartStateGuard.h"
#include "match/Leaderboards.h"
#include "match/MatchRewardsController.h"
#include "netschema/ClientLeaveEvent.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/PlayerKartChanged.h"
#include "netschema/PlayerStaticValuesInitialized.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "progression/QuestManager.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

namespace {
// A burst of player changes costs the ranking one refresh: the ranking folds the requests. Once
// the round is over the ranking stays as the finish froze it (a client's holds the host's).
void ScheduleLeaderboardsUpdate(GameplayManager* gameplay) {
    // A null manager or a missing ranking is accepted, so callers pass _gameplayManager unchecked.
    if (gameplay == nullptr || !gameplay->RoundStarted() || gameplay->Leaderboards() == nullptr) return;
    gameplay->Leaderboards()->ScheduleUpdate(0.2f);
}

// Null when there is no runtime, when it is of another type or when it has stopped, so one null
// check covers all three.
Net::NetworkRuntime* RunningRuntime() {
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    return runtime != nullptr && runtime->IsRunning() ? runtime : nullptr;
}

bool RunningAsHost() {
    Net::NetworkRuntime* runtime = RunningRuntime();
    return runtime != nullptr && runtime->IsServer();
}

// Without an app model or debug settings the check counts as on, so a mismatched client is refused
// rather than let in by default.
bool EnforceVersion() {
    auto* root = Marvane::Model::AppModel::InstanceIfAny();
    return root == nullptr || root->DebugSettings() == nullptr || root->DebugSettings()->EnforceVersion;
}

::Model::User* LocalUser() {
    auto* data = OptionalService<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}
}  // namespace

// ---- PingWatchdog -------------------------------------------------------------------------------

bool PingWatchdog::Evaluate(float roundTrip, double lastSampleTime, float scaledDelta, float unscaledDelta) {
    // The call that brings the cooldown to zero or below still returns false. Returning here also
    // leaves _previousSampleTime untouched, so the first judged call compares against -2.0 and
    // takes any sample time from 0 up as new.
    if (_disconnectCooldown > 0.0f) {
        _disconnectCooldown -= scaledDelta;
        return false;
    }
    bool drop = false;
    // A round trip that merely holds still is healthy; a link that stopped producing samples is not.
    bool noNewSample = lastSampleTime < 0.0 || lastSampleTime == _previousSampleTime;
    // A frame between two samples counts as bad even on a fast link, but the next sample clears
    // the sum. Example: with a round trip of 0.6 and frames of 0.25 s, 20 frames reach exactly 5.0
    // and do not drop; the 21st gives 5.25 and does. A round trip of exactly 0.5 is not bad by
    // itself.
    if (roundTrip > PING_THRESHOLD || noNewSample) {
        _pingTimeout += unscaledDelta;
        drop = _pingTimeout > PING_THRESHOLD_TIMEOUT;
    } else {
        _pingTimeout = 0.0f;
    }
    _previousSampleTime = lastSampleTime;
    return drop;
}

// ---- MatchPlayerBehaviour -----------------------------------------------------------------------

MatchPlayerBehaviour::MatchPlayerBehaviour() = default;
MatchPlayerBehaviour::~MatchPlayerBehaviour() = default;

MatchPlayerBehaviour::Kart* MatchPlayerBehaviour::CurrentKart() const { return _kart.Get(); }

PlayersRegistry* MatchPlayerBehaviour::Registry() const { return _registry; }

bool MatchPlayerBehaviour::IsMyPlayer() const { return _registry != nullptr && _registry->MyPlayer() == this; }

std::string MatchPlayerBehaviour::Describe() const {
    return "player " + std::to_string(_data->PlayerId) + (_data->Name.empty() ? "" : " (" + _data->Name + ")");
}

void MatchPlayerBehaviour::Attached() {
    if (PlayersRegistryBehaviour* scene = PlayersRegistryBehaviour::ForRuntime(CurrentNetworkRuntime()))
        _registry = scene->Registry();
    _gameplayManager = OptionalService<GameplayManager>();
    // The gameplay manager's registry is only a fallback, for when the current runtime yields
    // none.
    if (_registry == nullptr && _gameplayManager != nullptr) _registry = _gameplayManager->PlayersRegistry();
    _kartManager = OptionalService<KartManager>();
    RegisterStateCallbacks();
    IMatchPlayerState* s = state();
    if (s == nullptr) return;
    // The host numbers the places in the order they attach; the registry enters this one right
    // after, at that number.
    if (entity()->IsOwner()) s->SetPlayerId(_registry != nullptr ? _registry->Count() : 0);
    // Copied directly, so the record has its id on return from here whether or not the PlayerId
    // callback has run.
    _data->PlayerId = s->PlayerId();
}

// The callbacks were added with this as their owner key, which is what lets one call remove them
// together.
void MatchPlayerBehaviour::Detached() {
    if (IMatchPlayerState* s = state()) s->RemoveAllCallbacks(this);
}

void MatchPlayerBehaviour::RegisterStateCallbacks() {
    IMatchPlayerState* s = state();
    if (s == nullptr) return;
    // _alive is a member and expires with this object, so a callback that outlives it returns
    // before touching this.
    std::weak_ptr<int> alive = _alive;
    // Handlers bound here may dereference state() without a check, because the wrapper tests it
    // just before the call.
    auto on = [&](const char* property, void (MatchPlayerBehaviour::*handler)()) {
        s->AddCallback(
            property,
            [this, alive, handler] {
                if (!alive.expired() && state() != nullptr) (this->*handler)();
            },
            this);
    };
    // Same guard for values that are only mirrored; the state is handed to the function, so it
    // needs no lookup of its own.
    auto set = [&](const char* property, auto apply) {
        s->AddCallback(
            property,
            [this, alive, apply] {
                if (!alive.expired() && state() != nullptr) apply(*this, *state());
            },
            this);
    };
    set("PlayerId", [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b._data->PlayerId = st.PlayerId(); });
    // Points and the defeated flag have effects beyond the copy, so they go through named
    // handlers.
    on("VictoryPoints", &MatchPlayerBehaviour::OnVictoryPointsChanged);
    set("DiedDuringObjective",
        [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b._data->PlayerStatistics.diedDuringObjective = st.DiedDuringObjective(); });
    set("DeathCount", [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b._data->PlayerStatistics.deathCount = st.DeathCount(); });
    set("MaxDeathCount",
        [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b._data->PlayerStatistics.maxDeathCount = st.MaxDeathCount(); });
    on("IsDefeated", &MatchPlayerBehaviour::OnIsDefeatedChanged);
    set("TotalKills", [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b._data->PlayerStatistics.totalKills = st.TotalKills(); });
    set("KillsInRow", [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b._data->PlayerStatistics.killsInRow = st.KillsInRow(); });
    set("IsSpectator", [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b.IsSpectator = st.IsSpectator(); });
    set("IsBot", [](MatchPlayerBehaviour& b, IMatchPlayerState& st) { b.IsBot = st.IsBot(); });
}

void MatchPlayerBehaviour::OnVictoryPointsChanged() {
    _data->PlayerStatistics.victoryPoints = state()->VictoryPoints();
    // The classic ranking refreshes on health changes instead.
    if (_gameplayManager != nullptr && _gameplayManager->GameplayMode() != Enumerators::GameplayMode::Classic)
        ScheduleLeaderboardsUpdate(_gameplayManager);
    // Sits outside the mode check, so the highlight is refreshed in Classic too.
    if (_kartManager != nullptr) _kartManager->HighlightTopPlayer();
}

// The record changes before either event is raised, so a listener that reads it sees the outcome
// of this change. Only the owner goes on to the ranking and the reward; peers that merely mirror
// the state stop after the events.
void MatchPlayerBehaviour::OnIsDefeatedChanged() {
    bool defeated = state()->IsDefeated();
    if (defeated)
        _data->PlayerStatistics.Defeat(false);
    else
        _data->PlayerStatistics.isDefeated = false;
    OnIsDefeatedUpdated.Raise(defeated);
    OnPlayerDefeatedUpdated.Raise(*this);
    if (defeated && entity() != nullptr && entity()->IsOwner()) {
        ScheduleLeaderboardsUpdate(_gameplayManager);
        if (auto* rewards = MatchRewardsController::For(_gameplayManager)) rewards->RewardDefeated(*this);
    }
}

// ---- Seating ------------------------------------------------------------------------------------

bool MatchPlayerBehaviour::Initialize(const std::shared_ptr<ClientProtocolToken>& token, Net::Connection* connection) {
    // A null token skips the version check and still seats the player, leaving the record's token
    // fields as they were. A mismatch without a connection is only logged and seating goes on,
    // since there is nobody to drop.
    if (token != nullptr && EnforceVersion() &&
        (token->buildNumber != ApplicationExtensions::BuildNumber() || token->environment != ApplicationExtensions::Environment)) {
        Engine::Debug::LogWarning(token->name + " client version mismatch (" + std::to_string(token->buildNumber) + " " +
                                  token->environment + ")");
        if (connection != nullptr) {
            // The place stays free, so the bot spawning fills it.
            connection->Disconnect(DisconnectProtocolToken::Init(DisconnectReason::VersionMismatch));
            return false;
        }
    }
    _token = token;
    _isInitialized = true;
    // ControlGained reads this to tell the host's own seat from a client's place, so it must be
    // set before control of the entity is taken.
    _seatedLocally = connection == nullptr;
    if (token != nullptr) {
        _data->BackendId = token->backendId;
        _data->BackendClientSessionTicket = token->backendClientSessionTicket;
        _data->ContinentCode = token->continentCode;
        _data->SelectedCustomization.suit = static_cast<Enumerators::DriverSuit>(token->suit);
    }
    SendStaticValues();
    return true;
}

// Ignored for a place that was not seated. The suit is not taken again, so the one chosen at
// seating stays; the peers are then sent the updated values.
void MatchPlayerBehaviour::AdoptVerifiedToken(const std::shared_ptr<ClientProtocolToken>& token) {
    if (token == nullptr || !_isInitialized) return;
    _token = token;
    _data->BackendId = token->backendId;
    _data->BackendClientSessionTicket = token->backendClientSessionTicket;
    _data->ContinentCode = token->continentCode;
    SendStaticValues();
}

void MatchPlayerBehaviour::Initialize(const std::string& name, Kart* kart, int victoryPoints) {
    _isInitialized = true;
    // Bind overwrites the record's name with the kart's, so it has to run before the name argument
    // is stored, or that name would be lost.
    Bind(kart);
    _data->IsMyPlayer = IsMyPlayer();
    _data->Name = name;
    _data->PlayerStatistics.victoryPoints = victoryPoints;
    _data->PlayerStatistics.maxDeathCount = MAX_RESPAWNS;
    // Bots are left out because the local user's suit is not theirs; InitializeAsBot picks one
    // after this returns.
    if (!IsBot) {
        if (::Model::User* user = LocalUser()) _data->SelectedCustomization.suit = user->Customization().SelectedSettings.suit;
    }
}

void MatchPlayerBehaviour::InitializeAsBot(Kart* botKart) {
    // Must be set before Initialize, which would otherwise give the bot the local user's suit, and
    // before TakeControl, because ControlGained makes a non-bot place the registry's own player.
    IsBot = true;
    Initialize(botKart != nullptr ? botKart->KartName() : std::string(), botKart, 0);
    auto suits = Enumerators::EnumValues<Enumerators::DriverSuit>();
    _data->SelectedCustomization.suit = suits[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(suits.size())))].value;
    if (entity() != nullptr && entity()->IsOwner()) {
        entity()->TakeControl();
        // Sent last, once name and suit are settled, because the message carries both.
        SendStaticValues();
    }
}

// Fills the record only: _isInitialized stays as it was and no kart is bound.
void MatchPlayerBehaviour::Initialize(const PlayerStaticValuesInitialized& values) {
    _data->Name = values.Name();
    _data->BackendId = values.BackendId();
    _data->SelectedCustomization.suit = static_cast<Enumerators::DriverSuit>(values.DriverSuit());
    ScheduleLeaderboardsUpdate(_gameplayManager);
}

// Links kart and participant in both directions. Only the new kart's earlier subscription by this
// owner is removed, so binding the same kart twice leaves one handler, while a previously bound
// kart keeps its own and still retires its statistics when it is destroyed.
void MatchPlayerBehaviour::Bind(Kart* kart) {
    _kart = kart;
    if (kart == nullptr) return;
    kart->Player = this;
    kart->PlayerData = _data.get();
    _data->Name = kart->KartName();
    _data->AddKartStatistics(&kart->Statistics);
    // The kart owns its statistics and may go after this entity (the match scene unloads): the
    // record, which the registry keeps past the match, takes a copy of them as the kart goes.
    kart->OnDestroyed.UnsubscribeOwner(this);
    // The handler captures the record weakly and not this, so it can run after the behaviour is
    // gone and does not itself keep the record alive.
    std::weak_ptr<MatchPlayerData> record = _data;
    kart->OnDestroyed.Subscribe(
        [record](Kart* gone) {
            if (auto data = record.lock()) data->RetireKartStatistics(&gone->Statistics);
        },
        this);
    // Only the owner on a running host announces the kart; the same check guarantees that
    // RunningRuntime() is not null in the loop. The kart's entity is found by its shared game
    // object, and if none matches nothing is sent.
    if (entity() == nullptr || !entity()->IsOwner() || !RunningAsHost()) return;
    for (Net::NetworkEntity* other : RunningRuntime()->Entities()) {
        if (other->gameObject() == kart->gameObject()) {
            PlayerKartChanged::Post(EventTargets::Others, other->NetworkId(), _data->PlayerId);
            return;
        }
    }
}

// Replaces the pointer alone. Unlike Bind it leaves the record's name and statistics and the
// kart's back links untouched and sends nothing. A null entity, or one without a Kart, clears the
// kart.
void MatchPlayerBehaviour::ChangeKart(Net::NetworkEntity* kartEntity) {
    Engine::GameObject* object = kartEntity != nullptr ? kartEntity->gameObject() : nullptr;
    _kart = object != nullptr ? object->GetComponent<Kart>() : nullptr;
}

// Does nothing off the host, so callers need not check. The continent comes from the token rather
// than the record and is therefore 0 for a bot seated without one.
void MatchPlayerBehaviour::SendStaticValues() {
    if (!RunningAsHost()) return;
    PlayerStaticValuesInitialized::Post(EventTargets::Others, _data->PlayerId, _data->Name, _data->BackendId, 0,
                                        static_cast<int>(_data->SelectedCustomization.suit), 0,
                                        _token != nullptr ? _token->continentCode : 0);
}

// The check comes before SetAsLeft, so with no running runtime the record is not marked as left
// either.
void MatchPlayerBehaviour::Leave() {
    if (RunningRuntime() == nullptr) {
        Engine::Debug::LogError("The match runtime has stopped: ClientLeaveEvent of " + Describe() + " was not sent");
        return;
    }
    DisconnectPlayerData left = _data->PlayerStatistics.SetAsLeft();
    ClientLeaveEvent::Post(EventTargets::Others, _data->PlayerId, left.totalKills, left.leftTime);
}

// On the owner, SimulateOwner writes the record's count over a state that differs, so a value set
// here lasts only once the TotalKills callback has copied it into the record.
void MatchPlayerBehaviour::SetTotalKills(int kills) {
    if (IMatchPlayerState* s = state()) s->SetTotalKills(kills);
}

// ---- Steps and commands -------------------------------------------------------------------------

void MatchPlayerBehaviour::ControlGained() {
    if (IsBot) return;
    // On the host only its own seat becomes its player; a human place it takes back (a dropped
    // client's) waits for the bot takeover instead.
    if (entity() != nullptr && entity()->IsOwner() && !_seatedLocally) return;
    if (_registry != nullptr) _registry->InitializeMyPlayer(this);
    ScheduleLeaderboardsUpdate(_gameplayManager);
}

// A human's kart is looked up afresh on each call, so it follows kart changes; a bot keeps the one
// it was bound to.
void MatchPlayerBehaviour::SimulateController() {
    if (!IsBot && _kartManager != nullptr) _kart = _kartManager->MyKart();
    IMatchPlayerState* s = state();
    if (s == nullptr || entity() == nullptr) return;
    const PlayerStatistics& statistics = _data->PlayerStatistics;
    // Points travel from state to record here, ahead of the queue check, so they stay current even
    // when no command can be queued.
    _data->PlayerStatistics.victoryPoints = s->VictoryPoints();
    // Leaves before a command is created that the full queue could not take. The counters stay in
    // the record, so the next command carries them.
    if (entity()->InputQueueFull()) return;
    IMatchPlayerCommandInput* input = MatchPlayerCommand::Create();
    input->SetDeathCount(statistics.deathCount);
    input->SetMaxDeathCount(statistics.maxDeathCount);
    input->SetIsDefeated(statistics.isDefeated);
    input->SetDiedDuringObjective(statistics.diedDuringObjective);
    input->SetIsSpectator(IsSpectator);
    input->SetIsBot(IsBot);
    QueueInput(*entity(), input);
}

// Acts on the first execution only; replays and state resets change nothing. The input is copied
// to the result on whichever peer runs this, but only the owner goes on to write the state.
void MatchPlayerBehaviour::ExecuteCommand(NetObject* command, bool resetState) {
    auto* c = dynamic_cast<MatchPlayerCommand*>(command);
    if (c == nullptr || resetState || !c->IsFirstExecution()) return;
    IMatchPlayerCommandInput& in = c->Input();
    IMatchPlayerCommandResult& out = c->Result();
    out.SetDiedDuringObjective(in.DiedDuringObjective());
    out.SetDeathCount(in.DeathCount());
    out.SetMaxDeathCount(in.MaxDeathCount());
    out.SetIsDefeated(in.IsDefeated());
    out.SetIsSpectator(in.IsSpectator());
    out.SetIsBot(in.IsBot());
    if (entity() == nullptr || !entity()->IsOwner()) return;
    // out refers to this same result, so the corrections made here are what the writes below
    // store. Without a remote controller the owner issued the command itself and its values are
    // taken as they are.
    if (entity()->Controller() != nullptr) ApplyCommandToState(*c);
    IMatchPlayerState* s = state();
    if (s == nullptr) return;
    s->SetDiedDuringObjective(out.DiedDuringObjective());
    s->SetDeathCount(out.DeathCount());
    s->SetMaxDeathCount(out.MaxDeathCount());
    s->SetIsDefeated(out.IsDefeated());
    s->SetIsSpectator(out.IsSpectator());
    s->SetIsBot(out.IsBot());
}

// A client's command carries what its own match rules saw, but the host's state is what rewards,
// statistics and the other peers rely on: a client may not make itself a bot, come back from
// defeat, take deaths back or claim lives the match does not give.
void MatchPlayerBehaviour::ApplyCommandToState(MatchPlayerCommand& command) {
    // The order of the checks matters: the lives are brought into range before the last check
    // compares deaths with them. Each check fixes the result and lets the rest of the command
    // through.
    IMatchPlayerState* s = state();
    if (s == nullptr) return;
    IMatchPlayerCommandResult& out = command.Result();
    if (out.IsBot() != s->IsBot()) {
        NoteViolation(ClaimedBot, "changed its bot flag");
        out.SetIsBot(s->IsBot());
    }
    // Through a client's command the flag can only go from false to true.
    if (s->IsDefeated() && !out.IsDefeated()) {
        NoteViolation(UndefeatedItself, "cleared its defeat");
        out.SetIsDefeated(true);
    }
    // Example: with 2 deaths in the state, a claim of 1 is put back to 2, while a claim of 3
    // passes this check.
    if (out.DeathCount() < s->DeathCount()) {
        NoteViolation(LoweredDeathCount, "lowered its death count from " + std::to_string(s->DeathCount()) + " to " +
                                             std::to_string(out.DeathCount()));
        out.SetDeathCount(s->DeathCount());
    }
    // Example: a claim of 0 lives becomes 1, and a claim of 9 becomes 3.
    if (out.MaxDeathCount() < 1 || out.MaxDeathCount() > MAX_RESPAWNS) {
        NoteViolation(LivesOutOfRange, "claimed " + std::to_string(out.MaxDeathCount()) + " lives");
        out.SetMaxDeathCount(std::clamp(out.MaxDeathCount(), 1, MAX_RESPAWNS));
    }
    // The owner counts its own deaths, so one that never counts would never be defeated: the
    // deaths the host saw of its karts, once the client's own count of them has had time to
    // come, are the least it may claim.
    Net::Connection* controller = entity() != nullptr ? entity()->Controller() : nullptr;
    const KartStateGuard* guard = controller != nullptr ? KartStateGuard::Find(RunningRuntime()) : nullptr;
    // Without a controller or a guard this stays 0, and the forced defeat below cannot apply.
    const int seen = guard != nullptr ? guard->DeathsSettled(controller->Id()) : 0;
    if (out.DeathCount() < seen) {
        NoteViolation(FewerDeathsThanSeen, "claimed " + std::to_string(out.DeathCount()) + " deaths where the host saw " +
                                               std::to_string(seen));
        out.SetDeathCount(seen);
    }
    // Example: a client claiming 9 lives was cut to 3 above; once the host has seen 3 deaths it is
    // marked defeated whatever it says. With 2 deaths seen it may stay in.
    if (seen > 0 && seen >= out.MaxDeathCount() && !out.IsDefeated()) {
        NoteViolation(UndefeatedWithoutLives, "stayed in after " + std::to_string(seen) + " deaths of " +
                                                  std::to_string(out.MaxDeathCount()) + " lives");
        out.SetIsDefeated(true);
    }
}

void MatchPlayerBehaviour::NoteViolation(Violation kind, const std::string& what) {
    // Each kind has its own bit: after ClaimedBot (1) and LivesOutOfRange (8) the mask is 9, and
    // LoweredDeathCount (4) would still be logged. Only the log line is held back; the callers
    // correct the value each time. The mask is not cleared when another connection takes control.
    if ((_violationsLogged & kind) != 0) return;
    _violationsLogged |= kind;
    Net::Connection* controller = entity() != nullptr ? entity()->Controller() : nullptr;
    Engine::Debug::LogWarning("The client of " + Describe() + " (connection " +
                              (controller != nullptr ? std::to_string(controller->Id().Number) : std::string("?")) + ") " +
                              what + "; the host keeps its own value");
}

void MatchPlayerBehaviour::SimulateOwner() {
    IMatchPlayerState* s = state();
    if (s == nullptr) return;
    const PlayerStatistics& statistics = _data->PlayerStatistics;
    // The gain has to be worked out before the state is written, since afterwards the difference
    // is 0. Example: record 7 and state 5 give 2 of progress and then a state of 7; record 4 and
    // state 7 only write 4.
    if (s->VictoryPoints() != statistics.victoryPoints) {
        // Only a gain counts; a drop in points does not take trophies back.
        if (statistics.victoryPoints > s->VictoryPoints())
            QuestManager::AddTrophiesProgress(this, statistics.victoryPoints - s->VictoryPoints());
        s->SetVictoryPoints(statistics.victoryPoints);
    }
    // Written only on a difference, so unchanged counters cause no state writes.
    if (s->TotalKills() != statistics.totalKills) s->SetTotalKills(statistics.totalKills);
    if (s->KillsInRow() != statistics.killsInRow) s->SetKillsInRow(statistics.killsInRow);
}

// ---- Connection watch ---------------------------------------------------------------------------

void MatchPlayerBehaviour::Update() { WatchConnection(); }

// Has two separate jobs: where the entity is remote it rates the link to the host, and on the
// other side it runs the watchdog over the controlling connection. Neither applies before the
// entity is attached.
void MatchPlayerBehaviour::WatchConnection() {
    Net::NetworkEntity* e = entity();
    if (e == nullptr || !e->IsAttached()) return;
    Net::Connection* controller = e->Controller();
    _isControlled = controller != nullptr;
    _isRemote = e->IsRemote();
    if (_isRemote) {
        Net::Connection* host = e->Source();
        if (host == nullptr) return;
        _ping = host->RoundTripTime();
        // Exactly 0.2 is already poor, whereas the watchdog's limit has to be exceeded. The event
        // is raised on a flip only, not on each frame.
        bool poor = _ping >= POOR_PING_THRESHOLD;
        if (poor != _isPoorConnection) {
            _isPoorConnection = poor;
            OnPoorConnectionChanged.Raise(poor);
        }
        return;
    }
    // A defeated player is no longer judged, and without a controlling connection there is nothing
    // to measure; _ping then keeps its last value.
    if (_data->PlayerStatistics.isDefeated || controller == nullptr) return;
    // Another connection number means a new controller, which starts with its own grace time and
    // may be dropped in its turn.
    if (controller->Id().Number != _watchedConnection) {
        _watchedConnection = controller->Id().Number;
        _watchdogFired = false;
        _watchdog.Reset();
    }
    // The dropped connection may still be the controller for some frames; without this the bad
    // time, still above the limit, would drop it again.
    if (_watchdogFired) return;
    _ping = controller->RoundTripTime();
    if (_watchdog.Evaluate(_ping, controller->LastRoundTripSampleTime(), Engine::Time::DeltaTime(),
                           Engine::Time::UnscaledDeltaTime())) {
        ForceDisconnect(*controller);
    }
}

void MatchPlayerBehaviour::ForceDisconnect(Net::Connection& connection) {
    // Once per controlling connection: its loss is reported later, and the drop must not repeat.
    _watchdogFired = true;
    std::ostringstream timeout;
    timeout << _watchdog.PingTimeout();
    Engine::Debug::LogError("Force disconnect: " + std::to_string(connection.Id().Number) +
                            ", pingTimeout = " + timeout.str());
    // The server may call back after this behaviour is destroyed, so Leave runs only while _alive
    // still exists.
    std::weak_ptr<int> alive = _alive;
    NetworkManager* network = NetworkManager::Instance();
    if (ServerNetworkManager* server = network != nullptr ? network->Server() : nullptr)
        server->DisconnectByHighPing(&connection, [this, alive] {
            if (!alive.expired()) Leave();
        });
    // Taken back even when no server was found to do the disconnect. ControlGained returns early
    // for a place that was not seated locally, so a client's place does not turn into the host's
    // own player.
    if (!IsBot && entity() != nullptr && entity()->IsOwner()) entity()->TakeControl();
}

}  // namespace Marvane
