/*
 * Builds the booster items of the gameplay scene's catalogue as child objects. The one-argument
 * Build reads the authored record and hands it to the other overload, which creates the items
 * inactive, copies the record's values into them and activates them last. Template registration is
 * a separate step that uses neither the record nor the items.
 */
#include "combat/BoosterCatalogue.h"

#include "combat/Bloodlust.h"
#include "combat/CatalogueRecord.h"
#include "combat/Invincibility.h"
#include "combat/MonsterWheels.h"
#include "combat/Nitro.h"
#include "combat/RepairKit.h"
#include "combat/StatModifier.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace Marvane {

namespace {

// An inactive child, so its item wakes only once the scene's values are in.
template <typename T>
T* AddItem(Engine::GameObject& catalogue, const char* name) {
    Engine::GameObject* object = Engine::GameObject::Create(name, catalogue.transform());
    object->SetActive(false);
    return object->AddComponent<T>();
}

}  // namespace

bool BoosterCatalogue::Read(BoosterCatalogueRecord& out, std::string& error) {
    return ReadCatalogueRecord(Address, out, error);
}

void BoosterCatalogue::Build(Engine::GameObject& catalogue) {
    BoosterCatalogueRecord record;
    std::string error;
    if (!Read(record, error)) {
        Engine::Debug::LogError(error);
        // Whatever the failed read left in the record is dropped, so the items get the defaults
        // together, such as a boostForce of 5.
        record = BoosterCatalogueRecord{};
    }
    Build(catalogue, record);
}

void BoosterCatalogue::Build(Engine::GameObject& catalogue, const BoosterCatalogueRecord& record) {
    auto* nitro = AddItem<Nitro>(catalogue, "Nitro");
    nitro->_boostForce = record.Nitro.boostForce;
    AddItem<RepairKit>(catalogue, "RepairKit");
    AddItem<Invincibility>(catalogue, "Invincibility");
    auto* wheels = AddItem<MonsterWheels>(catalogue, "MonsterWheels");
    wheels->_buffSettings = record.MonsterWheels.buffSettings;
    AddItem<Powerups::Boosters::Bloodlust>(catalogue, "Bloodlust");
    auto* stat = AddItem<StatModifier>(catalogue, "StatModifier");
    stat->cooldown = record.StatModifier.cooldown;
    stat->_buffSettings = record.StatModifier.buffSettings;
    // Must stay after the assignments above, or items would wake without their values. The loop
    // covers all children, including one that was there before the call.
    for (int i = 0; i < catalogue.transform()->childCount(); ++i)
        catalogue.transform()->GetChild(i)->gameObject()->SetActive(true);
}

void BoosterCatalogue::RegisterTemplates(Engine::SceneSystem& scenes) {
    // A repeated call keeps the template already registered under this name.
    if (!scenes.HasTemplate(RepairKitEffect))
        scenes.RegisterTemplate(RepairKitEffect, [](Engine::GameObject& root) { root.AddComponent<Engine::Animator>(); });
}

}  // namespace Marvane
