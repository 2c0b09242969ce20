#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/IService.h"
#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/engine/Application.h"
#include "platform/engine/Event.h"
#include "platform/engine/Time.h"

namespace Model::StaticDatas::LevelProgress {
struct LevelProgressData;
}

namespace Marvane {

class IAnalyticsCurrencyChanged;
class IAnalyticsResourceReceive;
class TutorialManager;
class UserAuthenticationManager;
struct RewardItemContent;
namespace StaticDatas::Karts {
struct KartStaticData;
}

// The analytics service: the sign-in tags and the play-session bookkeeping; its subsystem fills
// in the events.
class AnalyticsManager : public IService {
public:
    using Tags = std::map<std::string, std::string>;

    AnalyticsManager();
    ~AnalyticsManager() override;

    // Follows the sign-in service's sign-ins and sign-outs.
    void Init() override;
    void Dispose() override;

    // Subscribed by the application root to its focus and pause events.
    void OnApplicationFocusHandler(bool hasFocus) {}
    void OnApplicationPauseHandler(bool paused) {}
    // Stores the record of the current play session.
    virtual void SaveLastSessionData() {}
    // The economy events that the mirror's commands report.
    virtual void CurrencyChanged(const IAnalyticsCurrencyChanged& data) {}
    virtual void ResourcesReceive(const IAnalyticsResourceReceive& data) {}
    // The reward screens' events: a loot box's contents were shown (its item id and contents),
    // and a level-up reward was claimed (the level reached and the karts it unlocks).
    virtual void LootBoxOpened(const std::string& lootboxId, const std::vector<RewardItemContent>& content) {}
    virtual void LevelUpRewardClaimed(const ::Model::StaticDatas::LevelProgress::LevelProgressData& level,
                                      const std::vector<const StaticDatas::Karts::KartStaticData*>& karts) {}
    // The tutorial's events: a skip, replay or closed tutorial, and each start and completion
    // of a section (no step) or of a step.
    virtual void TutorialAction(TutorialAnalyticsAction action) {}
    virtual void TutorialStageStarted(TutorialManager* tutorial, std::optional<TutorialSectionType> section,
                                      std::optional<TutorialStepId> step) {}
    virtual void TutorialStageCompleted(TutorialManager* tutorial, std::optional<TutorialSectionType> section,
                                        std::optional<TutorialStepId> step) {}
    // The stage events' indented JSON as the tutorial stands now: "stageId" (the section's name,
    // or null), "stepId" (the step's name, else the section's), "tutorSkip" and "tutorReplayed"
    // (0 or 1) and "tutorCounter" (the replay count, -1 while none).
    static std::string TutorialStageData(const TutorialManager& tutorial, std::optional<TutorialSectionType> section,
                                         std::optional<TutorialStepId> step);

    // The custom tags of every sign-in request: "Platform" (the platform's name, e.g. "Android"),
    // "BuildVersion" (the build number in decimals) and "Environment" ("PROD1"); built at first use.
    static const Tags& LoginCustomTags();
    // The platform's member name: "LinuxPlayer", "Android", "IPhonePlayer", ...
    static std::string PlatformName(Engine::RuntimePlatform platform);

    // Closes a play session. Forced: the session from the last sign-in until now is the one
    // reported. Otherwise the stored last session is, and none is stored yet.
    virtual void LastSessionFinished(bool forceSendEvent);
    // Sign-out, after the player was cleared: not signed in any more, and the last session closed.
    virtual void Reset();

    // Set by the first full update of the player after a sign-in, cleared by Reset.
    bool IsSignedIn() const { return _isSignedIn; }
    // When the last sign-in succeeded (UTC); none before any.
    std::optional<Engine::WallTime> SessionStart() const { return _sessionStart; }
    // Whole seconds of the last session reported; none before any.
    std::optional<long long> LastReportedSessionSeconds() const { return _lastReportedSessionSeconds; }

private:
    void OnLoginSucceded();
    void OnLogout();
    void OnUserUpdated();

    UserAuthenticationManager* _authentication = nullptr;
    Engine::EventToken _loginToken = 0;
    Engine::EventToken _logoutToken = 0;
    bool _isSignedIn = false;
    std::optional<Engine::WallTime> _sessionStart;
    std::optional<long long> _lastReportedSessionSeconds;
};

}  // namespace Marvane
