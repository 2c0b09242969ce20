/*
 * Runs the settings screen from opening to closing. InitImpl looks up the services, copies their
 * current state into the switches and the language list, hides the resource panel and swaps the
 * backdrop; after that the handlers pass the player's choices on. The service pointers may be
 * null, so they are checked before use, and an absent service leaves its option without effect.
 * The old backdrop returns when the dialog manager announces the closing, the resource panel when
 * OnBackClick runs.
 */
#include "menus/SettingsDialogContext.h"

#include <string>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/QualityManager.h"
#include "app/SceneManager.h"
#include "app/VibrationManager.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/CommonSpritesData.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "app/sound/SoundManager.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/model/User.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;

namespace {

void SetQuietly(SwitchToggle* toggle, bool on) {
    if (toggle) toggle->Switch(on, 0);
}

// Gives null when the data manager, its sprites or the background itself is missing; both callers
// then leave the backdrop as it is.
Engine::UI::SpriteRef MainBackground(DataManager* data) {
    const CommonSpritesData* sprites = data ? data->CommonSprites() : nullptr;
    return sprites ? sprites->GetBackground() : nullptr;
}

}  // namespace

void SettingsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("IsGameplay", this, &SettingsDialogContext::IsGameplay);
}

// The value is stored before the change is announced, so a listener that reads IsGameplay back
// gets the new one.
void SettingsDialogContext::SetIsGameplay(bool value) {
    _isGameplay = value;
    OnPropertyChanged(this, &SettingsDialogContext::IsGameplay);
}

::Model::User* SettingsDialogContext::CurrentUser() const { return _dataManager ? _dataManager->CurrentUser() : nullptr; }

bool SettingsDialogContext::IsTutorial() const { return _tutorialManager && _tutorialManager->IsTutorial(); }

void SettingsDialogContext::ShowResourcePanel(bool show) {
    ResourcePanelContext* panel = _resourceManager ? _resourceManager->ResourcePanel() : nullptr;
    if (panel == nullptr) return;
    if (show)
        panel->Enable();
    else
        panel->Disable();
}

