#include "menus/AppleLogin.h"

#include "backend/BackendSession.h"
#include "backend/LoginTypeSaver.h"
#include "platform/engine/PlayerPrefs.h"

namespace UI::Contexts::AccountSettings {

void AppleLogin::Logout() {
    Marvane::BackendSession::ForgetAllCredentials();
    Engine::PlayerPrefs::DeleteKey(APPLE_ID_KEY);
    Engine::PlayerPrefs::DeleteKey(APPLE_ID_TOKEN_KEY);
}

void AppleLogin::ResetLoginData() {
    Marvane::LoginTypeSaver().DeleteLoginData();
    Logout();
}

}  // namespace UI::Contexts::AccountSettings
