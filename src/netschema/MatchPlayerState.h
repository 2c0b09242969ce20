/*
 * Gives game code a typed view of a match player's replicated values. IMatchPlayerState is the
 * interface callers use, and MatchPlayerState implements it by passing a property index to the
 * value accessors of its base. No value is held in a member here, so the index order and the
 * descriptor must agree. ControlledPlayer goes from a connection to the read-only interface.
 */
#pragma once

#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkState.h"

namespace Marvane {

// The replicated state of a match player, owned by the host.
class IMatchPlayerState : public virtual IState {
public:
    // Index in the player registry; raw 32 bits.
    virtual int PlayerId() const = 0;
    // Unlike the counters below, this has no declared range, so any int can be carried.
    virtual void SetPlayerId(int value) = 0;
    // 0..1000000.
    virtual int VictoryPoints() const = 0;
    virtual void SetVictoryPoints(int value) = 0;
    virtual bool DiedDuringObjective() const = 0;
    virtual void SetDiedDuringObjective(bool value) = 0;
    virtual bool IsDefeated() const = 0;
    virtual void SetIsDefeated(bool value) = 0;
    // 0..9.
    virtual int DeathCount() const = 0;
    // Independent of MaxDeathCount here: setting one neither checks nor changes the other.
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
    // From VictoryPoints to IsBot, the fields and ranges are the same as those of
    // IMatchPlayerCommandData.
    virtual void SetIsBot(bool value) = 0;
};

class MatchPlayerState final : public NetworkState, public IMatchPlayerState {
public:
    // ControlledPlayer passes this id to the runtime to pick out the match player state.
    static constexpr int TypeIdValue = 50;
    // Numbered from 0 in the order of the descriptor's list; insert or move an entry in both
    // places. PlayerId pushes the rest up by one compared with MatchPlayerCommandPart, so
    // VictoryPoints is 1 here but 0 there, and indexes can't be exchanged between the two.
    enum PropertyIndex : int {
        PlayerIdProperty,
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

    MatchPlayerState();
    // Returns the same object on every call, built on the first.
    static const TypeDescriptor& StaticDescriptor();

    int PlayerId() const override { return IntValue(PlayerIdProperty); }
    void SetPlayerId(int value) override { SetIntValue(PlayerIdProperty, value); }
    int VictoryPoints() const override { return IntValue(VictoryPointsProperty); }
    // Nothing is clamped at this level; the 0..1000000 limit is declared only in the descriptor.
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
};

// On the host: the state of the match player whose entity the connection controls; none when it
// controls none.
const IMatchPlayerState* ControlledPlayer(const INetworkRuntime& runtime, ConnectionId connection);

}  // namespace Marvane
