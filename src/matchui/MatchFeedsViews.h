#pragma once

namespace Engine {
class Transform;
}

namespace Marvane {

class KillFeedContainer;
class RaceFinishCountdown;
class RaceStartCountdown;

// The HUD's kill feed and countdown texts, the kill-feed row template and the battle
// notification's view template.
class MatchFeedsViews {
public:
    static constexpr const char* KillFeedItemTemplate = "KillFeedItem";

    // The row and toast templates; idempotent.
    static void RegisterAll();

    struct Built {
        KillFeedContainer* killFeed = nullptr;
        RaceStartCountdown* startCountdown = nullptr;
        RaceFinishCountdown* finishCountdown = nullptr;
    };
    // The kill feed in the top-right corner and the two countdowns with their big message in the
    // middle, under `hud` (the HUD's root); they wake at once.
    static Built Build(Engine::Transform* hud);
};

}  // namespace Marvane
