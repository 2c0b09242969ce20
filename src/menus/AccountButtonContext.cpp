/*
 * Feeds one account button's look to the screen through bound properties and passes presses on to
 * stored calls. UpdateUI turns the linked flag into sprites and a label and announces each changed
 * property. It takes the sprites from the setup given to Init and the text from the service
 * fetched in Awake, so both should run before it.
 */
#include "menus/AccountButtonContext.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "platform/binding/PropertyTable.h"

namespace UI::Contexts::AccountSettings {

void AccountButtonContext::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("IsAuthenticated", this, &AccountButtonContext::IsAuthenticated);
    table.Add("ButtonSprite", this, &AccountButtonContext::ButtonSprite);
    table.Add("BrandSprite", this, &AccountButtonContext::BrandSprite);
    table.Add("StatusLabel", this, &AccountButtonContext::StatusLabel);
}

void AccountButtonContext::Awake() { _localizationManager = Marvane::OptionalService<Marvane::LocalizationManager>(); }

void AccountButtonContext::Init(const AccountSettingsButtonContainer* container, std::function<void()> onClick) {
    _setup = container;
    if (onClick) _onBtnClicked.push_back(std::move(onClick));
}

// Without a setup the sprites keep their earlier values, while the flag and label still change.
// With true, the button takes logOutSprite and the text for "settings_account_logout".
void AccountButtonContext::UpdateUI(bool isAuthenticated) {
    _isAuthenticated = isAuthenticated;
    OnPropertyChanged(this, &AccountButtonContext::IsAuthenticated);
    if (_setup != nullptr) {
        _buttonSprite = isAuthenticated ? _setup->logOutSprite : _setup->logInSprite;
        OnPropertyChanged(this, &AccountButtonContext::ButtonSprite);
        _brandSprite = _setup->brendSprite;
        OnPropertyChanged(this, &AccountButtonContext::BrandSprite);
    }
    const char* key = isAuthenticated ? LOGOUT_KEY : LOGIN_KEY;
    _statusLabel = _localizationManager ? _localizationManager->GetTranslation(key)
                                        : std::string(Marvane::LocalizationManager::DEFAULT_STRING);
    OnPropertyChanged(this, &AccountButtonContext::StatusLabel);
}

void AccountButtonContext::OnClickBtn() {
    // A call may close the screen this button is on.
    auto calls = _onBtnClicked;
    // Calls run in the order Init added them.
    for (const auto& call : calls) call();
}

}  // namespace UI::Contexts::AccountSettings
