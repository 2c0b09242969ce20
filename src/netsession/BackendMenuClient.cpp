/*
 * Draws a start button, starts the runtime as a client when it is pressed, then joins a random
 * listed session. StartClient binds this component as the runtime's listener, and the flow
 * continues in StartBegin, StartDone and SessionListUpdated. The last two work through
 * _joinPending, which stays set until JoinRandomSession returns true. Without MARVANE_DEV_TOOLS
 * the file compiles to nothing.
 */
#ifdef MARVANE_DEV_TOOLS

#include "netsession/BackendMenuClient.h"

#include <memory>

#include "app/AppConfig.h"
#include "netschema/MatchSchema.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpSessionDirectory.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/SessionProperties.h"
#include "platform/ui/ImmediateGui.h"

namespace Marvane {

namespace UI = Engine::UI;

void BackendMenuClient::Awake() {
    Engine::Debug::Log("BackendMenuClient: awake");
    Engine::Application::SetTargetFrameRate(30);
}

void BackendMenuClient::OnEnable() {
    GlobalEventListener::OnEnable();
    _guiToken = UI::ImmediateGui::OnGui().Subscribe([this] { OnGui(); }, this);
}

void BackendMenuClient::OnDisable() {
    UI::ImmediateGui::OnGui().Unsubscribe(_guiToken);
    _guiToken = 0;
    GlobalEventListener::OnDisable();
}

Net::NetworkRuntime& BackendMenuClient::Runtime() const {
    NetworkManager* network = NetworkManager::Instance();
    return network ? network->Runtime() : Net::NetworkRuntime::Main();
}

void BackendMenuClient::OnGui() {
    // Read once, before BeginArea, so a start that hides the button during this pass still reaches
    // the matching EndArea.
    if (!_showGui) return;
    UI::ImmediateGui::BeginArea(Engine::Rect(10, 10, static_cast<float>(Engine::Screen::Width() - 20),
                                             static_cast<float>(Engine::Screen::Height() - 20)));
    UI::GuiStyle style;
    style.expandWidth = style.expandHeight = true;
    if (UI::ImmediateGui::Button("Start Client", style)) StartClient();
    UI::ImmediateGui::EndArea();
}

void BackendMenuClient::StartClient() {
    // The runtime's bare defaults list no sessions at all: the client starts with what every
    // client start of the game takes, its settings, the match schema and the session directory.
    NetworkManager* network = NetworkManager::Instance();
    Net::NetworkRuntime& runtime = Runtime();
    // A local copy, so the schema and directory set below leave the settings it came from
    // unchanged. A directory that is already configured is kept.
    Net::RuntimeSettings settings = network ? network->RuntimeSettings() : runtime.Settings();
    settings.Schema = &MatchSchema();
    if (!settings.Directory) {
        settings.Directory = std::make_shared<Net::HttpSessionDirectory>(AppConfig::Current().GameBackendUri,
                                                                         std::string(), std::string());
    }
    runtime.BindListener(*this);
    runtime.StartClient(settings);
}

void BackendMenuClient::StartBegin() {
    _showGui = false;
    Runtime().Tokens().Register<Net::SessionProperties>("SessionProperties");
}

void BackendMenuClient::StartDone() {
    if (!Runtime().IsClient()) return;
    Engine::Debug::Log("BackendMenuClient: started as client, joining a random session");
    // Set before the attempt because TryJoin clears it on success; in the other order it would
    // stay set after a join and the next list would try again.
    _joinPending = true;
    TryJoin();
}

// A fresh client has listed nothing yet when its start is done: it joins at the first list that
// holds a session taking players.
void BackendMenuClient::SessionListUpdated(const std::vector<Net::SessionInfo>&) {
    if (_joinPending) TryJoin();
}

void BackendMenuClient::TryJoin() {
    Net::NetworkRuntime& runtime = Runtime();
    if (!runtime.IsRunning() || !runtime.IsClient() || runtime.SessionList().empty()) return;
    // An empty list or a refused join leaves the flag set, so the next SessionListUpdated tries
    // again.
    if (runtime.JoinRandomSession(nullptr)) _joinPending = false;
}

}  // namespace Marvane

#endif
