#pragma once

#include <string>

#include "platform/engine/Math.h"

namespace Engine {
class GameObject;
}

namespace Marvane::Contexts {

class DriverObjectSelector;

// The view templates of the match starter, the race-end cover and the results screen with its
// four row templates, built in code.
class RaceDialogViews {
public:
    // The results rows: places 1, 2 and 3, then the one of every lower place.
    static constexpr const char* FirstPlaceRow = "RaceResultsItemFirst";
    static constexpr const char* SecondPlaceRow = "RaceResultsItemSecond";
    static constexpr const char* ThirdPlaceRow = "RaceResultsItemThird";
    static constexpr const char* DefaultRow = "RaceResultsItem";

    // Once per process; again changes nothing.
    static void RegisterAll();
    // A podium driver model under `parent`, with one object per suit, shown as the results ask
    // and not as the signed-in player dresses.
    static DriverObjectSelector* BuildPodiumDriver(Engine::GameObject& parent, const std::string& name,
                                                   Engine::Vector2 position);
};

}  // namespace Marvane::Contexts
