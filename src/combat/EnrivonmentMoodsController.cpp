/*
 * Picks one random mood preset in Awake and applies its sun and sky to the render settings, on
 * peers that are not hosts. The sun and the sky are handled separately, so a missing one is logged
 * without blocking the other.
 */
#include "combat/EnrivonmentMoodsController.h"

#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/net/INetworkRuntime.h"

namespace Marvane {

namespace {

// With no network runtime the peer does not count as a host, so it gets a mood.
bool IsHost() {
    if (NetworkManager::IsMatchmakingServer()) return true;
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    return runtime != nullptr && runtime->IsServer();
}

}  // namespace

void EnrivonmentMoodsController::Awake() {
    if (!_enableMoods || IsHost()) return;
    if (Engine::Light* sun = Engine::RenderSettings::sun()) sun->gameObject()->SetActive(false);
    if (_presets.empty()) {
        Engine::Debug::LogError("Presets are empty!!!");
        return;
    }
    // The upper bound is exclusive: three presets give an index from 0 to 2.
    _current = _presets[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(_presets.size())))];
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* light = nullptr;
    if (!_current->SunSource.empty() && engine != nullptr && engine->Scenes().HasTemplate(_current->SunSource))
        light = engine->Scenes().Instantiate(_current->SunSource);
    Engine::Light* sun = light != nullptr ? light->GetComponent<Engine::Light>() : nullptr;
    // A template with no Light on its root object gets one added, so the error below means that no
    // template was instantiated.
    if (light != nullptr && sun == nullptr) sun = light->AddComponent<Engine::Light>();
    if (sun != nullptr)
        Engine::RenderSettings::SetSun(sun);
    else
        Engine::Debug::LogError("SunSource is null!!!");
    if (!_current->SkyboxMaterial.name.empty())
        Engine::RenderSettings::SetSkybox(_current->SkyboxMaterial);
    else
        Engine::Debug::LogError("SkyboxMaterial is null!!!");
}

}  // namespace Marvane
