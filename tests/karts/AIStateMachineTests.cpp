#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "karts/AIStateMachine.h"

using namespace Marvane::AI;

namespace {

// Named states whose actions and triggers write to one log; each state's triggers read a flag.
struct Machine {
    AIStateMachine machine;
    std::vector<std::string> log;
    std::map<std::string, bool> holds;
    std::map<std::string, AIState*> states;

    AIState* Add(const std::string& name, bool isDefault = false, bool withTrigger = true) {
        AIState* s = machine.AddState(StateAction([this, name] { log.push_back(name); }), isDefault);
        if (withTrigger) {
            holds[name] = false;
            s->AddTrigger(TriggerAction([this, name] {
                log.push_back("?" + name);
                return holds[name];
            }));
        }
        states[name] = s;
        return s;
    }
    void Rule(const std::string& from, const std::string& to, int weight, bool blending = false) {
        machine.AddTransitionRuleBetweenStates(states[from], states[to], weight, blending);
    }
    // The actions run by one step (trigger calls left out).
    std::vector<std::string> Step() {
        log.clear();
        machine.Update();
        std::vector<std::string> actions;
        for (const auto& l : log)
            if (l[0] != '?') actions.push_back(l);
        return actions;
    }
    std::string Current() const {
        for (const auto& [name, s] : states)
            if (s == machine.CurrentAIState()) return name;
        return "none";
    }
};

TEST(AIStateMachineTest, TiesAmongTheHeaviestQualifyingRulesGoToTheStateAddedFirst) {
    struct Case {
        std::vector<std::string> addOrder;  // the order the three states are added to the machine
        std::string chosen;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, "a"},
        {{"c", "b", "a"}, "c"},
        {{"b", "c", "a"}, "b"},
        {{"light", "c", "a"}, "c"},  // a lighter rule added earliest does not win
    };
    for (const Case& c : cases) {
        Machine m;
        m.Add("idle", true);
        for (const auto& name : c.addOrder) {
            m.Add(name);
            m.holds[name] = true;
        }
        // Rules are always added in the same order, so only the order of adding states decides.
        for (const auto& name : {"a", "b", "c", "light"})
            if (m.states.count(name)) m.Rule("idle", name, std::string(name) == "light" ? 3 : 7);
        m.Step();
        EXPECT_EQ(m.Current(), c.chosen) << c.addOrder[0] << c.addOrder[1] << c.addOrder[2];
    }
}

TEST(AIStateMachineTest, WithNothingQualifyingTheDefaultRunsFromAStateWithRulesAndTheStateItselfFromOneWithout) {
    Machine m;
    m.Add("idle", true);
    m.Add("chase");
    m.Add("flee");
    m.Rule("idle", "chase", 5);
    m.Rule("chase", "flee", 5);
    std::vector<std::string> events;
    m.machine.StateChanged.Subscribe([&](AIState* now, AIState* before) {
        events.push_back((now == m.states["idle"] ? "idle" : now == m.states["chase"] ? "chase" : "flee") +
                         std::string(before ? "" : "<none"));
        m.log.push_back("event");
    });

    m.holds["chase"] = true;
    EXPECT_EQ(m.Step(), (std::vector<std::string>{"event", "event", "chase"}));  // default first, then chase
    EXPECT_EQ(events, (std::vector<std::string>{"idle<none", "chase"}));

    // Chase has a rule: nothing holds, so the default's action runs and then the event comes.
    m.holds["chase"] = false;
    events.clear();
    EXPECT_EQ(m.Step(), (std::vector<std::string>{"idle", "event"}));
    EXPECT_EQ(m.Current(), "idle");

    // Flee has no rules: it runs again, with no event.
    m.holds["chase"] = true;
    m.Step();
    m.holds["flee"] = true;
    m.Step();
    ASSERT_EQ(m.Current(), "flee");
    m.holds["flee"] = m.holds["chase"] = false;
    events.clear();
    EXPECT_EQ(m.Step(), (std::vector<std::string>{"flee"}));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(m.machine.AIStatesToExecute().empty());
}

TEST(AIStateMachineTest, AStateWithoutTriggersQualifiesWheneverTheCurrentStateHasARuleToIt) {
    Machine m;
    m.Add("idle", true);
    m.Add("roam", false, false);
    m.Add("other", false, false);  // no rule from idle: never a candidate while idle is current
    m.Step();
    EXPECT_EQ(m.Current(), "idle");
    m.Rule("idle", "roam", 1);
    EXPECT_EQ(m.Step(), std::vector<std::string>{"roam"});
    EXPECT_EQ(m.Current(), "roam");
}

