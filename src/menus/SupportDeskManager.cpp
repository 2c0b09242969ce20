/*
 * Connects the player's account to the support client. Init installs the client and subscribes to
 * sign-in, logout and player updates; an update signs the player in to support, and a logout signs
 * them out. The Open methods show conversations and help pages with the player's name and id
 * attached. Two of them store that pair, which OpenFAQ and ShowFAQSection then reuse.
 */
#include "menus/SupportDeskManager.h"

#include <exception>

#include "app/AppConfig.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {
constexpr const char* kServiceName = "SupportDeskManager";
}

Mobile::ISupportService::Config SupportDeskManager::Identity(const std::string& backendPlayerId,
                                                             const std::string& email, const std::string& name) {
    return {{"userId", backendPlayerId}, {"userEmail", email}, {"userName", name}};
}

// The name and id are nested one level down, under customMetadata, unlike the flat map of
// Identity.
Mobile::ISupportService::Config SupportDeskManager::ConversationConfig(const std::string& name,
                                                                       const std::string& backendPlayerId) {
    return {{"customMetadata", {{"Name", name}, {"ID", backendPlayerId}}}};
}

void SupportDeskManager::Init() {
    const AppConfig& config = AppConfig::Current();
    // Runs before the try block, so the client is installed even if the subscriptions below fail,
    // and an exception from Install itself is not caught here.
    Client().Install(config.SupportPlatformId, config.SupportDomain,
                     {{"enableLogging", Mobile::SupportService::LoggingAllowed()}});
    try {
        _dataManager = OptionalService<DataManager>();
        _authentication = OptionalService<UserAuthenticationManager>();
        FollowCurrentUser();
        if (_authentication) {
            // Passing `this` as owner is what lets Dispose remove the handler. The lambda holds a
            // raw pointer, so Dispose must run before the manager is destroyed.
            _authentication->OnLogout.Subscribe([this] { Logout(); }, this);
            // A sign-in after a logout fills a new player object.
            _authentication->OnLoginSucceded.Subscribe([this] { FollowCurrentUser(); }, this);
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string(kServiceName) + " subscription events error: " + e.what());
    }
}

// Only subscribes: the support sign-in happens at the player's next OnUpdated, not here.
void SupportDeskManager::FollowCurrentUser() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr) return;
    _followedUser = user;
    // Removing first keeps a single subscription when the same player object is followed twice, so
    // one update gives one Login.
    user->OnUpdated.UnsubscribeOwner(this);
    user->OnUpdated.Subscribe([this](::Model::User& updated) { Login(updated); }, this);
}

void SupportDeskManager::Dispose() {
    try {
        // Looks the services up again instead of using the pointers stored by Init, and skips one
        // that is absent.
        if (auto* authentication = OptionalService<UserAuthenticationManager>()) {
            authentication->OnLogout.UnsubscribeOwner(this);
            authentication->OnLoginSucceded.UnsubscribeOwner(this);
        }
        // Only the player object still in use: a replaced one is gone with its subscriptions.
        auto* data = OptionalService<DataManager>();
        if (data && _followedUser && data->CurrentUser() == _followedUser) _followedUser->OnUpdated.UnsubscribeOwner(this);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string(kServiceName) + " dispose error: " + e.what());
    }
    // Outside the try block, so the pointer is cleared even after an error.
    _followedUser = nullptr;
}

void SupportDeskManager::Login(::Model::User& user) {
    Client().Login(Identity(user.backendPlayerId, AppConfig::Current().SupportSignInEmail, user.Name));
    // A player without a name is still sent to the client but counts as not authenticated, which
    // matters in OpenDeletionAccountFAQ.
    _authenticated = !user.Name.empty();
}

void SupportDeskManager::Logout() {
    Client().Logout();
    _authenticated = false;
}

void SupportDeskManager::OpenConversation(const std::string& userName, const std::string& backendPlayerId) {
    // Remembered for OpenFAQ and ShowFAQSection, which take no player arguments.
    _userName = userName;
    _backendPlayerId = backendPlayerId;
    Client().ShowConversation(ConversationConfig(userName, backendPlayerId));
}

void SupportDeskManager::OpenDeletionAccountFAQ(const std::string& userName, const std::string& backendPlayerId) {
    _userName = userName;
    _backendPlayerId = backendPlayerId;
    // Signs in with the deletion address only if no named player is signed in. The flag stays
    // false, so the next opening signs in again.
    if (!_authenticated)
        Client().Login(Identity(backendPlayerId, AppConfig::Current().SupportDeletionEmail, userName));
    auto config = ConversationConfig(userName, backendPlayerId);
    // The tag goes into this local config only, so later conversations do not carry it.
    config["tags"] = {DELETION_TAG};
    Client().ShowSingleFAQ(DELETION_FAQ_ID, config);
}

void SupportDeskManager::OpenFAQ() {
    Engine::Debug::Log("Support desk: OpenFAQ");
    // Uses the pair from the last conversation or deletion page opened, not the current player
    // object.
    Client().ShowFAQs(ConversationConfig(_userName, _backendPlayerId));
}

void SupportDeskManager::ShowFAQSection(int id) {
    Engine::Debug::Log("Support desk: ShowFAQSection");
    // The client takes the section as text, so an id of 42 is passed as "42".
    Client().ShowFAQSection(std::to_string(id), ConversationConfig(_userName, _backendPlayerId));
}

}  // namespace Marvane
