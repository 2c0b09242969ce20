#pragma once

#include "platform/net/NetworkCommand.h"

namespace Net {
class NetworkEntity;
}

namespace Marvane {

// The nine fields every part of a match-player command carries, in this order. Only the input
// part's death and status flags carry values that matter; VictoryPoints, TotalKills and
// KillsInRow are never filled and stay 0.
class IMatchPlayerCommandData {
public:
    virtual ~IMatchPlayerCommandData() = default;
    // 0..1000000.
    virtual int VictoryPoints() const = 0;
    virtual void SetVictoryPoints(int value) = 0;
    virtual bool DiedDuringObjective() const = 0;
    virtual void SetDiedDuringObjective(bool value) = 0;
    virtual bool IsDefeated() const = 0;
    virtual void SetIsDefeated(bool value) = 0;
    // 0..9.
    virtual int DeathCount() const = 0;
    virtual void SetDeathCount(int value) = 0;
    // 0..9.
    virtual int MaxDeathCount() const = 0;
    virtual void SetMaxDeathCount(int value) = 0;
    // 0..999.
    virtual int TotalKills() const = 0;
    virtual void SetTotalKills(int value) = 0;
    // 0..100.
    virtual int KillsInRow() const = 0;
    virtual void SetKillsInRow(int value) = 0;
    virtual bool IsSpectator() const = 0;
    virtual void SetIsSpectator(bool value) = 0;
    virtual bool IsBot() const = 0;
    virtual void SetIsBot(bool value) = 0;
};

class IMatchPlayerCommandInput : public IMatchPlayerCommandData {};
class IMatchPlayerCommandResult : public IMatchPlayerCommandData {};
class IMatchPlayerCommandLocalResult : public IMatchPlayerCommandData {};

class MatchPlayerCommand;

// One part of a match-player command: "Input" (type 78), "Result" (79) or "LocalResult" (80).
// Inside a command it lives in the command's value cells; taken from its own pool it has cells
// of its own.
class MatchPlayerCommandPart final : public NetObject,
                                     public IMatchPlayerCommandInput,
                                     public IMatchPlayerCommandResult,
                                     public IMatchPlayerCommandLocalResult {
public:
    static constexpr int InputTypeId = 78;
    static constexpr int ResultTypeId = 79;
    static constexpr int LocalResultTypeId = 80;
    static constexpr int FieldCount = 9;
    enum PropertyIndex : int {
        VictoryPointsProperty,
        DiedDuringObjectiveProperty,
        IsDefeatedProperty,
        DeathCountProperty,
        MaxDeathCountProperty,
        TotalKillsProperty,
        KillsInRowProperty,
        IsSpectatorProperty,
        IsBotProperty,
    };

    static const TypeDescriptor& InputDescriptor();
    static const TypeDescriptor& ResultDescriptor();
    static const TypeDescriptor& LocalResultDescriptor();

    // A part with cells of its own.
    explicit MatchPlayerCommandPart(const TypeDescriptor& descriptor);
    // A part inside a command, from cell `firstCell` of the command on.
    MatchPlayerCommandPart(const TypeDescriptor& descriptor, MatchPlayerCommand& command, int firstCell);

    // The command this part belongs to; none for a part on its own.
    MatchPlayerCommand* Command() const { return _command; }

    int VictoryPoints() const override { return IntValue(VictoryPointsProperty); }
    void SetVictoryPoints(int value) override { SetIntValue(VictoryPointsProperty, value); }
    bool DiedDuringObjective() const override { return BoolValue(DiedDuringObjectiveProperty); }
    void SetDiedDuringObjective(bool value) override { SetBoolValue(DiedDuringObjectiveProperty, value); }
    bool IsDefeated() const override { return BoolValue(IsDefeatedProperty); }
    void SetIsDefeated(bool value) override { SetBoolValue(IsDefeatedProperty, value); }
    int DeathCount() const override { return IntValue(DeathCountProperty); }
    void SetDeathCount(int value) override { SetIntValue(DeathCountProperty, value); }
    int MaxDeathCount() const override { return IntValue(MaxDeathCountProperty); }
    void SetMaxDeathCount(int value) override { SetIntValue(MaxDeathCountProperty, value); }
    int TotalKills() const override { return IntValue(TotalKillsProperty); }
    void SetTotalKills(int value) override { SetIntValue(TotalKillsProperty, value); }
    int KillsInRow() const override { return IntValue(KillsInRowProperty); }
    void SetKillsInRow(int value) override { SetIntValue(KillsInRowProperty, value); }
    bool IsSpectator() const override { return BoolValue(IsSpectatorProperty); }
    void SetIsSpectator(bool value) override { SetBoolValue(IsSpectatorProperty, value); }
    bool IsBot() const override { return BoolValue(IsBotProperty); }
    void SetIsBot(bool value) override { SetBoolValue(IsBotProperty, value); }

private:
    MatchPlayerCommand* _command = nullptr;
};

// The per-step command of a match player, sent by the peer that controls the player's entity
// to its owner, the host. Four objects share its 27 value cells: the command and its three parts
// (input cells 0..8, result 9..17, local result 18..26). Parts travel whole (no delta compression).
class MatchPlayerCommand final : public NetworkCommand {
public:
    static constexpr int TypeIdValue = 7;
    static constexpr int InputFirstCell = 0;
    static constexpr int ResultFirstCell = 9;
    static constexpr int LocalResultFirstCell = 18;

    static const TypeDescriptor& StaticDescriptor();

    // A new command from the pool, every field 0 or false, holding one reference for the caller;
    // returns its input part for filling.
    static IMatchPlayerCommandInput* Create();
    // The command whose input part this is; none for anything else.
    static MatchPlayerCommand* FromInput(IMatchPlayerCommandInput* input);

    MatchPlayerCommand();

    IMatchPlayerCommandInput& Input() { return _input; }
    IMatchPlayerCommandResult& Result() { return _result; }
    IMatchPlayerCommandLocalResult& LocalResult() { return _localResult; }
    MatchPlayerCommandPart& InputPart() override { return _input; }
    MatchPlayerCommandPart& ResultPart() override { return _result; }
    MatchPlayerCommandPart& LocalResultPart() { return _localResult; }

protected:
    void OnReset() override;

private:
    MatchPlayerCommandPart _input;
    MatchPlayerCommandPart _result;
    MatchPlayerCommandPart _localResult;
};

// On the controller of a match player's entity: hands over the command whose input part
// MatchPlayerCommand::Create() gave this step (see Net::NetworkEntity::QueueCommand). False, with
// an error logged, for an input of no command.
bool QueueInput(Net::NetworkEntity& entity, IMatchPlayerCommandInput* input);

}  // namespace Marvane
