#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Marvane::AI {

// A callable with an identity: one bound to an object's method equals any other bound to the same
// object and method, so states and triggers can be removed by the callable that added them. A
// free callable equals only its own copies.
template <typename R>
class BoundCall {
public:
    BoundCall() = default;
    template <typename T>
    BoundCall(T* object, R (T::*method)())
        : _fn([object, method]() -> R { return (object->*method)(); }), _object(object),
          _method(reinterpret_cast<const char*>(&method), sizeof(method)) {}
    // A free callable (a lambda or function); gets an identity of its own.
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<R, F&>>>
    BoundCall(F fn) : _fn(std::move(fn)), _free(++Counter()) {}

    R operator()() const { return _fn(); }
    explicit operator bool() const { return static_cast<bool>(_fn); }
    bool operator==(const BoundCall& other) const {
        if (!_fn || !other._fn) return !_fn && !other._fn;
        if (_free != 0 || other._free != 0) return _free == other._free;
        return _object == other._object && _method == other._method;
    }

private:
    static std::uint64_t& Counter() {
        static std::uint64_t counter = 0;
        return counter;
    }
    std::function<R()> _fn;
    const void* _object = nullptr;
    std::string _method;
    std::uint64_t _free = 0;
};

using TriggerAction = BoundCall<bool>;
using StateAction = BoundCall<void>;

class AIState;
class AIStateMachine;

struct StateTrigger {
    TriggerAction trigger;
};

struct StateTransitionRule {
    AIState* transition = nullptr;
    // The heavier rule wins.
    std::int32_t weight = 0;
    // The state entered through this rule keeps running the previous state's action beside its own.
    bool isBlending = false;
};

// An action, the triggers that must all hold for it to run, and weighted hand-overs to other states.
class AIState {
public:
    explicit AIState(AIStateMachine* machine) : _stateMachine(machine) {}

    std::vector<StateTrigger> triggersToExecuteState;
    std::vector<StateTransitionRule> statesTransitionRules;
    std::vector<AIState*> stateLinks;
    AIState* parentAIState = nullptr;
    AIState* blendingAIState = nullptr;
    StateAction stateAction;
    // The result of the last CheckStateExecute.
    bool isStateCompleted = false;

    void AddTrigger(TriggerAction actionTrigger);
    // Removes the first trigger equal to the given callable.
    void RemoveTrigger(const TriggerAction& actionTrigger);
    // Links a child state; children are checked only inside this state's check.
    void AddNextState(AIState* state);
    void ClearNextStates() { stateLinks.clear(); }

    // Whether every trigger holds and the hand-over to this state is allowed; children are
    // checked from the check after this state's first success on.
    bool CheckStateExecute();
    // Whether every trigger holds; no hand-over test, no flags.
    bool CheckStateExecuteBlend();
    void Execute() {
        if (stateAction) stateAction();
    }

    const StateTransitionRule* RuleTo(const AIState* target) const;
    bool isLinkStarted() const { return _isLinkStarted; }

private:
    friend class AIStateMachine;
    AIStateMachine* _stateMachine;
    bool _isLinkStarted = false;
};

// Picks, each Update, the qualifying state with the heaviest rule from the current one, or the
// default state when nothing qualifies, and runs its action. Plain object, one thread.
class AIStateMachine {
public:
    AIStateMachine() = default;
    AIStateMachine(const AIStateMachine&) = delete;
    AIStateMachine& operator=(const AIStateMachine&) = delete;

    // Raised with the new current state and the previous one.
    Engine::Event<AIState*, AIState*> StateChanged;

    const std::vector<AIState*>& AIStates() const { return _aiStates; }
    std::vector<AIState*>& AIStatesToExecute() { return _aiStatesToExecute; }
    AIState* CurrentAIState() const { return _currentAIState; }
    AIState* DefaultState() const { return _defaultState; }

    AIState* AddState(StateAction action, bool isDefault = false);
    // Nothing when the target is the state itself or the state already has a rule to it.
    void AddTransitionRuleBetweenStates(AIState* state, AIState* rule, std::int32_t weight, bool isBlending = false);
    // Sets the weight of the existing rule; nothing when there is no such rule.
    void UpdateTransitionRule(AIState* state, AIState* rule, std::int32_t weight);
    void RemoveUpdateTransitionRule(AIState* state, AIState* rule);
    // Takes the first state with this action out of the machine's loop; it stays allocated, since
    // other states' rules and links may still point at it.
    void RemoveStateWithAction(const StateAction& action);
    void SetCurrentState(AIState* state);
    void ExecuteStateImmediately(AIState* state);
    bool SatisfiesTransition(const AIState* state, const AIState* stateToExecute) const;
    // The current state's heaviest rule to one of the candidates (ties to the earlier candidate).
    const StateTransitionRule* GetAIStateToExecuteByWeight(const std::vector<AIState*>& aiStates) const;
    void Update();

private:
    std::vector<std::unique_ptr<AIState>> _owned;
    std::vector<AIState*> _aiStates;
    std::vector<AIState*> _aiStatesToExecute;
    AIState* _currentAIState = nullptr;
    AIState* _defaultState = nullptr;
};

}  // namespace Marvane::AI
