/*
 * Ranks a match's players, keeps the state of the row panel without needing a scene, and mirrors
 * it into row views where there are any. Init builds the slots before the first ranking; from then
 * on a refresh rebuilds List from the players, copies its rows into the slots and passes those to
 * the views. While a delayed refresh is pending, a direct UpdateList returns at once. The host's
 * ranking travels as text through Convert and Parse and is merged over the local one by player id.
 * Rows hold raw pointers to player records, so those records have to outlive the rows.
 */
#include "match/Leaderboards.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include <nlohmann/json.hpp>

#include "app/OptionalService.h"
#include "app/UIObjects.h"
#include "app/Utilities.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "matchui/DynamicLeaderboardsItem.h"
#include "matchui/LeaderboardsViews.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {

constexpr int OPPONENT_ROWS = 19;

std::string HealthScore(int health) { return std::to_string(health) + "hp"; }

// Succeeds only when the whole text is one number that fits an int. "12" gives 12, while "12a", an
// empty text or an overflowing number gives false and leaves 0 in out.
bool ReadInt(std::string_view text, int& out) {
    out = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end != text.data() + text.size()) {
        out = 0;
        return false;
    }
    return true;
}

bool ReadBool(std::string_view text) {
    std::string lower(text);
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char could hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "true";
}

