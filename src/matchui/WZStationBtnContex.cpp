/*
 * Holds three bound values, text colour, background and label, and switches them between the
 * normal and the cooldown look. Init supplies the countdown and the localization service; the
 * cooldown handlers and language changes then go through the setters, which store the value before
 * they announce the property. Without a countdown that has a text, the cooldown handlers and
 * UpdateLocalization do nothing.
 */
#include "matchui/WZStationBtnContex.h"

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "matchui/Countdown.h"
#include "platform/binding/PropertyTable.h"

namespace Marvane {

void WZStationBtnContex::DeclareProperties(Binding::PropertyTable& table) {
    table.Add("TextColor", this, &WZStationBtnContex::TextColor);
    table.Add("BGSprite", this, &WZStationBtnContex::BGSprite);
    table.Add("TextLabel", this, &WZStationBtnContex::TextLabel);
}

void WZStationBtnContex::SetTextColor(Engine::Color value) {
    _textColor = value;
    OnPropertyChanged(this, &WZStationBtnContex::TextColor);
}

void WZStationBtnContex::SetBGSprite(Engine::UI::SpriteRef value) {
    _bgSprite = std::move(value);
    OnPropertyChanged(this, &WZStationBtnContex::BGSprite);
}

void WZStationBtnContex::SetTextLabel(std::string value) {
    _textLabel = std::move(value);
    OnPropertyChanged(this, &WZStationBtnContex::TextLabel);
}

void WZStationBtnContex::Init(Countdown* enterBtnCountdown, LocalizationManager* localizationManager) {
    _enterBtnCountdown = enterBtnCountdown;
    // Init may be called again: the old service is left before the pointer and token are replaced,
    // so a single language subscription remains.
    if (_localizationManager != nullptr) _localizationManager->LanguageChanged.Unsubscribe(_languageToken);
    _localizationManager = localizationManager;
    if (_localizationManager != nullptr) {
        Engine::Ref<WZStationBtnContex> self(this);
        _languageToken = _localizationManager->LanguageChanged.Subscribe([self] {
            if (WZStationBtnContex* context = self.Get()) context->UpdateLocalization();
        });
    }
}

// The Ref reads as null once the countdown is destroyed, which counts as having no text.
bool WZStationBtnContex::HasCountdownText() const {
    const Countdown* countdown = _enterBtnCountdown.Get();
    return countdown != nullptr && countdown->Text() != nullptr;
}

void WZStationBtnContex::UpdateLocalization() {
    if (!HasCountdownText()) return;
    // Without a service the translation key itself becomes the label.
    SetTextLabel(_localizationManager != nullptr
                     ? _localizationManager->GetTranslation("gameplay_wz_shop_enter_wz_station_button")
                     : std::string("gameplay_wz_shop_enter_wz_station_button"));
}

void WZStationBtnContex::EnterCooldownStartedHandler() {
    if (!HasCountdownText()) return;
    SetTextColor(_enterCooldownColor);
    SetBGSprite(_enterCooldownBackground);
}

void WZStationBtnContex::EnterCooldownFinishedHandler() {
    if (!HasCountdownText()) return;
    SetTextColor(_enterDefaultColor);
    SetBGSprite(_enterDefaultBackground);
    // The started handler leaves the label alone; here it is set back to the translated text along
    // with the default look.
    UpdateLocalization();
}

// The registry may be gone first at shutdown; the handler checks this button then.
void WZStationBtnContex::OnDestroy() {
    if (_localizationManager != nullptr && ServiceLocator::Exists())
        _localizationManager->LanguageChanged.Unsubscribe(_languageToken);
    _localizationManager = nullptr;
}

}  // namespace Marvane
