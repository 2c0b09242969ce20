/*
 * Spreads one process-wide shadows flag to the togglers: SetShadows stores and raises it, and each
 * started toggler copies it into its own `shadows`.
 */
#include "app/devtools/ShadowsToggler.h"

#include <string>

#include "platform/engine/Log.h"

void ShadowsToggler::SetShadows(bool enabled) {
    ShadowsEnabled = enabled;
    OnShadowsStateChanged.Raise(enabled);
}

void ShadowsToggler::Start() {
    _token = OnShadowsStateChanged.Subscribe([this](bool enabled) { Apply(enabled); });
    // The subscription only brings later changes; this picks up the flag as it stands now.
    Apply(ShadowsEnabled);
}

void ShadowsToggler::OnDestroy() { OnShadowsStateChanged.Unsubscribe(_token); }

void ShadowsToggler::Apply(bool enabled) {
    Engine::Debug::Log(std::string("<color=magenta>SHADOWS ENABLED: ") + (enabled ? "True" : "False") + "</color>");
    shadows = enabled ? LightShadows::Soft : LightShadows::None;
}
