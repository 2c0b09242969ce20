#pragma once

#include <memory>
#include <vector>

#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"
#include "backend/model/UserSettingsDataContainer.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

class SwitchToggle;
namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Button;
class Dropdown;
class GridLayoutGroup;
}  // namespace Engine::UI

namespace Model {
class User;
}

namespace Marvane {
class AnalyticsManager;
class DataManager;
class GameplayManager;
class NotificationManager;
class QualityManager;
class ResourcePanelManager;
class SceneManager;
class SoundManager;
class TutorialManager;
class VibrationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

// The settings screen: the device options (stored at each change by the services that own
// them), the two account options and the analytics consent of the player (the account options
// stored in "settings_additional" when the screen is destroyed, and only when they changed), the
// language, and the ways to the controls, camera, credits, account and tutorial screens. In a
// match the buttons that lead outside it look disabled and answer with a not-available notice.
class SettingsDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char* NOT_AVAILABLE_KEY = "popup_not_available_in_";

    Engine::UI::GridLayoutGroup* gridLayoutGroup = nullptr;
    Engine::RectTransform* gameSettingsRect = nullptr;
    // Cell height as a share of gameSettingsRect's height.
    float cellSizeFactor = 0.2f;
    SwitchToggle* _soundToggle = nullptr;
    SwitchToggle* _musicToggle = nullptr;
    SwitchToggle* _vibrationToggle = nullptr;
    SwitchToggle* _framerateToggle = nullptr;
    SwitchToggle* _useKmToggle = nullptr;
    SwitchToggle* _battleNotificationsToggle = nullptr;
    // Both analytics outlets of the player at once ("analytics_settings").
    SwitchToggle* _analyticsToggle = nullptr;
    // The languages in the order of their values.
    Engine::UI::Dropdown* _languageDropdown = nullptr;
    std::vector<Engine::UI::Button*> _nonGameplayButtons;
    std::vector<Engine::UI::Button*> _nonSpectatorButtons;
    std::vector<LocalizedText> _localizedTexts;
    Engine::UI::Button* _shareLogsButton = nullptr;
    // The look of the buttons that lead outside a match, while in one.
    Engine::Color disabledColor = Engine::Color(0.55f, 0.55f, 0.55f, 1.0f);

    Engine::Event<> OnClosed;

    // The current scene is the match.
    bool IsGameplay() const { return _isGameplay; }

    void OnSoundToggle(bool isOn);
    void OnMusicToggle(bool isOn);
    void OnVibrationToggle(bool isOn);
    void OnFramerateToggle(bool isOn);
    void OnUseKMToggle(bool isOn);
    void OnBattleNotificationsToggle(bool isOn);
    void OnAnalyticsToggle(bool isOn);
    void OnControlsButtonClick();
    void OnCameraSettingsButtonClick();
    void OnCreditsButtonClick();
    void OnProfileSettingButtonClicked();
    void ReplayTutorialButtonOnClick();
    void OnHelpButtonClick();
    void OnBackClick();
    void OnLanguageChanged(int index);

    void Enable() override;
    void Destroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetIsGameplay(bool value);
    void DisableButtonsForGameplay();
    void ShowNotAvailable();
    bool IsTutorial() const;
    void ShowResourcePanel(bool show);
    ::Model::User* CurrentUser() const;

    ::Model::AdditionalSettingsData _initAdditionalSettings;
    Engine::UI::SpriteRef _prevDialogBackground;
    Engine::Color _prevDialogBackgroundColor = Engine::Color::White();
    bool _isGameplay = false;
    Dialogs::DialogManager* _dialogManager = nullptr;
    SoundManager* _soundManager = nullptr;
    ResourcePanelManager* _resourceManager = nullptr;
    VibrationManager* _vibrationManager = nullptr;
    QualityManager* _qualityManager = nullptr;
    DataManager* _dataManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
};

}  // namespace Marvane::Contexts