// Keeps empty parts and returns at least one part: "3_1_80hp_False" gives four, "a__b" gives three
// with an empty middle, and an empty text gives one empty part. The parts are views into the given
// text, which must stay alive and unchanged while they are used.
std::vector<std::string_view> Split(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// ---- The wire text ----------------------------------------------------------------------------

std::string LeaderboardsHelper::Convert(const std::vector<LeaderboardsItemModel>& list) const {
    // Starts as an explicit array so that an empty ranking is written as "[]", which Parse accepts
    // as a valid list with no rows.
    nlohmann::json entries = nlohmann::json::array();
    for (const LeaderboardsItemModel& row : list) {
        int playerId = row.playerData ? row.playerData->PlayerId : 0;
        bool defeated = row.playerData && row.playerData->PlayerStatistics.isDefeated;
        // A player with id 3, ranked first with 80 health and not defeated, becomes
        // "3_1_80hp_False". The order of the four fields must match the indexes Parse reads.
        std::string entry = std::to_string(playerId) + DELIMETER + std::to_string(row.rank) + DELIMETER + row.score +
                            DELIMETER + (defeated ? "True" : "False");
        entries.push_back(std::move(entry));
    }
    return entries.dump();
}

LeaderboardsHelper::Parsed LeaderboardsHelper::Parse(std::string_view text) const {
    Parsed parsed;
    // With exceptions turned off, broken JSON comes back as a discarded value. That is no array,
    // so the check below covers it together with valid JSON of the wrong shape.
    nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
    if (!entries.is_array() ||
        !std::all_of(entries.begin(), entries.end(), [](const nlohmann::json& e) { return e.is_string(); })) {
        Engine::Debug::LogWarning("The match-end ranking is not a list of texts; the local ranking stays");
        parsed.ok = false;
        return parsed;
    }
    for (const nlohmann::json& entry : entries) {
        LeaderboardsItemModel row;
        // This copy has to outlive the parts, which are views into it.
        std::string text = entry.get<std::string>();
        std::vector<std::string_view> parts = Split(text, DELIMETER);
        auto record = std::make_shared<MatchPlayerData>();
        if (parts.size() < 4) {
            Engine::Debug::LogWarning("strData length = " + std::to_string(parts.size()) + ", but expected 4");
        } else if (!ReadInt(parts[0], record->PlayerId)) {
            // An entry that names no player stays empty rather than standing for player 0.
            Engine::Debug::LogWarning("A match-end ranking entry names no player: " + text);
        } else {
            // The result is not checked here: an unreadable rank leaves the row at rank 0, but the
            // row still counts because its player is known.
            ReadInt(parts[1], row.rank);
            row.score = std::string(parts[2]);
            record->PlayerStatistics.isDefeated = ReadBool(parts[3]);
            // The raw pointer is taken before the move below empties the local shared_ptr. It
            // stays valid when the records vector grows, since only the shared_ptrs are relocated
            // and not the records they own.
            row.playerData = record.get();
            parsed.records.push_back(std::move(record));
        }
        // Malformed entries are added too, so there is one row per entry; readers recognise the
        // empty ones by their null playerData.
        parsed.rows.push_back(std::move(row));
    }
    return parsed;
}

// ---- The ranking ------------------------------------------------------------------------------

Leaderboards::Leaderboards() = default;

// Cancels a waiting refresh, whose callback holds a plain pointer to this object.
Leaderboards::~Leaderboards() { StopScheduleUpdate(); }

// The slots have to exist before UpdateList, because copying the ranking into the panel does
// nothing until CreateItems has finished. Either service may be absent, and the methods that use
// the gameplay service check for that.
void Leaderboards::Init(const LeaderboardsSettings& settings) {
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _settings = settings;
    CreateItems();
    UpdateList();
}

void Leaderboards::ScheduleUpdate(float delay) {
    // A request made during the wait neither restarts nor extends it: with a delay of 1, calls at
    // 0 and 0.6 lead to one refresh at about 1.
    if (_updatePending) return;
    _updatePending = true;
    // The callback holds only a weak reference, so it can tell that the leaderboard has been
    // destroyed before it touches any member.
    std::weak_ptr<int> alive = _alive;
    _scheduledUpdate = Utilities::CallDelayed(
        [this, alive] {
            if (alive.expired()) return;
            // The flag must be cleared before UpdateList runs, because UpdateList returns early
            // while a refresh is pending.
            _updatePending = false;
            _scheduledUpdate = {};
            UpdateList();
        },
        delay);
    // Without an application root to host the wait nothing would ever clear the flag, and every
    // later request would be folded into a refresh that never comes.
    if (!_scheduledUpdate) _updatePending = false;
}

void Leaderboards::StopScheduleUpdate() {
    _scheduledUpdate = Utilities::KillCoroutine(_scheduledUpdate);
    _updatePending = false;
}

// PlayersSource replaces the registry entirely when it is set. Otherwise each standing points at
// the player's live match record, so a later write through a ranking row changes that record.
// Without a gameplay service the result is empty.
std::vector<LeaderboardsStanding> Leaderboards::Players() const {
    if (PlayersSource) return PlayersSource();
    std::vector<LeaderboardsStanding> players;
    if (_gameplayManager == nullptr) return players;
    for (MatchPlayerBehaviour* player : _gameplayManager->Players()) {
        LeaderboardsStanding standing;
        standing.data = &player->Data();
        if (auto* kart = player->CurrentKart(); kart && kart->Health) standing.health = kart->Health->CurrentValue();
        players.push_back(standing);
    }
    return players;
}

bool Leaderboards::IsRuntimeRunning() const {
    if (RuntimeRunning) return RuntimeRunning();
    auto* network = NetworkManager::Instance();
    return network && network->IsRunning();
}

bool Leaderboards::RoundStarted() const { return _gameplayManager && _gameplayManager->RoundStarted(); }

void Leaderboards::UpdateList() {
    // An early return leaves List and the panel as they were, so callers cannot assume a fresh
    // ranking after this call.
    if (!IsRuntimeRunning() || _updatePending) return;
    List.clear();
    std::vector<LeaderboardsStanding> survivors, out;
    for (const LeaderboardsStanding& player : Players()) {
        const auto& statistics = player.data->PlayerStatistics;
        (statistics.isDefeated || statistics.hasLeft ? out : survivors).push_back(player);
    }
    // Stable sorting keeps players with equal health in the order Players gave them, so ties do
    // not swap places between refreshes as long as that order holds.
    std::stable_sort(survivors.begin(), survivors.end(),
                     [](const LeaderboardsStanding& a, const LeaderboardsStanding& b) { return a.health > b.health; });
    std::stable_sort(out.begin(), out.end(), [](const LeaderboardsStanding& a, const LeaderboardsStanding& b) {
        return a.data->PlayerStatistics.victoryPoints > b.data->PlayerStatistics.victoryPoints;
    });
    // The returned rank carries the numbering on: three survivors take ranks 1 to 3 and the first
    // player of the other group gets 4.
    int rank = FillInfoFor(survivors, 1);
    FillInfoFor(out, rank);
    UpdateItems();
}

// Appends one row per player in the given order without clearing List, and returns the next free
// rank. An empty group returns the rank it was given.
int Leaderboards::FillInfoFor(const std::vector<LeaderboardsStanding>& players, int rank) {
    for (const LeaderboardsStanding& player : players) {
        LeaderboardsItemModel row;
        row.playerData = player.data;
        row.health = static_cast<float>(player.health);
        row.score = HealthScore(player.health);
        row.rank = rank;
        const auto& statistics = player.data->PlayerStatistics;
        // Outside a started round, a defeated player's row shows the time played instead of
        // health. Players who left without being defeated keep the health score.
        if (statistics.isDefeated && !RoundStarted()) {
            Engine::WallTime start = _gameplayManager ? _gameplayManager->MatchStartTime : Engine::WallTime{};
            // The cast drops fractions, so 95.7 seconds count as 95.
            auto played = std::chrono::duration_cast<std::chrono::seconds>(statistics.defeatTime - start);
            row.playTime = static_cast<float>(played.count());
            row.score = Utilities::GetFormattedTime(static_cast<int>(played.count()), true);
            Engine::Debug::LogError("<color=yellow>" + player.data->Name + " playTime = " + std::to_string(played.count()) +
                                    " s, in text: " + row.score + "</color>");
        }
        List.push_back(std::move(row));
        ++rank;
    }
    return rank;
}

// Ranks locally first, so that the host's values have rows to land on. Players the host does not
// mention keep their local rank and score.
void Leaderboards::UpdateListFromServer(const std::vector<LeaderboardsItemModel>& serverList) {
    UpdateList();
    if (List.empty()) {
        Engine::Debug::LogWarning("<color=green>LocalList is null!!!</color>");
        // With no local rows the host's are taken over as they are, including empty ones, and
        // their playerData pointers still refer to the records behind serverList.
        List = serverList;
    } else {
        for (const LeaderboardsItemModel& server : serverList) {
            if (server.playerData == nullptr) continue;  // a malformed entry names nobody
            auto local = std::find_if(List.begin(), List.end(), [&](const LeaderboardsItemModel& row) {
                return row.playerData && row.playerData->PlayerId == server.playerData->PlayerId;
            });
            if (local == List.end()) {
                Engine::Debug::LogWarning("<color=green>LocalItem " + std::to_string(server.playerData->PlayerId) +
                                          " is null: True</color>");
                continue;
            }
            local->rank = server.rank;
            local->score = server.score;
            // This goes through the row's pointer into the player's own match record, so the
            // host's defeat state is also seen by other readers of that record.
            local->playerData->PlayerStatistics.isDefeated = server.playerData->PlayerStatistics.isDefeated;
        }
    }
    // Ranks may have changed in the merge, and UpdateItems fills the opponent slots in List order,
    // so the rows have to be sorted again first.
    std::stable_sort(List.begin(), List.end(),
                     [](const LeaderboardsItemModel& a, const LeaderboardsItemModel& b) { return a.rank < b.rank; });
    UpdateItems();
}

void Leaderboards::UpdateListFromServer(LeaderboardsHelper::Parsed parsed) {
    // The records move into the member before the merge, because the rows point at them and may
    // end up in List, which outlives the parsed argument.
    _serverRecords = std::move(parsed.records);
    UpdateListFromServer(parsed.rows);
}

void Leaderboards::UpdateDataForPlayer(MatchPlayerData& data) {
    for (const LeaderboardsRowSlot& row : _items) {
        // Compares addresses, not player ids, so a separate copy of the record matches nothing.
        // Only opponent slots are searched, and the counter also rises for slots without a view.
        if (row.model.playerData != &data) continue;
        ++_helmetRefreshes;
        if (row.view) {
            row.view->Data = row.model;
            row.view->UpdateHelmetIcon();
        }
    }
}

void Leaderboards::Dispose() {
    StopScheduleUpdate();
    // Views and the separator's object are released while the slots that refer to them still
    // exist; clearing the slots comes after.
    for (LeaderboardsRowSlot& item : _items)
        if (item.view) item.view->Dispose();
    if (_myRanking && _myRanking->view) _myRanking->view->Dispose();
    if (_delimeter)
        if (Engine::GameObject* separator = _delimeter->object.Get()) Engine::Object::Destroy(separator);
    _items.clear();
    List.clear();
    _serverRecords.clear();
    _myRanking.reset();
    _delimeter.reset();
    // From here UpdateItems does nothing until the slots are created again.
    _initializated = false;
}

// ---- The panel --------------------------------------------------------------------------------

std::vector<LeaderboardsRowSlot*> Leaderboards::Children() {
    std::vector<LeaderboardsRowSlot*> children;
    if (_myRanking) children.push_back(_myRanking.get());
    for (auto& item : _items) children.push_back(&item);
    if (_delimeter) children.push_back(_delimeter.get());
    // Slots are stored apart, so the order comes from siblingIndex alone. The pointers reach into
    // _items and are valid only until that vector is resized or cleared.
    std::sort(children.begin(), children.end(),
              [](const LeaderboardsRowSlot* a, const LeaderboardsRowSlot* b) { return a->siblingIndex < b->siblingIndex; });
    return children;
}

// The slot must be one of the panel's current children, since the result of the search is erased
// unchecked. The index counts positions after the slot has been taken out, and everything is then
// renumbered from 0 without gaps.
void Leaderboards::MoveTo(LeaderboardsRowSlot& slot, int index) {
    std::vector<LeaderboardsRowSlot*> children = Children();
    children.erase(std::find(children.begin(), children.end(), &slot));
    index = std::clamp(index, 0, static_cast<int>(children.size()));
    children.insert(children.begin() + index, &slot);
    for (int i = 0; i < static_cast<int>(children.size()); ++i) children[i]->siblingIndex = i;
}

void Leaderboards::CreateItems() { CreateItemsShared(); }

Engine::GameObject* Leaderboards::MakeRowObject(const std::string& name) {
    UIObjects* objects = UIObjects::Instance();
    Engine::Transform* container = objects != nullptr ? objects->leaderboardsContainer.Get() : nullptr;
    // A null result is a normal case: the slot then has no view or object, and the ranking works
    // on its state alone.
    if (container == nullptr || name.empty()) return nullptr;
    LeaderboardsViews::RegisterAll();
    return Engine::UI::ViewTemplates::Instantiate(name, container);
}

void Leaderboards::SyncViews() {
    std::vector<LeaderboardsRowSlot*> children = Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        LeaderboardsRowSlot& slot = *children[i];
        // Player rows reach their object through the view, while the separator has only an object.
        // Slots with neither are skipped but still use up their position.
        Engine::GameObject* object = slot.view ? slot.view->SelfObject() : slot.object.Get();
        if (object == nullptr) continue;
        if (slot.view) slot.view->Update(slot.model);
        object->SetActive(slot.visible);
        object->transform()->SetSiblingIndex(static_cast<int>(i));
    }
}

