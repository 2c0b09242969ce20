#include "platform/http/HttpClient.h"

#include "platform/engine/Engine.h"
#include "platform/http/CurlHttpClient.h"

namespace Http {

namespace {

IHttpClient* g_override = nullptr;

CurlHttpClient& DefaultClient() {
    static CurlHttpClient client;
    return client;
}

void HookFrameLoop() {
    static const bool hooked = [] {
        // One poll per frame, before the game's own update, so a reply that arrived is seen by
        // the same frame's logic.
        Engine::Engine::BeforeFrame().Subscribe([] { HttpClient::Get().Poll(); });
        // A finished engine takes its objects with it: nothing may call back into them later.
        Engine::Engine::EngineShutdown().Subscribe([] { DefaultClient().AbortAll(); });
        return true;
    }();
    (void)hooked;
}

}  // namespace

IHttpClient& HttpClient::Get() {
    HookFrameLoop();
    if (g_override != nullptr) return *g_override;
    return DefaultClient();
}

void HttpClient::Override(IHttpClient* client) { g_override = client; }

}  // namespace Http
