/*
 * Turns static data records into scene templates: Register stores one builder per usable record,
 * and Build later assembles a pickup from it whenever the template is instantiated. A name already
 * registered is passed over, so registering the same records again changes nothing.
 */
#include "combat/ItemGiverTemplates.h"

#include <string>

#include "combat/ItemGiver.h"
#include "matchui/PowerupCountdownPanel.h"
#include "netschema/ItemGiverState.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/NetworkPowerupBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Marvane {

void ItemGiverTemplates::Build(Engine::GameObject& root, const ::Model::StaticDatas::ItemGiver& record) {
    root.SetLayer(PickupLayer);
    auto* trigger = root.AddComponent<Engine::SphereCollider>();
    trigger->SetRadius(record.triggerRadius);
    trigger->SetTrigger(true);
    // The panel is in place before the giver wakes and looks for it.
    if (record.countdownPanel) {
        Engine::GameObject* canvasObject = Engine::GameObject::Create("CountdownCanvas", root.transform());
        canvasObject->transform()->SetLocalPosition({0, 2, 0});
        canvasObject->AddComponent<Engine::UI::Canvas>()->renderMode = Engine::UI::RenderMode::WorldSpace;
        Engine::GameObject* label = Engine::GameObject::Create("Countdown", canvasObject->transform());
        auto* text = label->AddComponent<Engine::UI::Text>();
        // Only the label is hidden; the panel sits on the canvas object above it, which stays
        // active.
        label->SetActive(false);
        canvasObject->AddComponent<PowerupCountdownPanel>()->text = text;
    }
    root.AddComponent<ItemGiver>()->Configure(record);
    root.AddComponent<NetworkPowerupBehaviour>();
}

void ItemGiverTemplates::Register(Engine::SceneSystem& scenes, const std::vector<::Model::StaticDatas::ItemGiver>& records) {
    for (const auto& record : records) {
        const int id = record.entityId;
        // The range test comes first because the id is then used as an index into Names; ids of
        // other entity kinds are dropped by their state type.
        if (id < SpawnableEntityIds::First || id > SpawnableEntityIds::Last ||
            SpawnableEntityIds::StateTypeIdOf(id) != ItemGiverState::TypeIdValue)
            continue;
        const std::string name(SpawnableEntityIds::Names[static_cast<std::size_t>(id)]);
        if (scenes.HasTemplate(name)) continue;
        // The record is captured by value: the builder runs after this call, when the caller's
        // vector may be gone.
        scenes.RegisterTemplate(name, [record](Engine::GameObject& root) { Build(root, record); });
    }
}

}  // namespace Marvane
