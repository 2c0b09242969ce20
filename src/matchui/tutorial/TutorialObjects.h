#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Marvane {

class HintArrow;
class TutorialLootboxSpawner;
class WZStation;

// What the match lesson uses of its scene: where the weapon pickup goes, the station, the loot
// box's place, the hint arrow, the gates and the opponent's escape path. One in the tutorial
// scene.
class TutorialObjects : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> weaponSpawnPoint;
    // The item giver template spawned for the weapon step.
    PowerupType weaponType = PowerupType::SodaLauncher;
    Engine::Ref<WZStation> wzStation;
    // Not used by the lesson.
    Engine::Ref<Engine::Transform> boosterSpawnPoint;
    PowerupType boosterType = PowerupType::Nitro;
    // The hint arrow's target for the loot-box step.
    Engine::Ref<Engine::Transform> lootboxSpawnPoint;
    Engine::Ref<HintArrow> hintArrow;
    // Barriers: all made active when the lesson's list is built, then removed one by one.
    std::vector<Engine::Ref<Engine::GameObject>> gates;
    std::vector<Engine::Ref<Engine::Transform>> botWaypoints;
    Engine::Ref<TutorialLootboxSpawner> tutorialLootboxSpawner;

    // The scene's one, or none.
    static TutorialObjects* Find();
    // The lesson's objects from a map's "tutorialObjects" section, on the stations, zones and
    // points of interest the map built already: the station and the point of interest by name.
    // A section that is no object builds nothing.
    static TutorialObjects* Build(const nlohmann::json& section);
    // The same from the map file of that name; nothing when it has no such section.
    static TutorialObjects* Build(const std::string& map);

    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
