#pragma once

#ifdef MARVANE_DEV_TOOLS

#include <memory>

#include "platform/net/SessionInfo.h"

namespace Marvane {

class ClientNetworkManager;
class ClientProtocolToken;

// A developer's list of the sessions the runtime sees, one button per session, which joins it
// without the matchmaking queue. Developer builds only: such a join still has to pass the host's
// identity and membership checks.
class SessionsListDrawer {
public:
    // The client session object that creates it; the joins go through it.
    explicit SessionsListDrawer(ClientNetworkManager& client) : _client(client) {}

    void ShowUi() { _selectClient = true; }
    void HideUi() { _selectClient = false; }
    bool Shown() const { return _selectClient; }

    // One immediate-mode pass: while shown, a "Join: {0} | {1}/{2}" button per listed session of
    // the directory (host name, current and maximum connections). A press locks the player for a
    // match (StartMatch(true)) and joins that session with the signed-in player's token.
    void OnGui();
    // Joins through the client session, then hides the list.
    void JoinSession(const Net::SessionInfo& session, std::shared_ptr<ClientProtocolToken> token);

private:
    ClientNetworkManager& _client;
    bool _selectClient = false;
};

}  // namespace Marvane

#endif
