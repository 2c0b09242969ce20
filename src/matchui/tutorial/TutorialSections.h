#pragma once

#include "matchui/tutorial/TutorialSectionBase.h"

namespace Core::Managers {
class ShopManager;
}

namespace Marvane {

class DataManager;
class GameplayManager;
class KartManager;
class NotificationManager;
class ResourcePanelManager;
class SceneManager;

// The eight lessons. Each Init runs the base Init, sets Type and NextStage, then takes its own
// services; the lessons' steps are built by the menus and the match.

class TutorialSectionNickname : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;
};

class TutorialSectionGameplay : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;

protected:
    NotificationManager* _notificationManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    DataManager* _dataManager = nullptr;
    KartManager* _kartManager = nullptr;
};

class TutorialSectionRewards : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;
};

class TutorialSectionGarage : public TutorialSectionBase {
public:
    void Init() override;
    void Dispose() override {}
    void Start() override;

protected:
    DataManager* _dataManager = nullptr;
};

class TutorialSectionShop : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;

protected:
    ResourcePanelManager* _resourcePanelManager = nullptr;
};

class TutorialSectionMatchmaking : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;
};

class TutorialSectionPerks : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;

protected:
    DataManager* _dataManager = nullptr;
};

class TutorialSectionLevelProgress : public TutorialSectionBase {
public:
    void Init() override;
    void Start() override;

protected:
    DataManager* _dataManager = nullptr;
};

}  // namespace Marvane
