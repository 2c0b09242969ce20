#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/IService.h"
#include "backend/TitleDataApi.h"
#include "backend/BackendEnumerators.h"
#include "backend/dto/FunctionResults.h"
#include "backend/staticdata/AchievementsDescriptions.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace GameBackend {
struct BackendError;
}  // namespace GameBackend

namespace Marvane {

using BackendError = GameBackend::BackendError;
class TitleDataManager;
class UserAuthenticationManager;
class MatchPlayerBehaviour;
class MatchPlayerData;
struct LeaderboardsItemModel;

// One objective of the achievement mirror: its editor row and the backend's progress.
struct AchievementProgressDetailed {
    ::Model::StaticDatas::AchievementDescription description;
    DTO::AchievementProgress progress;
};

// The player's achievements on the phone: a mirror with one entry per objective the editor
// describes, filled with the progress the backend sends.
class AchievementManager : public Marvane::IService {
public:
    using ProgressMap = std::map<Enumerators::AchievementObjective, AchievementProgressDetailed>;

    // Seconds during which a fetch after another one is ignored.
    static constexpr float FETCH_COOLDOWN = 10.0f;

    AchievementManager();
    ~AchievementManager() override;

    // Builds the mirror and resets it at every sign-out.
    void Init() override;
    void Dispose() override;

    // Fetches the progress (at most once per FETCH_COOLDOWN). On the match server it only marks
    // the achievements fetched; an ignored fetch, or one while nobody is signed in, calls neither
    // callback.
    void GetAchievements(std::function<void()> onSuccess = {}, std::function<void()> onError = {});
    // Claims the level due next of a complete achievement; the reward is that level's, as the
    // mirror held it before the call. `onError` gets the backend's message. While a claim waits
    // for its reply, any further claim is ignored (and logged).
    void ClaimAchievementRewards(Enumerators::AchievementObjective objective,
                                 std::function<void(const std::string&)> onError = {});
    // Forgets the attempt and the cooldown and rebuilds the mirror from the descriptions.
    void Reset();
    // Some entry is complete with a level left to claim; false until a fetch reply was handled.
    bool HasUnclaimedAchievements() const;
    // Title-data handler: the level table "AchievementLevels_PROD1" decides which objectives the
    // mirror keeps and gives each the level at its claimed count.
    void OnGetTitleData(const TitleDataMap* titleData);

    // This process is the dedicated match server.
    static bool IsServer();
    // Adds `amount` to the player's match counter of `objective`, on the same terms as the quest
    // counters (QuestManager::CountsMatchProgress); a missing player is logged as an error.
    static void AddAchievementProgress(MatchPlayerData* player, Enumerators::AchievementObjective objective,
                                       int amount);
    // The end-of-match achievements of one player, right after its end-of-match quests (match
    // server only): a podium place undefeated, then the whole road and off-road miles. Nothing for
    // a missing player or row.
    static void CheckEndMatchAchievements(MatchPlayerBehaviour* player, const LeaderboardsItemModel* matchResults);
    static void CheckEndMatchAchievements(MatchPlayerData* player, const LeaderboardsItemModel* matchResults);

    // A level is configured and its target reached. A blank configuration (target 0) stands for none.
    static bool IsCompleted(const DTO::AchievementProgress& progress);

    // A fetch reply was handled (always true on the match server); false while a fetch waits.
    bool Fetched() const { return _fetched; }
    // An achievement load was attempted, whatever its result.
    bool TriedToLoad() const { return _triedToLoad; }
    const ProgressMap& UserProgress() const { return _userProgress; }
    // The objective whose claim waits for the backend, if any.
    std::optional<Enumerators::AchievementObjective> ClaimAchievementInProgress() const {
        return _claimAchievementInProgress;
    }

    // The mirror, after every handled fetch.
    Engine::Event<const ProgressMap&> OnFetched;
    // An achievement level that a fetched list shows complete.
    Engine::Event<Enumerators::AchievementObjective> OnAchievementCompleted;
    // A claim the backend answered: the objective and its progress as it was before the claim.
    Engine::Event<Enumerators::AchievementObjective, const DTO::AchievementProgress&> OnRewardsClaimed;

protected:
    bool _triedToLoad = false;

private:
    void ApplyProgress(const std::map<Enumerators::AchievementObjective, DTO::AchievementProgress>& list);
    void BuildMirror();
    void OnLogout();
    void OnClaimReply(Enumerators::AchievementObjective objective, const std::optional<DTO::AchievementProgress>& before,
                      const DTO::AchievementProgressList& list);
    void StopCooldown();

    bool _fetched = false;
    ProgressMap _userProgress;
    Tweening::SequenceHandle _fetchCooldown;
    std::optional<Enumerators::AchievementObjective> _claimAchievementInProgress;
    UserAuthenticationManager* _authentication = nullptr;
    Engine::EventToken _logoutToken = 0;
    TitleDataManager* _titleDataManager = nullptr;
    Engine::EventToken _titleDataToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
