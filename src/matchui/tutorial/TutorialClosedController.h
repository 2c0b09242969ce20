#pragma once

#include <cstddef>
#include <string>

#include "matchui/tutorial/TutorialAppEvents.h"

namespace Model {
class User;
}

namespace Marvane {

class AnalyticsManager;
class DataManager;
class TutorialManager;

// Reports a tutorial the player killed in the background. While a stage runs, going to the
// background stores the player's id in the device preference "ClosedTutorialData" and coming
// back deletes it; at the next sign-in of the same player the record is reported as Closed once
// and deleted.
class TutorialClosedController {
public:
    static constexpr const char* CLOSED_TUTORIAL_DATA_KEY = "ClosedTutorialData";
    // A stored record longer than this is not read: it cannot be one this game wrote.
    static constexpr std::size_t MAX_RECORD_LENGTH = 512;

    TutorialClosedController(TutorialManager& manager, DataManager* dataManager, AnalyticsManager* analyticsManager);
    ~TutorialClosedController();
    TutorialClosedController(const TutorialClosedController&) = delete;
    TutorialClosedController& operator=(const TutorialClosedController&) = delete;

    void Dispose();

private:
    void OnFocusOrPause(bool inBackground);
    void OnAnalyticsSettingsUpdated();
    void TryReportClosedTutorial();
    ::Model::User* LiveUser() const;

    TutorialManager* _manager = nullptr;
    Engine::Ref<DataManager> _dataManager;
    AnalyticsManager* _analyticsManager = nullptr;
    ::Model::User* _user = nullptr;
    TutorialAppEvents _appEvents;
    bool _disposed = false;
};

}  // namespace Marvane
