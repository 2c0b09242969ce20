#pragma once

#include <vector>

#include "backend/staticdata/ItemGiverStaticData.h"

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane {

// The item-giver entity templates, one per record of the static data's "powerupGivers", named
// after the record's spawnable entity id.
class ItemGiverTemplates {
public:
    // Layer of a pickup's trigger ("Ignore Raycast": the ground snap and sight lines pass it).
    static constexpr int PickupLayer = 2;

    // Registers the templates not registered yet; records naming no giver entity are skipped.
    static void Register(Engine::SceneSystem& scenes, const std::vector<::Model::StaticDatas::ItemGiver>& records);
    // Builds one pickup on `root`: its trigger, the countdown panel on a world-space canvas, the
    // giver with the record's values and its entity behaviour.
    static void Build(Engine::GameObject& root, const ::Model::StaticDatas::ItemGiver& record);
};

}  // namespace Marvane
