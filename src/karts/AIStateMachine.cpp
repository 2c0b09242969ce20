/*
 * Runs a bot's behaviour as a weighted state machine, one Update at a time. Update gathers the
 * parentless states whose triggers hold and which the current state may hand over to, follows the
 * heaviest rule among them, then runs the chosen state's action, preceded by a blended one if set.
 * The machine owns its states; rules, links and the current and default pointers merely refer to
 * them.
 */
#include "karts/AIStateMachine.h"

#include <algorithm>

namespace Marvane::AI {

void AIState::AddTrigger(TriggerAction actionTrigger) { triggersToExecuteState.push_back({std::move(actionTrigger)}); }

void AIState::RemoveTrigger(const TriggerAction& actionTrigger) {
    auto it = std::find_if(triggersToExecuteState.begin(), triggersToExecuteState.end(),
                           [&](const StateTrigger& t) { return t.trigger == actionTrigger; });
    if (it != triggersToExecuteState.end()) triggersToExecuteState.erase(it);
}

// Setting the parent also takes the child out of Update's own loop, which skips states that have
// one.
void AIState::AddNextState(AIState* state) {
    if (!state) return;
    state->parentAIState = this;
    stateLinks.push_back(state);
}

const StateTransitionRule* AIState::RuleTo(const AIState* target) const {
    for (const StateTransitionRule& r : statesTransitionRules)
        if (r.transition == target) return &r;
    return nullptr;
}

// A state without triggers holds, since 0 equals 0, while an empty trigger counts as failed and
// blocks its state.
bool AIState::CheckStateExecuteBlend() {
    std::size_t held = 0;
    for (StateTrigger& t : triggersToExecuteState)
        if (t.trigger && t.trigger()) ++held;
    return held == triggersToExecuteState.size();
}

bool AIState::CheckStateExecute() {
    // Every trigger runs, even after one fails: triggers may update the owner's flags.
    const bool triggersHold = CheckStateExecuteBlend();
    const bool allowed = _stateMachine->SatisfiesTransition(_stateMachine->CurrentAIState(), this) ||
                         (parentAIState && _stateMachine->SatisfiesTransition(parentAIState, this));
    const bool result = triggersHold && allowed;
    isStateCompleted = result;
    if (!stateLinks.empty()) {
        // Once started, a failing parent leaves its children unchecked, so their isStateCompleted
        // keeps its last value. The first success only sets the flag below; children are first
        // checked on the next successful pass.
        if (_isLinkStarted && !result) return false;
        if (_isLinkStarted)
            for (AIState* link : stateLinks) link->CheckStateExecute();
        if (result && !_isLinkStarted) _isLinkStarted = true;
    }
    return result;
}

AIState* AIStateMachine::AddState(StateAction action, bool isDefault) {
    // Held by unique_ptr so that state addresses stay valid when the vector grows.
    _owned.push_back(std::make_unique<AIState>(this));
    AIState* state = _owned.back().get();
    state->stateAction = std::move(action);
    _aiStates.push_back(state);
    if (isDefault) _defaultState = state;
    return state;
}

void AIStateMachine::AddTransitionRuleBetweenStates(AIState* state, AIState* rule, std::int32_t weight,
                                                    bool isBlending) {
    // RuleTo returns the first match, so a second rule to the same target could never take effect;
    // a weight is changed through UpdateTransitionRule instead.
    if (!state || !rule || state == rule || state->RuleTo(rule)) return;
    state->statesTransitionRules.push_back({rule, weight, isBlending});
}

void AIStateMachine::UpdateTransitionRule(AIState* state, AIState* rule, std::int32_t weight) {
    if (!state) return;
    for (StateTransitionRule& r : state->statesTransitionRules)
        if (r.transition == rule) {
            r.weight = weight;
            return;
        }
}

void AIStateMachine::RemoveUpdateTransitionRule(AIState* state, AIState* rule) {
    if (!state) return;
    auto& rules = state->statesTransitionRules;
    auto it = std::find_if(rules.begin(), rules.end(), [rule](const StateTransitionRule& r) { return r.transition == rule; });
    if (it != rules.end()) rules.erase(it);
}

void AIStateMachine::RemoveStateWithAction(const StateAction& action) {
    auto it = std::find_if(_aiStates.begin(), _aiStates.end(), [&](AIState* s) { return s->stateAction == action; });
    if (it != _aiStates.end()) _aiStates.erase(it);
}

void AIStateMachine::SetCurrentState(AIState* state) {
    AIState* previous = _currentAIState;
    // Subscribers run before the member is assigned, so CurrentAIState still returns the previous
    // state inside a handler.
    if (state != previous && StateChanged.HasSubscribers()) StateChanged.Raise(state, previous);
    _currentAIState = state;
}

void AIStateMachine::ExecuteStateImmediately(AIState* state) {
    if (state) state->Execute();
    SetCurrentState(state);
}

bool AIStateMachine::SatisfiesTransition(const AIState* state, const AIState* stateToExecute) const {
    // With no current state every state may be entered, and a state may always follow itself.
    if (!state || state == stateToExecute) return true;
    return state->RuleTo(stateToExecute) != nullptr;
}

const StateTransitionRule* AIStateMachine::GetAIStateToExecuteByWeight(const std::vector<AIState*>& aiStates) const {
    if (!_currentAIState) return nullptr;
    const StateTransitionRule* best = nullptr;
    for (AIState* candidate : aiStates) {
        const StateTransitionRule* r = _currentAIState->RuleTo(candidate);
        // Strict comparison keeps the earlier candidate on a tie. The current state has no rule to
        // itself, so another candidate wins over it even with a weight of 1 or below.
        if (r && (!best || r->weight > best->weight)) best = r;
    }
    return best;
}

void AIStateMachine::Update() {
    if (!_currentAIState) SetCurrentState(_defaultState);
    for (AIState* state : _aiStates)
        if (!state->parentAIState && state->CheckStateExecute()) _aiStatesToExecute.push_back(state);

    if (_aiStatesToExecute.empty()) {
        if (_currentAIState && _defaultState)
            ExecuteStateImmediately(_currentAIState->statesTransitionRules.empty() ? _currentAIState : _defaultState);
        return;
    }
    if (const StateTransitionRule* rule = GetAIStateToExecuteByWeight(_aiStatesToExecute)) {
        AIState* target = rule->transition;
        // Prevents flipping between two blended states. If A enters B by a blending rule and B has
        // a rule back to A, A may qualify at once; B stays as long as its own triggers hold, which
        // runs them again here.
        const bool stay = _currentAIState && target == _currentAIState->blendingAIState &&
                          _currentAIState->CheckStateExecuteBlend();
        if (!stay) {
            // The rule lies in the current state's vector, so it is read before SetCurrentState,
            // whose subscribers might alter that vector.
            target->blendingAIState = rule->isBlending ? _currentAIState : nullptr;
            SetCurrentState(target);
        }
    } else {
        // Either nothing is current and the first added candidate starts, or the current state is
        // the only candidate and stays.
        SetCurrentState(_aiStatesToExecute.front());
    }
    if (AIState* current = _currentAIState) {
        if (current->blendingAIState && current->blendingAIState->stateAction) current->blendingAIState->Execute();
        current->Execute();
    }
    // Emptied after the actions, so they can still see this pass's candidates while the next
    // Update starts with none.
    _aiStatesToExecute.clear();
}

}  // namespace Marvane::AI
