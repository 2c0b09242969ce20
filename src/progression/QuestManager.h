#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IService.h"
#include "backend/BackendEnumerators.h"
#include "backend/dto/FunctionResults.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace GameBackend {
struct BackendError;
}  // namespace GameBackend
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;
class MatchPlayerBehaviour;
class MatchPlayerData;
class ObjectiveZone;
struct LeaderboardsItemModel;
enum class PowerupType : int;

using BackendError = GameBackend::BackendError;

// The player's daily quests on the phone: fetched from the backend, kept as the active list and
// as a mirror with an entry for every objective, which tells when a quest became complete.
class QuestManager : public Marvane::IService {
public:
    using QuestMap = std::map<Enumerators::QuestObjective, DTO::QuestProgress>;

    // Seconds during which an unforced fetch after another one is ignored.
    static constexpr float FETCH_COOLDOWN = 10.0f;

    QuestManager();
    ~QuestManager() override;

    // Builds the mirror.
    void Init() override;
    void Dispose() override;

    // Fetches the active quests (at most once per FETCH_COOLDOWN unless `force`). Nobody signed
    // in: only marks the quests fetched, and neither callback runs; neither does one for an
    // ignored fetch.
    void GetClientActiveQuests(std::function<void()> onSuccess = {}, std::function<void()> onError = {},
                               bool force = false);
    // Claims a complete quest. The reward is credited only when the reply shows the quest claimed;
    // `onError` gets the backend's message. While a claim waits for its reply, any further claim
    // is ignored (and logged), whatever its objective.
    void ClaimQuestRewards(Enumerators::QuestObjective quest, std::function<void(const std::string&)> onError = {});
    // After sign-out: forgets the attempt and the cooldown and blanks the mirror; the active list
    // and its expiry stay until the next fetch.
    void Reset();
    // Some quest of the mirror is complete and not claimed; false until a fetch reply arrived.
    bool HasUnclaimedQuests() const;

    // A quest with a configuration whose progress reached its target. A blank configuration
    // (target 0) stands for none.
    static bool IsCompleted(const DTO::QuestProgress& quest);
    // "{message}, type: {code}, code: {http code}, status: {http status}, details: {key => values...}".
    static std::string DescribeError(const BackendError& error);

    // This process is the dedicated match server.
    static bool IsServer();
    // The match counters count here: on the dedicated match server, outside the tutorial.
    static bool CountsMatchProgress();
    // Adds `amount` to the player's match counter of `objective` where the match counters count
    // (see CountsMatchProgress); a missing player is logged as an error.
    static void AddQuestProgress(MatchPlayerData* player, Enumerators::QuestObjective objective, int amount);

    // What the end-of-match and trophy counts read of a player's bound kart.
    struct KartFacts {
        Enumerators::KartTypeId type{};
        // The weapon the kart holds now.
        PowerupType weapon{};
    };
    static std::optional<KartFacts> FactsOf(const TarnwellKartPhysics::Kart* kart);

    // The end-of-match quests of one player, before its end-of-match record is built (match
    // server only): first place undefeated, a podium place with the soda launcher or the roller
    // grill held, the miles driven (road and off-road rounded apart, then summed) when the player
    // has a kart, and the final victory points twice. Nothing for a missing player or row.
    static void CheckEndMatchQuests(MatchPlayerBehaviour* player, const LeaderboardsItemModel* matchResults);
    static void CheckEndMatchQuests(MatchPlayerData* player, const std::optional<KartFacts>& kart,
                                    const LeaderboardsItemModel* matchResults);
    // Victory points gained, counted by the type of the kart the player drives; a player without
    // a kart, or a kart of another type, counts nothing.
    static void AddTrophiesProgress(MatchPlayerBehaviour* player, int trophiesGained);
    static void AddTrophiesProgress(MatchPlayerData* player, const std::optional<KartFacts>& kart, int trophiesGained);

    // First in the current objective zone (match server only). `reset` forgets the player
    // credited for the zone before and clears every player's flag; otherwise, while nobody is
    // credited yet, the first player in registry order whose kart is inside the zone gets
    // GetToZoneFirst once. `gameplay` names the match (the registry's one when none).
    void CheckFirstInTrophyZone(bool reset, GameplayManager* gameplay = nullptr);
    // The same walk over given players (each with its kart's position, none without a kart).
    struct ZoneEntrant {
        MatchPlayerData* data = nullptr;
        std::optional<Engine::Vector3> kartPosition;
    };
    void CheckFirstInTrophyZone(bool reset, const std::vector<ZoneEntrant>& players, const ObjectiveZone* zone);
    // The player credited for the current zone, if any.
    const MatchPlayerData* FirstInZone() const { return _firstInZone; }

    // When the last applied list of daily quests ends (UTC); the construction time before any.
    Engine::WallTime QuestsExpirationDate() const { return _questsExpirationDate; }
    // A fetch reply arrived (or nobody was signed in); false while a fetch waits for its reply.
    bool QuestsFetched() const { return _questsFetched; }
    // A quest load was attempted, whatever its result.
    bool TriedToLoadQuests() const { return _triedToLoadQuests; }
    // One entry per objective, holding the last state the backend sent for it.
    const QuestMap& UserProgress() const { return _userProgress; }
    // The quests of the last list received.
    const QuestMap& ActiveQuests() const { return _activeQuests; }
    // The objective whose claim waits for the backend, if any.
    std::optional<Enumerators::QuestObjective> ClaimQuestInProgress() const { return _claimQuestInProgress; }

    // The applied list, after every successful fetch.
    Engine::Event<const QuestMap&> OnQuestsFetched;
    // A quest that a later list shows complete for the first time.
    Engine::Event<Enumerators::QuestObjective> OnQuestCompleted;
    // A claim the backend confirmed: the objective, its progress as the reply shows it, this service.
    Engine::Event<Enumerators::QuestObjective, const DTO::QuestProgress&, QuestManager*> OnQuestRewardsClaimed;

protected:
    bool _triedToLoadQuests = false;

private:
    void ApplyQuests(const QuestMap& quests);
    void BuildMirror();
    void GetError(const BackendError& error);
    void OnClaimReply(Enumerators::QuestObjective quest, const DTO::QuestProgressList& list);
    void OnClaimError(const BackendError& error, const std::function<void(const std::string&)>& onError);
    void StopCooldown();

    Engine::WallTime _questsExpirationDate;
    bool _questsFetched = false;
    QuestMap _userProgress;
    QuestMap _activeQuests;
    std::optional<Enumerators::QuestObjective> _claimQuestInProgress;
    Tweening::SequenceHandle _fetchCooldown;
    // Credited with GetToZoneFirst for the current zone; lives from one reset to the next.
    const MatchPlayerData* _firstInZone = nullptr;
    // Replies that arrive after this service is gone find it expired.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
