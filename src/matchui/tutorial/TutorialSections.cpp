#include "matchui/tutorial/TutorialSections.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/NotificationManager.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane {

namespace {
void Kind(TutorialSectionBase& section, TutorialSectionType type, TutorialSectionType next) {
    section.Type = type;
    section.NextStage = next;
}
}  // namespace

void TutorialSectionNickname::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::SetNickname, TutorialSectionType::Gameplay);
}
void TutorialSectionNickname::Start() { LogNotBuilt(); }

void TutorialSectionGameplay::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Gameplay, TutorialSectionType::None);
    _notificationManager = OptionalService<NotificationManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _sceneManager = OptionalService<SceneManager>();
    _dataManager = OptionalService<DataManager>();
    _kartManager = OptionalService<KartManager>();
}
void TutorialSectionGameplay::Start() { LogNotBuilt(); }

void TutorialSectionRewards::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Rewards, TutorialSectionType::None);
}
void TutorialSectionRewards::Start() { LogNotBuilt(); }

void TutorialSectionGarage::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Garage, TutorialSectionType::None);
    _dataManager = OptionalService<DataManager>();
}
void TutorialSectionGarage::Start() { LogNotBuilt(); }

void TutorialSectionShop::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Shop, TutorialSectionType::None);
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
}
void TutorialSectionShop::Start() { LogNotBuilt(); }

void TutorialSectionMatchmaking::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Matchmaking, TutorialSectionType::None);
}
void TutorialSectionMatchmaking::Start() { LogNotBuilt(); }

void TutorialSectionPerks::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Perks, TutorialSectionType::None);
    _dataManager = OptionalService<DataManager>();
}
void TutorialSectionPerks::Start() { LogNotBuilt(); }

void TutorialSectionLevelProgress::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::LevelProgress, TutorialSectionType::None);
    _dataManager = OptionalService<DataManager>();
}
void TutorialSectionLevelProgress::Start() { LogNotBuilt(); }

}  // namespace Marvane