void Leaderboards::CreateItemsShared() {
    _items.clear();
    _myRanking = std::make_unique<LeaderboardsRowSlot>();
    _myRanking->siblingIndex = 0;
    if (Engine::GameObject* row = MakeRowObject(_settings.myPlayerTemplate))
        _myRanking->view = std::make_shared<DynamicLeaderboardsItem>(row);
    LeaderboardsItemModel mine;
    mine.rank = 1;
    mine.health = 100;
    InitItem(*_myRanking, mine);
    // Sized once before the loop, so references to the slots stay valid while they are being
    // filled.
    _items.resize(OPPONENT_ROWS);
    for (int i = 0; i < OPPONENT_ROWS; ++i) {
        LeaderboardsItemModel model;
        // The own row starts at rank 1, so the opponents start at 2 and run to 20.
        model.rank = i + 2;
        model.health = 100;
        _items[i].siblingIndex = i + 1;
        if (Engine::GameObject* row = MakeRowObject(_settings.opponentTemplate))
            _items[i].view = std::make_shared<DynamicLeaderboardsItem>(row);
        InitItem(_items[i], model);
        // Leaves at most the opponents ranked 2 and 3 showing, a top three together with the own
        // row. It follows InitItem because a variant may set visibility there.
        if (i >= 2) _items[i].visible = false;
    }
    _delimeter = std::make_unique<LeaderboardsRowSlot>();
    // The own row has index 0 and the opponents 1 to 19, so the separator starts at 20, and the
    // move below places it after the first three rows.
    _delimeter->siblingIndex = OPPONENT_ROWS + 1;
    _delimeter->visible = false;
    _delimeter->object = MakeRowObject(_settings.delimeterTemplate);
    MoveTo(*_delimeter, 3);
    _initializated = true;
    SyncViews();
}

