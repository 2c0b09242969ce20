#pragma once

#ifdef MARVANE_DEV_TOOLS

#include <vector>

#include "netschema/GlobalEventListener.h"
#include "platform/engine/Event.h"

namespace Net {
class NetworkRuntime;
struct SessionInfo;
}  // namespace Net

namespace Marvane {

// A developer's scene component: one full-screen "Start Client" button that starts the match
// runtime as a client and joins whichever listed session takes players, without matchmaking and
// without a connect token. Developer builds only; the host's identity checks refuse such a guest.
class BackendMenuClient : public GlobalEventListener {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    bool ShowGui() const { return _showGui; }
    // One immediate-mode pass: the button while it is shown.
    void OnGui();

    void StartBegin() override;
    void StartDone() override;
    void SessionListUpdated(const std::vector<Net::SessionInfo>& sessions) override;

private:
    // The network service's runtime: the process's own outside tests.
    Net::NetworkRuntime& Runtime() const;
    void StartClient();
    void TryJoin();

    bool _showGui = true;
    // Started as client and not joined yet: a session may only be listed later.
    bool _joinPending = false;
    Engine::EventToken _guiToken = 0;
};

}  // namespace Marvane

#endif