TEST(AIStateMachineTest, RuleEditsKeepTheFirstWeightRefuseSelfRulesAndIgnoreMissingRules) {
    Machine m;
    AIState* idle = m.Add("idle", true);
    AIState* chase = m.Add("chase");
    m.Rule("idle", "chase", 4);
    m.Rule("idle", "chase", 9, true);
    m.Rule("idle", "idle", 9);
    ASSERT_EQ(idle->statesTransitionRules.size(), 1u);
    EXPECT_EQ(idle->statesTransitionRules[0].weight, 4);
    EXPECT_FALSE(idle->statesTransitionRules[0].isBlending);

    m.machine.UpdateTransitionRule(idle, chase, 6);
    EXPECT_EQ(idle->statesTransitionRules[0].weight, 6);
    m.machine.UpdateTransitionRule(chase, idle, 6);  // no such rule: nothing changes
    EXPECT_TRUE(chase->statesTransitionRules.empty());
    m.machine.RemoveUpdateTransitionRule(chase, idle);
    m.machine.RemoveUpdateTransitionRule(idle, chase);
    EXPECT_TRUE(idle->statesTransitionRules.empty());
}

// Removal by a callable bound to the same object and method.
struct Owner {
    int runs = 0;
    bool ready = true;
    void Drive() { ++runs; }
    void Wait() {}
    bool Ready() { return ready; }
};

TEST(AIStateMachineTest, StatesAndTriggersAreRemovedByTheCallableThatAddedThem) {
    Owner owner, other;
    AIStateMachine machine;
    AIState* wait = machine.AddState(StateAction(&owner, &Owner::Wait));
    AIState* drive = machine.AddState(StateAction(&owner, &Owner::Drive));
    drive->AddTrigger(TriggerAction(&owner, &Owner::Ready));
    drive->AddTrigger(TriggerAction(&owner, &Owner::Ready));
    drive->RemoveTrigger(TriggerAction(&other, &Owner::Ready));
    EXPECT_EQ(drive->triggersToExecuteState.size(), 2u);
    drive->RemoveTrigger(TriggerAction(&owner, &Owner::Ready));
    EXPECT_EQ(drive->triggersToExecuteState.size(), 1u);

    machine.RemoveStateWithAction(StateAction(&other, &Owner::Drive));
    EXPECT_EQ(machine.AIStates().size(), 2u);
    machine.RemoveStateWithAction(StateAction(&owner, &Owner::Drive));
    ASSERT_EQ(machine.AIStates().size(), 1u);
    EXPECT_EQ(machine.AIStates()[0], wait);
    StateAction lambda([] {});
    StateAction copy = lambda;
    EXPECT_TRUE(lambda == copy);
    EXPECT_FALSE(lambda == StateAction([] {}));
}

TEST(AIStateMachineTest, ABlendingRuleRunsThePreviousActionFirstAndDoesNotSwitchBack) {
    Machine m;
    m.Add("patrol", true);
    m.Add("shoot");
    m.Rule("patrol", "shoot", 5, true);
    m.Rule("shoot", "patrol", 8);
    m.holds["shoot"] = true;
    m.Step();
    EXPECT_EQ(m.Step(), (std::vector<std::string>{"patrol", "shoot"}));
    // Patrol's triggers hold and the heaviest rule leads back to it, but shoot blends with it: stay.
    m.holds["patrol"] = true;
    EXPECT_EQ(m.Step(), (std::vector<std::string>{"patrol", "shoot"}));
    EXPECT_EQ(m.Current(), "shoot");
    // Once shoot's own triggers fail, the rule back is taken and the link is dropped (not blending).
    m.holds["shoot"] = false;
    EXPECT_EQ(m.Step(), std::vector<std::string>{"patrol"});
    EXPECT_EQ(m.states["patrol"]->blendingAIState, nullptr);
}

TEST(AIStateMachineTest, LinkedStatesAreCheckedOnlyInsideTheirParentsCheckFromItsSecondSuccessOn) {
    Machine m;
    m.Add("idle", true);
    AIState* attack = m.Add("attack");
    AIState* aim = m.Add("aim");
    attack->AddNextState(aim);
    m.Rule("idle", "attack", 1);
    m.Rule("idle", "aim", 9);  // a linked state is never a candidate, even with the heavier rule
    m.Rule("attack", "aim", 2);
    auto checks = [&](const std::string& name) {
        int n = 0;
        for (const auto& l : m.log) n += l == "?" + name;
        return n;
    };
    m.Step();
    EXPECT_EQ(checks("aim"), 0);
    m.holds["attack"] = m.holds["aim"] = true;
    m.Step();  // attack's first success: links not yet
    EXPECT_EQ(checks("aim"), 0);
    EXPECT_EQ(m.Current(), "attack");
    m.Step();
    EXPECT_EQ(checks("aim"), 1);
    EXPECT_TRUE(aim->isStateCompleted);  // allowed through its parent's hand-over test
    EXPECT_EQ(m.Current(), "attack");
    m.holds["attack"] = false;
    m.Step();  // a failed parent check stops before its links
    EXPECT_EQ(checks("aim"), 0);
}

}  // namespace
