#pragma once

namespace Marvane::Contexts {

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
};

}  // namespace Marvane::Contexts