// The services come first because CurrentUser, MainBackground, IsTutorial and ShowResourcePanel
// read these pointers; called earlier, they would act as if nothing were there.
void SettingsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _soundManager = OptionalService<SoundManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _resourceManager = OptionalService<ResourcePanelManager>();
    _vibrationManager = OptionalService<VibrationManager>();
    _qualityManager = OptionalService<QualityManager>();
    _dataManager = OptionalService<DataManager>();
    _sceneManager = OptionalService<SceneManager>();
    _notificationManager = OptionalService<NotificationManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _analyticsManager = OptionalService<AnalyticsManager>();

    // This copy is the baseline for Destroy, so it has to be taken before a switch can change the
    // user's settings. Without a user it keeps its default values, and the two account switches
    // show those.
    if (::Model::User* user = CurrentUser()) _initAdditionalSettings = user->SettingsDataContainer().AdditionalSettings;

    SetQuietly(_soundToggle, _soundManager && _soundManager->SoundOn());
    SetQuietly(_musicToggle, _soundManager && _soundManager->MusicOn());
    SetQuietly(_vibrationToggle, _vibrationManager && _vibrationManager->DoVibrate());
    SetQuietly(_framerateToggle, _qualityManager && _qualityManager->CheckIsLowFramerate());
    SetQuietly(_useKmToggle, _initAdditionalSettings.useKm);
    SetQuietly(_battleNotificationsToggle, _initAdditionalSettings.showAllBattleNotifications);
    // Shows on only when both outlets are active: telemetry on with player events off reads as
    // off, and switching it on then asks for both.
    SetQuietly(_analyticsToggle,
               _analyticsManager && _analyticsManager->IsActiveTelemetry() && _analyticsManager->IsActivePlayerEvents());

    if (_languageDropdown) {
        std::vector<std::string> languages;
        // A dropdown index is cast straight to Language, so this order must follow the enum's
        // values; a new language goes at the position of its value.
        for (Language language : {Language::English, Language::French, Language::German, Language::Italian, Language::Spanish})
            languages.emplace_back(LanguageName(language));
        _languageDropdown->SetOptions(std::move(languages));
        Engine::Ref<SettingsDialogContext> self(this);
        _languageDropdown->onValueChanged.Subscribe([self](int index) {
            if (auto* s = self.Get()) s->OnLanguageChanged(index);
        });
    }

    ShowResourcePanel(false);

    // Read the old backdrop before the new one is announced below; the other way round the screen
    // could save its own background as the one to restore.
    if (BackGroundContext* background = BackGroundContext::Instance()) {
        _prevDialogBackground = background->BackGroundSprite();
        _prevDialogBackgroundColor = background->BackgroundColor();
    }
    if (Engine::UI::SpriteRef main = MainBackground(_dataManager); main && _dialogManager) {
        BackGroundContext::onImageChanged.Raise(Engine::Color::White(), main);
        // The screen is gone when its closing is announced: the handler keeps what it restores.
        auto token = std::make_shared<Engine::EventToken>(0);
        Dialogs::DialogManager* dialogs = _dialogManager;
        const Engine::Color color = _prevDialogBackgroundColor;
        const Engine::UI::SpriteRef sprite = _prevDialogBackground;
        *token = _dialogManager->OnClosed.Subscribe([dialogs, token, color, sprite](DialogTypeId type) {
            // The event reports other dialogs as well: closing the credits opened from here must
            // leave the handler in place, and only the settings dialog's own closing restores the
            // backdrop.
            if (type != DialogTypeId::SettingsDialog) return;
            BackGroundContext::onImageChanged.Raise(color, sprite);
            // The token is known only once Subscribe has returned, after the lambda has copied its
            // captures; sharing it by pointer lets the handler see the final value and remove
            // itself after one use.
            dialogs->OnClosed.Unsubscribe(*token);
        });
    }

    if (_languageDropdown && _localizationManager) {
        const int current = static_cast<int>(_localizationManager->CurrentLanguage());
        if (_languageDropdown->value() != current) {
            // The index must lie within the five options: a language value of 4 is selected, 5 is
            // logged as an error and the selection stays as it was.
            if (current < static_cast<int>(_languageDropdown->options().size()))
                _languageDropdown->SetValue(current);
            else
                Engine::Debug::LogError("Incorrect language settings in dropdown!");
        }
    }

    // Only the height is recomputed: a sizeDelta.y of 760 with a factor of 0.18 gives cells 136.8
    // high, while the width stays as authored.
    if (gridLayoutGroup && gameSettingsRect)
        gridLayoutGroup->cellSize = Engine::Vector2(gridLayoutGroup->cellSize.x, gameSettingsRect->sizeDelta.y * cellSizeFactor);

    UpdateLocalization();
    // DisableButtonsForGameplay reads this flag, so it must be set first. Without a scene manager
    // the screen counts as being outside a match.
    SetIsGameplay(_sceneManager && _sceneManager->CurrentScene() == SceneType::Gameplay);
    DisableButtonsForGameplay();
    if (_shareLogsButton) _shareLogsButton->gameObject()->SetActive(false);
}

void SettingsDialogContext::UpdateLocalization() {
    BaseDialogContext::UpdateLocalization();
    for (const LocalizedText& entry : _localizedTexts)
        if (entry.text) entry.text->text = GetTranslation(entry.key);
}

void SettingsDialogContext::DisableButtonsForGameplay() {
    if (!_isGameplay) return;
    // They stay pressable: their commands answer with the not-available notice.
    for (Engine::UI::Button* button : _nonGameplayButtons)
        if (button && button->targetGraphic) button->targetGraphic->color = disabledColor;
    // No spectator mode exists in a match yet, so _nonSpectatorButtons stay as authored.
}

// Hides the panel and sets the background again, as another dialog may have changed them. The
// saved backdrop is left alone, so closing still restores the one from before the opening.
void SettingsDialogContext::Enable() {
    BaseDialogContext::Enable();
    ShowResourcePanel(false);
    if (Engine::UI::SpriteRef main = MainBackground(_dataManager)) BackGroundContext::onSpriteChanged.Raise(main);
}

void SettingsDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    auto& settings = user->SettingsDataContainer();
    // Compares by value with the copy from opening: turning useKm on and off again ends up equal,
    // and nothing is sent.
    if (settings.AdditionalSettings != _initAdditionalSettings) settings.SendAdditionalSettingsDataToServer();
}

