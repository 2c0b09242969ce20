/*
 * Stores one enum value as an integer under a single preference key and turns it back into the
 * enum on load.
 */
#include "backend/LoginTypeSaver.h"

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"

namespace Marvane {

void LoginTypeSaver::SaveAccountLoginType(Enumerators::AccountLoginType type) {
    Engine::PlayerPrefs::SetInt(ACCOUNT_LOGIN_TYPE_KEY, static_cast<int>(type));
    Engine::PlayerPrefs::Save();
}

Enumerators::AccountLoginType LoginTypeSaver::LoadAccountLoginType() const {
    if (!Engine::PlayerPrefs::HasKey(ACCOUNT_LOGIN_TYPE_KEY)) {
        Engine::Debug::Log("Hasn't login info");
        return Enumerators::AccountLoginType::None;
    }
    int stored = Engine::PlayerPrefs::GetInt(ACCOUNT_LOGIN_TYPE_KEY, 0);
    // The cast below checks nothing, so a number under 0 or above FaceBook's value is turned into
    // None first; a stored -1, for example, loads as None.
    if (stored < 0 || stored > static_cast<int>(Enumerators::AccountLoginType::FaceBook)) {
        return Enumerators::AccountLoginType::None;
    }
    return static_cast<Enumerators::AccountLoginType>(stored);
}

void LoginTypeSaver::DeleteLoginData() {
    Engine::PlayerPrefs::DeleteKey(ACCOUNT_LOGIN_TYPE_KEY);
    Engine::PlayerPrefs::Save();
}

}  // namespace Marvane
