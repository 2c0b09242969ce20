/*
 * Draws joinable sessions in immediate mode: each pass reads the runtime's list anew, and the pass
 * in which a button reports a press also performs the join. The flag _selectClient gates the
 * buttons; JoinSession clears it, so later passes draw none until ShowUi sets it again.
 */
#ifdef MARVANE_DEV_TOOLS

#include "netsession/SessionsListDrawer.h"

#include <vector>

#include "backend/BackendDirectAPI.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/ClientProtocolToken.h"
#include "platform/engine/Application.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/ui/ImmediateGui.h"

namespace Marvane {

namespace UI = Engine::UI;

void SessionsListDrawer::OnGui() {
    // On a 1920 by 1080 screen this gives 1900 by 980 from (10, 90), which leaves 10 free at the
    // right and bottom edges.
    UI::ImmediateGui::BeginArea(Engine::Rect(10, 90, static_cast<float>(Engine::Screen::Width() - 20),
                                             static_cast<float>(Engine::Screen::Height() - 100)));
    // Without a signed-in player there is no token to join with, so nothing to offer.
    ::Model::User* user = _selectClient ? _client.CurrentUser() : nullptr;
    if (!user) {
        // The area is already open, so this early exit has to close it as well.
        UI::ImmediateGui::EndArea();
        return;
    }
    std::shared_ptr<ClientProtocolToken> token = ClientNetworkManager::BuildConnectToken(*user);
    UI::GuiStyle style;
    style.fontSize = 45;
    style.centred = true;
    style.textColor = Engine::Color::White();
    style.expandWidth = style.expandHeight = true;
    // Copied: a join may refresh the list being drawn.
    const std::vector<Net::SessionInfo> sessions = _client.Runtime().SessionList();
    for (const Net::SessionInfo& session : sessions) {
        if (session.Source != Net::SessionSource::Directory) continue;
        const std::string text = "Join: " + session.HostName + " | " + std::to_string(session.ConnectionsCurrent) +
                                 "/" + std::to_string(session.ConnectionsMax);
        if (!UI::ImmediateGui::Button(text, style)) continue;
        BackendDirectAPI::StartMatch(true, nullptr, nullptr);
        JoinSession(session, token);
        // One join per pass; leaving by break rather than return still reaches EndArea.
        break;
    }
    UI::ImmediateGui::EndArea();
}

void SessionsListDrawer::JoinSession(const Net::SessionInfo& session, std::shared_ptr<ClientProtocolToken> token) {
    _client.JoinSession(session, std::move(token));
    HideUi();
}

}  // namespace Marvane

#endif
