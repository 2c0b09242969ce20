/*
 * Turns the registry's player records into two bound HUD texts. A defeat event leads to a full
 * recount, and the label setters store the text and then announce the change to the bindings. The
 * event belongs to the MatchPlayerBehaviour class and not to one player, so the subscription made
 * in Awake lasts until OnDestroy drops it by its token.
 */
#include "matchui/PlayersCounterContext.h"

#include "app/OptionalService.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"

namespace Marvane {

void PlayersCounterContext::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("AllPlayersLabel", this, &PlayersCounterContext::AllPlayersLabel);
    table.Add("DeadPlayersLabel", this, &PlayersCounterContext::DeadPlayersLabel);
}

void PlayersCounterContext::SetAllPlayersLabel(const std::string& value) {
    _allPlayersLabel = value;
    OnPropertyChanged(this, &PlayersCounterContext::AllPlayersLabel);
}

void PlayersCounterContext::SetDeadPlayersLabel(const std::string& value) {
    _deadPlayersLabel = value;
    OnPropertyChanged(this, &PlayersCounterContext::DeadPlayersLabel);
}

void PlayersCounterContext::Awake() {
    auto* tutorial = OptionalService<TutorialManager>();
    // The tutorial returns before the subscription, so no recount can run there and the token
    // stays 0.
    if (tutorial != nullptr && tutorial->IsTutorial()) {
        gameObject()->SetActive(false);
        return;
    }
    SetAllPlayersLabel("20");
    // The handler keeps a Ref instead of a bare this and asks it again at each event, so a counter
    // that is gone is skipped.
    Engine::Ref<PlayersCounterContext> self(this);
    _defeatedToken = MatchPlayerBehaviour::OnPlayerDefeatedUpdated.Subscribe([self](MatchPlayerBehaviour&) {
        if (PlayersCounterContext* counter = self.Get()) counter->Recount();
    });
}

// Counts from zero instead of adjusting the old numbers, so a repeated event cannot skew them: 20
// players with 3 defeated give "17" and "3". Without a registry both labels keep their last text.
void PlayersCounterContext::Recount() {
    auto* gameplay = OptionalService<GameplayManager>();
    PlayersRegistry* registry = gameplay != nullptr ? gameplay->PlayersRegistry() : nullptr;
    if (registry == nullptr) return;
    int inMatch = 0, defeated = 0;
    for (const auto& ref : registry->Players()) {
        const MatchPlayerBehaviour* player = ref.Get();
        if (player == nullptr) continue;
        if (player->Data().PlayerStatistics.isDefeated)
            ++defeated;
        else
            ++inMatch;
    }
    SetAllPlayersLabel(std::to_string(inMatch));
    SetDeadPlayersLabel(std::to_string(defeated));
}

void PlayersCounterContext::OnDestroy() {
    MatchPlayerBehaviour::OnPlayerDefeatedUpdated.Unsubscribe(_defeatedToken);
    _defeatedToken = 0;
    MonoContext::OnDestroy();
}

}  // namespace Marvane