void Leaderboards::InitItem(LeaderboardsRowSlot& row, const LeaderboardsItemModel& model) {
    row.model = model;
    row.model.score = HealthScore(static_cast<int>(model.health));
}

void Leaderboards::UpdateItems() { UpdateItemsShared(); }

void Leaderboards::UpdateItemsShared() {
    if (!_initializated) return;
    std::size_t next = 0;
    for (const LeaderboardsItemModel& row : List) {
        // The own player goes to its dedicated slot and the others fill the opponent slots in List
        // order. Opponents beyond the last slot are not shown.
        if (row.playerData == nullptr) continue;
        if (row.playerData->IsMyPlayer) {
            _myRanking->model = row;
        } else if (next < _items.size()) {
            _items[next++].model = row;
        }
    }
    const int myRank = _myRanking->model.rank;
    // Rank 2 maps to index 1. Below third place the separator takes index 3, so rank 5 maps to
    // index 5: three leaders, separator, the hidden fourth, then the own row.
    MoveTo(*_myRanking, myRank <= 3 ? myRank - 1 : myRank);
    if (!IsFullList) {
        for (LeaderboardsRowSlot& item : _items) item.visible = item.model.rank < 4;
        _delimeter->visible = myRank > 3;
        // Runs after the own row has moved, since that move shifts the other children and can push
        // the separator away from index 3.
        if (_delimeter->visible) MoveTo(*_delimeter, 3);
    }
    SyncViews();
}

