#include "telemetry/AnalyticsManager.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/ApplicationExtensions.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/UserAuthenticationManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialReplayCounter.h"
#include "platform/engine/Log.h"

namespace Marvane {

AnalyticsManager::AnalyticsManager() = default;

AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Init() {
    _authentication = OptionalService<UserAuthenticationManager>();
    if (!_authentication) return;
    _loginToken = _authentication->OnLoginSucceded.Subscribe([this] { OnLoginSucceded(); }, this);
    _logoutToken = _authentication->OnLogout.Subscribe([this] { OnLogout(); }, this);
}

void AnalyticsManager::Dispose() {
    if (_authentication) {
        _authentication->OnLoginSucceded.Unsubscribe(_loginToken);
        _authentication->OnLogout.Unsubscribe(_logoutToken);
    }
    _loginToken = _logoutToken = 0;
    _authentication = nullptr;
}

const AnalyticsManager::Tags& AnalyticsManager::LoginCustomTags() {
    static const Tags tags = {
        {"Platform", PlatformName(Engine::Application::Platform())},
        {"BuildVersion", std::to_string(ApplicationExtensions::BuildNumber())},
        {"Environment", ApplicationExtensions::Environment},
    };
    return tags;
}

std::string AnalyticsManager::PlatformName(Engine::RuntimePlatform platform) {
    using P = Engine::RuntimePlatform;
    switch (platform) {
        case P::LinuxPlayer: return "LinuxPlayer";
        case P::LinuxServer: return "LinuxServer";
        case P::Android: return "Android";
        case P::IPhonePlayer: return "IPhonePlayer";
        case P::WindowsPlayer: return "WindowsPlayer";
        case P::OSXPlayer: return "OSXPlayer";
    }
    return std::to_string(static_cast<int>(platform));
}

// The duration goes out in whole seconds, halves rounded to even.
void AnalyticsManager::LastSessionFinished(bool forceSendEvent) {
    if (!forceSendEvent || !_sessionStart) {
        Engine::Debug::Log("Dont have data about last session to send");
        return;
    }
    std::chrono::duration<double> duration = Engine::Time::UtcNow() - *_sessionStart;
    _lastReportedSessionSeconds = static_cast<long long>(std::nearbyint(duration.count()));
    Engine::Debug::Log("Session finished. Duration: " + std::to_string(*_lastReportedSessionSeconds) + " s");
}

std::string AnalyticsManager::TutorialStageData(const TutorialManager& tutorial, std::optional<TutorialSectionType> section,
                                                std::optional<TutorialStepId> step) {
    nlohmann::ordered_json data;
    data["stageId"] = section ? nlohmann::ordered_json(std::string(Enumerators::EnumName(*section))) : nullptr;
    data["stepId"] = step ? nlohmann::ordered_json(std::string(Enumerators::EnumName(*step))) : data["stageId"];
    data["tutorSkip"] = tutorial.SkipState() ? 1 : 0;
    data["tutorReplayed"] = tutorial.CurrentTutorialStage().CurrentState() == TutorialStageState::Replayed ? 1 : 0;
    data["tutorCounter"] = tutorial.ReplayCounter() ? tutorial.ReplayCounter()->ReplaysCounter : -1;
    return data.dump(4);
}

void AnalyticsManager::Reset() {
    _isSignedIn = false;
    LastSessionFinished(false);
}

// A repeated sign-in leaves one full-update handler on the player.
void AnalyticsManager::OnLoginSucceded() {
    auto* data = OptionalService<DataManager>();
    if (data && data->CurrentUser()) {
        ::Model::User& user = *data->CurrentUser();
        user.OnUpdated.UnsubscribeOwner(this);
        user.OnUpdated.Subscribe([this](::Model::User&) { OnUserUpdated(); }, this);
    }
    _sessionStart = Engine::Time::UtcNow();
}

// Raised while the player being signed out is still the current one.
void AnalyticsManager::OnLogout() {
    auto* data = OptionalService<DataManager>();
    if (data && data->CurrentUser()) data->CurrentUser()->OnUpdated.UnsubscribeOwner(this);
}

void AnalyticsManager::OnUserUpdated() {
    _isSignedIn = true;
    LastSessionFinished(false);
}

}  // namespace Marvane
