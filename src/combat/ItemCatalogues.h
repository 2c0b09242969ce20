#pragma once

namespace Engine {
class GameObject;
class SceneSystem;
}  // namespace Engine

namespace Marvane::ItemCatalogues {

// The templates of what every weapon, booster and the ice cannon spawn.
void RegisterTemplates(Engine::SceneSystem& scenes);

// Every item kind as a child of the catalogue object, then the item manager that finds them
// there; the kinds must be in place before the manager wakes.
void Build(Engine::GameObject& catalogue);

}  // namespace Marvane::ItemCatalogues