void SettingsDialogContext::ShowNotAvailable() {
    if (_notificationManager == nullptr) return;
    // The key ends in tutorial or gameplay, for example popup_not_available_in_tutorial; during a
    // tutorial inside a match the tutorial text wins.
    const std::string text = GetTranslation(std::string(NOT_AVAILABLE_KEY) + (IsTutorial() ? "tutorial" : "gameplay"));
    _notificationManager->Open(DialogTypeId::PopUpNotificationDialog,
                               std::make_shared<Dialogs::PopUpNotificationDialogState>(
                                   text, Dialogs::PopUpNotificationStyle::AutoClose),
                               true);
}

void SettingsDialogContext::OnSoundToggle(bool isOn) {
    if (_soundManager) _soundManager->SetSoundsState(isOn);
}
void SettingsDialogContext::OnMusicToggle(bool isOn) {
    if (_soundManager) _soundManager->SetMusicState(isOn);
}
void SettingsDialogContext::OnVibrationToggle(bool isOn) {
    if (_vibrationManager) _vibrationManager->SetVibrate(isOn);
}
void SettingsDialogContext::OnFramerateToggle(bool isOn) {
    if (_qualityManager) _qualityManager->SetLowFramerate(isOn);
}
void SettingsDialogContext::OnUseKMToggle(bool isOn) {
    if (::Model::User* user = CurrentUser()) user->SettingsDataContainer().ChangeUseKm(isOn);
}
void SettingsDialogContext::OnBattleNotificationsToggle(bool isOn) {
    if (::Model::User* user = CurrentUser()) user->SettingsDataContainer().ChangeShowBattleNotifications(isOn);
}
void SettingsDialogContext::OnAnalyticsToggle(bool isOn) {
    if (_analyticsManager) _analyticsManager->SetConsent(isOn, isOn);
}

void SettingsDialogContext::OnControlsButtonClick() {
    // Only the tutorial bars this; in an ordinary match the controls dialog opens.
    if (IsTutorial()) {
        ShowNotAvailable();
        return;
    }
    if (_dialogManager) _dialogManager->Open(DialogTypeId::ControlsDialog);
}

void SettingsDialogContext::OnCameraSettingsButtonClick() {
    if (_dialogManager) _dialogManager->Open(DialogTypeId::CameraSettingsDialog);
}

void SettingsDialogContext::OnCreditsButtonClick() {
    if (_dialogManager) _dialogManager->Open(DialogTypeId::CreditsDialog);
}

void SettingsDialogContext::OnProfileSettingButtonClicked() {
    if (_isGameplay) {
        ShowNotAvailable();
        return;
    }
    if (_dialogManager) _dialogManager->Open(DialogTypeId::AccountSettingsDialog);
}

void SettingsDialogContext::ReplayTutorialButtonOnClick() {
    if (IsTutorial() || _isGameplay) {
        ShowNotAvailable();
        return;
    }
    if (_tutorialManager) _tutorialManager->ChangeTutorialSection(TutorialSectionType::Gameplay, TutorialStageState::Replayed);
    if (_analyticsManager) _analyticsManager->TutorialAction(TutorialAnalyticsAction::Replayed);
}

void SettingsDialogContext::OnHelpButtonClick() {
    // Once the round has started a press is ignored without a notice. With no gameplay manager,
    // this check is passed and the tutorial starts.
    if (_gameplayManager && _gameplayManager->RoundStarted()) return;
    if (_tutorialManager) _tutorialManager->Start();
}

void SettingsDialogContext::OnBackClick() {
    // Closing destroys the screen; what follows uses only copies.
    auto* panels = _resourceManager;
    Engine::Event<> closed = OnClosed;
    if (_dialogManager) _dialogManager->CloseLast();
    // ShowResourcePanel would read a member of the destroyed screen, so its steps are repeated on
    // the pointer copied beforehand. The panel is back before the OnClosed listeners run.
    if (ResourcePanelContext* panel = panels ? panels->ResourcePanel() : nullptr) panel->Enable();
    closed.Raise();
}

void SettingsDialogContext::OnLanguageChanged(int index) {
    if (_localizationManager) _localizationManager->SetLanguage(static_cast<Language>(index), false);
}

}  // namespace Marvane::Contexts
