#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/AccountSettingsObject.h"
#include "platform/binding/MonoContext.h"

namespace Marvane {
class LocalizationManager;
}

namespace UI::Contexts::AccountSettings {

// One provider's button on the account screen: its look follows whether the player's account
// is linked to that provider (log-out look) or not (log-in look).
class AccountButtonContext : public Marvane::MonoContext {
public:
    static constexpr const char* LOGOUT_KEY = "settings_account_logout";
    static constexpr const char* LOGIN_KEY = "settings_account_login";

    bool IsAuthenticated() const { return _isAuthenticated; }
    Engine::UI::SpriteRef ButtonSprite() const { return _buttonSprite; }
    Engine::UI::SpriteRef BrandSprite() const { return _brandSprite; }
    std::string StatusLabel() const { return _statusLabel; }

    // Keeps the look and adds `onClick` to the button's calls (a second Init adds a second call).
    void Init(const AccountSettingsButtonContainer* container, std::function<void()> onClick);
    void UpdateUI(bool isAuthenticated);
    void OnClickBtn();

    void Awake() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    std::vector<std::function<void()>> _onBtnClicked;
    const AccountSettingsButtonContainer* _setup = nullptr;
    Marvane::LocalizationManager* _localizationManager = nullptr;
    bool _isAuthenticated = false;
    Engine::UI::SpriteRef _buttonSprite;
    Engine::UI::SpriteRef _brandSprite;
    std::string _statusLabel;
};

}  // namespace UI::Contexts::AccountSettings
