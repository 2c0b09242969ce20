#pragma once

#include <utility>
#include <vector>

#include "app/dialogs/IDialogState.h"
#include "match/LeaderboardsItemModel.h"

namespace Marvane::Dialogs {

// The race-end dialog shown between a match's finish and the scene change; the two variants
// tell a completed match from a defeat (or a leave), each fading in over FadeInTime seconds.
class RaceEndDialogState : public IDialogState {
public:
    RaceEndDialogState(bool fadeInOnInit, float fadeInTime) : FadeInOnInit(fadeInOnInit), FadeInTime(fadeInTime) {}
    bool FadeInOnInit = false;
    float FadeInTime = 0;
};

class RaceCompletedEndDialogState final : public RaceEndDialogState {
public:
    using RaceEndDialogState::RaceEndDialogState;
};

class RaceDefeatedEndDialogState final : public RaceEndDialogState {
public:
    using RaceEndDialogState::RaceEndDialogState;
};

// The results dialogs (victory and defeat): the own row, the final ranking, whether the match
// counts as won and whether the player saw it to its end. The rows' player records belong to
// the match service and stay valid until the next match finishes.
class RaceResultsDialogState final : public IDialogState {
public:
    RaceResultsDialogState(LeaderboardsItemModel myResults, std::vector<LeaderboardsItemModel> list, bool isVictory,
                           bool hasFinishedMatch)
        : List(std::move(list)), MyResults(std::move(myResults)), IsVictory(isVictory), HasFinishedMatch(hasFinishedMatch) {}

    std::vector<LeaderboardsItemModel> List;
    LeaderboardsItemModel MyResults;
    bool IsVictory = false;
    bool HasFinishedMatch = false;
};

}  // namespace Marvane::Dialogs
