#pragma once

#include <string>

#include "app/IService.h"
#include "platform/mobile/SupportService.h"

namespace Model {
class User;
}

namespace Marvane {

class DataManager;
class UserAuthenticationManager;

// Wraps the customer-support client: installs it at start, keeps its identity in step with the
// signed-in player, and opens conversations and help articles with the player's name and backend
// id attached so support staff find the account. The identity carries the backend id, the name
// and a configured placeholder address, never a real address, token or device id, and nothing
// of it is written to the log.
class SupportDeskManager : public Marvane::IService {
public:
    // The help article on deleting an account, and the tag its conversations carry.
    static constexpr const char* DELETION_FAQ_ID = "14";
    static constexpr const char* DELETION_TAG = "account-deletion";

    // Installs the client (its own logging only in debug builds) and follows the player.
    void Init() override;
    void Dispose() override;

    void OpenConversation(const std::string& userName, const std::string& backendPlayerId);
    // Sends an identity first when no named player has been given to the client.
    void OpenDeletionAccountFAQ(const std::string& userName, const std::string& backendPlayerId);
    void OpenFAQ();
    void ShowFAQSection(int id);

    // Every update of the player's data.
    void Login(::Model::User& user);
    void Logout();

    bool IsAuthenticated() const { return _authenticated; }

    static Mobile::ISupportService::Config Identity(const std::string& backendPlayerId, const std::string& email,
                                                    const std::string& name);
    static Mobile::ISupportService::Config ConversationConfig(const std::string& name, const std::string& backendPlayerId);

private:
    // Subscribes to the current player's updates; again after a sign-in replaced the player.
    void FollowCurrentUser();
    Mobile::ISupportService& Client() const { return Mobile::SupportService::Current(); }

    DataManager* _dataManager = nullptr;
    UserAuthenticationManager* _authentication = nullptr;
    ::Model::User* _followedUser = nullptr;
    std::string _userName;
    std::string _backendPlayerId;
    bool _authenticated = false;
};

}  // namespace Marvane
