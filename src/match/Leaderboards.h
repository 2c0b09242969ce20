#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/GameplayMode.h"
#include "match/LeaderboardsItemModel.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

class DynamicLeaderboardsItem;
class GameplayManager;
class KartManager;
class MatchPlayerData;

// The three row templates of the in-match panel; their views are built from content.
struct LeaderboardsSettings {
    std::string myPlayerTemplate;
    std::string opponentTemplate;
    std::string delimeterTemplate;
};

// The host's ranking as the text of the match-end event: a JSON array of
// "<playerId>_<rank>_<score>_<True|False>" texts.
class LeaderboardsHelper {
public:
    static constexpr char DELIMETER = '_';

    std::string Convert(const std::vector<LeaderboardsItemModel>& list) const;
    // Every parsed row has a fresh player record, held by `records`; a malformed entry is an empty
    // row (no record) with a warning. Text that is not an array of texts gives no rows and false.
    struct Parsed {
        std::vector<LeaderboardsItemModel> rows;
        std::vector<std::shared_ptr<MatchPlayerData>> records;
        bool ok = true;
    };
    Parsed Parse(std::string_view text) const;
};

// What the panel holds for one row view, headless: the row it shows, whether it is shown and its
// place among the panel's children. The views themselves are bound to this state.
struct LeaderboardsRowSlot {
    LeaderboardsItemModel model;
    bool visible = true;
    int siblingIndex = 0;
    // The row view when the scene has a leaderboard container; none headless.
    std::shared_ptr<DynamicLeaderboardsItem> view;
    // The separator's object, likewise.
    Engine::Ref<Engine::GameObject> object;
};

// A player as the ranking reads it: the match record and the current health of its kart (0
// without one).
struct LeaderboardsStanding {
    MatchPlayerData* data = nullptr;
    int health = 0;
};

// The live ranking of the match's players, best first, and the panel's state. The classic
// ranking is the base; the lives and tutorial variants override theirs. Refreshes are coalesced:
// at most one pending, `delay` after the first change of a burst.
class Leaderboards {
public:
    virtual ~Leaderboards();

    // Round start: takes the services, keeps the settings, builds the row slots and ranks.
    void Init(const LeaderboardsSettings& settings);
    void ScheduleUpdate(float delay);
    bool IsUpdateScheduled() const { return _updatePending; }
    void StopScheduleUpdate();

    virtual void UpdateList();
    // Merges the host's ranking: each local row takes its player's rank, score and defeat from it.
    virtual void UpdateListFromServer(const std::vector<LeaderboardsItemModel>& serverList);
    // The same for a parsed wire text, whose player records the ranking then keeps: its rows
    // are those records when it had none of its own.
    void UpdateListFromServer(LeaderboardsHelper::Parsed parsed);
    virtual void UpdateDataForPlayer(MatchPlayerData& data);
    void Dispose();

    std::vector<LeaderboardsItemModel> List;
    LeaderboardsHelper Helper;
    bool IsFullList = false;

    // The panel, headless: the own row, the 19 opponent rows and the separator.
    const LeaderboardsRowSlot* MyRanking() const { return _myRanking.get(); }
    const std::vector<LeaderboardsRowSlot>& Items() const { return _items; }
    const LeaderboardsRowSlot* Delimeter() const { return _delimeter.get(); }
    bool IsInitialized() const { return _initializated; }
    // How many times a row asked its player's helmet to be redrawn.
    int HelmetRefreshes() const { return _helmetRefreshes; }

    // Where the ranking reads its players and whether a match runs; by default the gameplay
    // service's players registry and the network service. Tests give their own.
    std::function<std::vector<LeaderboardsStanding>()> PlayersSource;
    std::function<bool()> RuntimeRunning;

protected:
    Leaderboards();
    virtual int FillInfoFor(const std::vector<LeaderboardsStanding>& players, int rank);
    virtual void UpdateItems();
    virtual void CreateItems();
    virtual void InitItem(LeaderboardsRowSlot& row, const LeaderboardsItemModel& model);

    // The shared steps of UpdateItems and CreateItems, for the variants that add to them.
    void UpdateItemsShared();
    void CreateItemsShared();
    std::vector<LeaderboardsStanding> Players() const;
    bool IsRuntimeRunning() const;
    bool RoundStarted() const;
    GameplayManager* Gameplay() const { return _gameplayManager; }

    std::unique_ptr<LeaderboardsRowSlot> _myRanking;
    std::vector<LeaderboardsRowSlot> _items;
    std::unique_ptr<LeaderboardsRowSlot> _delimeter;
    LeaderboardsSettings _settings;
    bool _initializated = false;

    // Moves a slot to a sibling position, shifting the others as a child list would.
    void MoveTo(LeaderboardsRowSlot& slot, int index);
    // The slots in their sibling order.
    std::vector<LeaderboardsRowSlot*> Children();
    // The row views (when there are any) show the slots: their rows, visibility and order.
    void SyncViews();

private:
    // An instance of `name` under the scene's leaderboard container; none without one.
    Engine::GameObject* MakeRowObject(const std::string& name);

    std::vector<std::shared_ptr<MatchPlayerData>> _serverRecords;
    Engine::RoutineHandle _scheduledUpdate;
    bool _updatePending = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    int _helmetRefreshes = 0;
};

// Classic mode: survivors by their kart's health, then the defeated and those who left by
// victory points.
class LeaderboardsClassic final : public Leaderboards {};

// Lives mode: victory points, then kills, then the player id; the defeated after the rest.
class LeaderboardsImmortal : public Leaderboards {
public:
    void UpdateList() override;

protected:
    int FillInfoFor(const std::vector<LeaderboardsStanding>& players, int rank) override;
    void InitItem(LeaderboardsRowSlot& row, const LeaderboardsItemModel& model) override;
};

// The tutorial panel ranks as the lives mode and always shows the player first, one opponent
// second.
class LeaderboardsTutorial final : public LeaderboardsImmortal {
protected:
    void UpdateItems() override;
    void CreateItems() override;
    void InitItem(LeaderboardsRowSlot& row, const LeaderboardsItemModel& model) override;

private:
    void HideOthers();
};

// The variant of a game mode (Tutorial, Immortal, else Classic).
std::unique_ptr<Leaderboards> MakeLeaderboards(Enumerators::GameplayMode mode);

}  // namespace Marvane
