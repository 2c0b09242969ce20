/*
 * Builds the ice cannon's catalogue item and the three scene templates behind it from one authored
 * record. Read fetches the record, and the overloads without a record argument fall back to its
 * defaults when reading fails. Build fills in an inactive item and then wakes it;
 * RegisterTemplates stores builder functions under the names by which the item, the beam and the
 * trail ask for their objects.
 */
#include "combat/IceCannonCatalogue.h"

#include "backend/staticdata/StaticDataJson.h"
#include "combat/CatalogueRecord.h"
#include "combat/IceCannon.h"
#include "combat/IceCannonTrail.h"
#include "combat/IceCannonTriggerArea.h"
#include "combat/IceCannonWeapon.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"

namespace Marvane {

namespace {

// Names that resolve to layers 3 and 5 give 8 | 32 = 40. Unknown names come back negative and are
// skipped, as shifting by a negative count is undefined; an empty list gives 0, which matches no
// layer.
int MaskOf(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names)
        if (int layer = Engine::LayerMask::NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

IceCannonCatalogueRecord ReadOrDefaults() {
    IceCannonCatalogueRecord record;
    std::string error;
    if (!IceCannonCatalogue::Read(record, error)) {
        Engine::Debug::LogError(error);
        // Reset as a whole, so values filled in before the read failed don't mix with the
        // defaults.
        record = IceCannonCatalogueRecord{};
    }
    return record;
}

}  // namespace

bool IceCannonCatalogue::Read(IceCannonCatalogueRecord& out, std::string& error) {
    return ReadCatalogueRecord(Address, out, error);
}

void IceCannonCatalogue::Build(Engine::GameObject& catalogue) { Build(catalogue, ReadOrDefaults()); }

void IceCannonCatalogue::Build(Engine::GameObject& catalogue, const IceCannonCatalogueRecord& record) {
    // Inactive until the values are in, so the item wakes with them.
    Engine::GameObject* object = Engine::GameObject::Create("IceCannon", catalogue.transform());
    object->SetActive(false);
    auto* iceCannon = object->AddComponent<IceCannon>();
    iceCannon->weaponTemplate = ModelTemplate;
    iceCannon->_settings.icon = record.icon;
    iceCannon->_settings.trailTemplate = TrailTemplate;
    *iceCannon->_settings.buffSettings = record.buffSettings;
    // Waking runs IceCannon::Awake, which initialises the buff settings over the authored ones.
    // Assigning the record after this point would overwrite what the title data had set.
    object->SetActive(true);
}

void IceCannonCatalogue::RegisterTemplates(Engine::SceneSystem& scenes) { RegisterTemplates(scenes, ReadOrDefaults()); }

void IceCannonCatalogue::RegisterTemplates(Engine::SceneSystem& scenes, const IceCannonCatalogueRecord& record) {
    // Each template is registered once per scene system. A later call with a different record
    // leaves the names already registered as they are.
    if (!scenes.HasTemplate(ModelTemplate))
        scenes.RegisterTemplate(ModelTemplate, [](Engine::GameObject& root) {
            // IceCannonBuff finds the marker and the animator by searching the model's children,
            // so the parts need their components but no particular names.
            auto* marker = root.AddComponent<IceCannonWeapon>();
            Engine::GameObject::Create("Cannon", root.transform())->AddComponent<Engine::Animator>();
            Engine::GameObject* smoke = Engine::GameObject::Create("IceSmoke", root.transform());
            smoke->AddComponent<Engine::ParticleSystem>();
            marker->iceSmokeVfx = smoke;
        });
    // Copied so that the builders can capture values: the record may be a temporary from
    // ReadOrDefaults, gone by the time a template is instantiated.
    const IceCannonCatalogueRecord::TrailRecord trailRecord = record.trail;
    const Engine::Vector3 areaScale = record.freezeArea.scale;
    if (!scenes.HasTemplate(TrailTemplate))
        scenes.RegisterTemplate(TrailTemplate, [trailRecord, areaScale](Engine::GameObject& root) {
            auto* trail = root.AddComponent<IceCannonTrail>();
            // Layer names are resolved when the builder runs, so the layers must be known by then.
            trail->groundMask = MaskOf(trailRecord.groundMask);
            trail->damageMask = MaskOf(trailRecord.damageMask);
            trail->zOffset = trailRecord.zOffset;
            trail->yOffset = trailRecord.yOffset;
            trail->triggerAreaTemplate = FreezeAreaTemplate;
            // The trail gets the same scale as the area template because it uses z as the spacing
            // between areas. With the default z of 3 it lays one after at least 3 m of travel.
            trail->triggerAreaScale = areaScale;
            auto* ribbon = Engine::GameObject::Create("Ice", root.transform())->AddComponent<Engine::TrailRenderer>();
            ribbon->minVertexDistance = trailRecord.minVertexDistance;
            ribbon->startColor = trailRecord.startColor;
            ribbon->endColor = trailRecord.endColor;
        });
    const std::string layer = record.freezeArea.layer;
    if (!scenes.HasTemplate(FreezeAreaTemplate))
        scenes.RegisterTemplate(FreezeAreaTemplate, [areaScale, layer](Engine::GameObject& root) {
            root.transform()->SetLocalScale(areaScale);
            // An unknown layer name leaves the object on the layer it was created with.
            if (int index = Engine::LayerMask::NameToLayer(layer); index >= 0) root.SetLayer(index);
            // A trigger reports karts that enter it without blocking them.
            root.AddComponent<Engine::BoxCollider>()->SetTrigger(true);
            root.AddComponent<IceCannonTriggerArea>();
        });
}

}  // namespace Marvane
