#pragma once

#include <cstdint>

#include "matchui/tutorial/TutorialAppEvents.h"

namespace Model {
class User;
}

namespace Marvane {

class DataManager;
class TutorialManager;

// Counts how often a player started the tutorial: once per run at the first start of the
// nickname or gameplay lesson, and again only after the gameplay lesson completed. The count is
// saved in "tutorial_perks" when the application loses focus or pauses.
class TutorialReplayCounter {
public:
    TutorialReplayCounter(TutorialManager& manager, DataManager* dataManager);
    ~TutorialReplayCounter();
    TutorialReplayCounter(const TutorialReplayCounter&) = delete;
    TutorialReplayCounter& operator=(const TutorialReplayCounter&) = delete;

    // -1 until a count was stored or counted.
    std::int32_t ReplaysCounter = -1;

    void Dispose();

private:
    void SaveReplaysCount();
    // The player subscribed to, while the data service still holds that player.
    ::Model::User* LiveUser() const;

    bool _increasedInCurrentSession = false;
    TutorialManager* _manager = nullptr;
    Engine::Ref<DataManager> _dataManager;
    ::Model::User* _user = nullptr;
    TutorialAppEvents _appEvents;
    bool _disposed = false;
};

}  // namespace Marvane