// ---- Lives mode -------------------------------------------------------------------------------

void LeaderboardsImmortal::UpdateList() {
    // Ranked with or without the row views: a headless server's match end needs the ranking.
    if (!IsRuntimeRunning() || IsUpdateScheduled()) return;
    List.clear();
    std::vector<LeaderboardsStanding> players = Players();
    // Sorting by id first makes it the last tie-break, because the stable sorts in FillInfoFor
    // keep this order among equals.
    std::stable_sort(players.begin(), players.end(), [](const LeaderboardsStanding& a, const LeaderboardsStanding& b) {
        return a.data->PlayerId < b.data->PlayerId;
    });
    std::vector<LeaderboardsStanding> survivors, out;
    for (const LeaderboardsStanding& player : players)
        (player.data->PlayerStatistics.isDefeated ? out : survivors).push_back(player);
    int rank = FillInfoFor(survivors, 1);
    FillInfoFor(out, rank);
    UpdateItems();
}

int LeaderboardsImmortal::FillInfoFor(const std::vector<LeaderboardsStanding>& players, int rank) {
    std::vector<LeaderboardsStanding> ordered = players;
    // The weaker key is sorted first and the stronger one last. Ids 1, 2 and 3 with points 5, 5, 7
    // and kills 2, 4, 0 become 2, 1, 3 by kills, then 3, 2, 1 by points.
    std::stable_sort(ordered.begin(), ordered.end(), [](const LeaderboardsStanding& a, const LeaderboardsStanding& b) {
        return a.data->PlayerStatistics.totalKills > b.data->PlayerStatistics.totalKills;
    });
    std::stable_sort(ordered.begin(), ordered.end(), [](const LeaderboardsStanding& a, const LeaderboardsStanding& b) {
        return a.data->PlayerStatistics.victoryPoints > b.data->PlayerStatistics.victoryPoints;
    });
    for (const LeaderboardsStanding& player : ordered) {
        LeaderboardsItemModel row;
        row.playerData = player.data;
        row.score = std::to_string(player.data->PlayerStatistics.victoryPoints);
        row.rank = rank++;
        List.push_back(std::move(row));
    }
    return rank;
}

void LeaderboardsImmortal::InitItem(LeaderboardsRowSlot& row, const LeaderboardsItemModel& model) {
    row.model = model;
    // Scores are victory points in this mode, so a fresh row starts at zero instead of showing
    // health.
    row.model.score = "0";
}

// ---- The tutorial panel -----------------------------------------------------------------------

void LeaderboardsTutorial::CreateItems() {
    CreateItemsShared();
    HideOthers();
}

void LeaderboardsTutorial::UpdateItems() {
    // The shared step sets ranks, positions and visibility from the ranking, so HideOthers has to
    // run after it to override them.
    UpdateItemsShared();
    HideOthers();
}

void LeaderboardsTutorial::InitItem(LeaderboardsRowSlot& row, const LeaderboardsItemModel& model) {
    LeaderboardsImmortal::InitItem(row, model);
    // Shows the own row at rank 1 and the first opponent at rank 2; opponents from rank 3 on start
    // hidden.
    row.visible = model.rank < 3;
}

void LeaderboardsTutorial::HideOthers() {
    // The separator and the own row are null until creation has finished, and the lines below use
    // them unchecked.
    if (!_initializated) return;
    _delimeter->visible = false;
    for (std::size_t i = 0; i < _items.size(); ++i) _items[i].visible = i == 0;
    // Only the slot models are rewritten; List keeps the real ranks. A player who is second in
    // List is still shown as first.
    if (!_items.empty()) _items[0].model.rank = 2;
    _myRanking->model.rank = 1;
    // The player first, whatever the ranking says.
    MoveTo(*_myRanking, 0);
    SyncViews();
}

std::unique_ptr<Leaderboards> MakeLeaderboards(Enumerators::GameplayMode mode) {
    switch (mode) {
        case Enumerators::GameplayMode::Tutorial:
            return std::make_unique<LeaderboardsTutorial>();
        case Enumerators::GameplayMode::Immortal:
            return std::make_unique<LeaderboardsImmortal>();
        case Enumerators::GameplayMode::Classic:
            // Classic leaves the switch for the return below, which also catches a value outside
            // the named modes.
            break;
    }
    return std::make_unique<LeaderboardsClassic>();
}

}  // namespace Marvane
