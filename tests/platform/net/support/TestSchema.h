/*
 * Defines a small but complete set of network types and gathers them into one runtime schema. Each
 * type has a static descriptor, built on first use, that lists its properties and a factory; its
 * accessors reach the values by an index that must match the place in that list. The schema holds
 * pointers to these descriptors and adds the templates, the command binding and the receive rules.
 * Events are raised through static Post functions, which take an instance from the current
 * runtime, route it, fill it and send it. On the receiving side, the hit rule compares the sender
 * with the event's target or entity.
 */
#pragma once

#include <climits>
#include <optional>
#include <string>

#include "platform/net/EventDispatch.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkCommand.h"
#include "platform/net/NetworkEvent.h"
#include "platform/net/NetworkState.h"
#include "platform/net/NetworkTransform.h"
#include "platform/net/ReceivePolicy.h"
#include "platform/net/RuntimeSchema.h"

// A schema of the tests' own, so the runtime's tests show it works for any schema a game gives
// it: two states, one command, two events, five templates and the receive rules of the events.
namespace MarvaneTest {

using Marvane::ConnectionId;
using Marvane::EntityEventTargets;
using Marvane::EventReliability;
using Marvane::EventTargets;
using Marvane::NetObject;
using Marvane::NetworkId;
using Marvane::PropertyDescriptor;
using Marvane::TypeDescriptor;

// ---- States ---------------------------------------------------------------------------------

// A vehicle: a smoothed position bound to its object (snapping past 22), a rotation of its own,
// integers of two ranges, a flag, a quantised float and a smoothed raw float.
class CarState final : public Marvane::NetworkState {
public:
    static constexpr int TypeIdValue = 20;
    // Positions in the descriptor's property list below. A property added, removed or moved in one
    // must change in the other too, or an accessor would read its neighbour.
    enum PropertyIndex : int {
        TransformProperty,
        RotationProperty,
        HealthProperty,
        WeaponProperty,
        InvincibleProperty,
        PitchProperty,
        SpeedProperty,
    };

    // The base is built first from the descriptor, so the binding is made on a state that already
    // has its properties.
    CarState() : NetworkState(StaticDescriptor()), _transform(*this, TransformProperty) {}
    static const TypeDescriptor& StaticDescriptor() {
        using P = PropertyDescriptor;
        // Integers take a bit count, an offset, a minimum and a maximum. Weapon may be -1, so an
        // offset of 1 moves -1..255 to 0..256, and 256 is what makes it need 9 bits instead of 8.
        // Pitch works the same way in steps of 0.01: 1.5 becomes (1.5 + 3) / 0.01 = 450, and the
        // top value, 600, fits in 10 bits.
        static const TypeDescriptor descriptor(TypeIdValue, "CarState", Marvane::TypeKind::State,
                                               {
                                                   P::TransformProperty("Transform", true, false).Smooth(22.0f),
                                                   P::RotationProperty("Rotation"),
                                                   P::Integer("Health", 11, 0, 0, 2047),
                                                   P::Integer("Weapon", 9, 1, -1, 255),
                                                   P::FlagProperty("Invincible"),
                                                   P::QuantizedFloat("Pitch", 10, 3.0f, 0.01f, -3.0f, 3.0f),
                                                   P::RawFloat("Speed").Smooth(10.0f),
                                               },
                                               []() -> NetObject* { return new CarState(); });
        return descriptor;
    }

    // The same member as Transform() returns, as a pointer for code that knows only the base
    // class.
    Marvane::NetworkTransform* Binding() override { return &_transform; }
    Marvane::NetworkTransform& Transform() { return _transform; }
    Engine::Quaternion Rotation() const { return RotationValue(RotationProperty); }
    void SetRotation(Engine::Quaternion value) { SetRotationValue(RotationProperty, value); }
    int Health() const { return IntValue(HealthProperty); }
    // Health is described as 0 to 2047, the full range of its 11 bits, so a test value should stay
    // within it.
    void SetHealth(int value) { SetIntValue(HealthProperty, value); }
    int Weapon() const { return IntValue(WeaponProperty); }
    void SetWeapon(int value) { SetIntValue(WeaponProperty, value); }
    bool Invincible() const { return BoolValue(InvincibleProperty); }
    void SetInvincible(bool value) { SetBoolValue(InvincibleProperty, value); }
    float Pitch() const { return FloatValue(PitchProperty); }
    void SetPitch(float value) { SetFloatValue(PitchProperty, value); }
    float Speed() const { return FloatValue(SpeedProperty); }
    void SetSpeed(float value) { SetFloatValue(SpeedProperty, value); }

private:
    Marvane::NetworkTransform _transform;
};

// Everything else: a position and rotation bound to its object, a flag only proxies receive, and
// the counters its controller's commands change. The one state that takes commands.
class PodState final : public Marvane::NetworkState {
public:
    static constexpr int TypeIdValue = 21;
    // The same pairing as in the car state: the order here is the order of the descriptor's list.
    enum PropertyIndex : int {
        TransformProperty,
        OpenProperty,
        SeatProperty,
        PointsProperty,
        DeathsProperty,
        BotProperty,
    };

    PodState() : NetworkState(StaticDescriptor()), _transform(*this, TransformProperty) {}
    static const TypeDescriptor& StaticDescriptor() {
        using P = PropertyDescriptor;
        // Points needs 20 bits because 2^20 is 1048576, just above its maximum of 1000000, while
        // 19 bits would end at 524287. Deaths stops at 9 although its 4 bits could hold 15, so the
        // range is narrower than the bits. Seat is raw and has no declared range.
        static const TypeDescriptor descriptor(TypeIdValue, "PodState", Marvane::TypeKind::State,
                                               {
                                                   P::TransformProperty("Transform", true, true).Smooth(10.0f),
                                                   P::FlagProperty("Open").WithFilter(Marvane::FilterProxies),
                                                   P::RawInteger("Seat"),
                                                   P::Integer("Points", 20, 0, 0, 1000000),
                                                   P::Integer("Deaths", 4, 0, 0, 9),
                                                   P::FlagProperty("Bot"),
                                               },
                                               []() -> NetObject* { return new PodState(); });
        return descriptor;
    }

    // The pod has no typed accessor for its transform, so this is the way to reach it.
    Marvane::NetworkTransform* Binding() override { return &_transform; }
    bool Open() const { return BoolValue(OpenProperty); }
    void SetOpen(bool value) { SetBoolValue(OpenProperty, value); }
    int Seat() const { return IntValue(SeatProperty); }
    void SetSeat(int value) { SetIntValue(SeatProperty, value); }
    int Points() const { return IntValue(PointsProperty); }
    void SetPoints(int value) { SetIntValue(PointsProperty, value); }
    int Deaths() const { return IntValue(DeathsProperty); }
    void SetDeaths(int value) { SetIntValue(DeathsProperty, value); }
    bool Bot() const { return BoolValue(BotProperty); }
    void SetBot(bool value) { SetBoolValue(BotProperty, value); }

private:
    Marvane::NetworkTransform _transform;
};

// ---- The command ----------------------------------------------------------------------------

class StepCommand;

// One part of a step command, "StepInput" or "StepResult": five fields, 36 bits.
class StepPart final : public NetObject {
public:
    // One class serves as two types. The ids must differ, since the schema lists both descriptors
    // side by side.
    static constexpr int InputTypeId = 31;
    static constexpr int ResultTypeId = 32;
    // Indexes within one part, 0 to 4, for the input and the result alike; the part's first cell
    // moves them to the right place in the command.
    enum PropertyIndex : int { PointsProperty, DiedProperty, DeathsProperty, KillsProperty, BotProperty };

    // Returns a new list on each call, so the two part descriptors and the command can each take
    // their own copy. The bits add up as 20 + 1 + 4 + 10 + 1 = 36. A field added here also changes
    // where the result part begins in the command.
    static std::vector<PropertyDescriptor> Fields() {
        using P = PropertyDescriptor;
        return {
            P::Integer("Points", 20, 0, 0, 1000000), P::FlagProperty("Died"), P::Integer("Deaths", 4, 0, 0, 9),
            P::Integer("Kills", 10, 0, 0, 999),      P::FlagProperty("Bot"),
        };
    }
    static const TypeDescriptor& InputDescriptor() {
        // The factory asks for this same descriptor, so it must not run while the descriptor is
        // still being built: entering the initialisation of a static local again from within
        // itself is undefined behaviour.
        static const TypeDescriptor descriptor(InputTypeId, "StepInput", Marvane::TypeKind::CommandPart, Fields(),
                                               []() -> NetObject* { return new StepPart(InputDescriptor()); });
        return descriptor;
    }
    static const TypeDescriptor& ResultDescriptor() {
        // Differs from the input descriptor in id and name only; its factory must pass the result
        // descriptor, or a part made from it would carry the input's type.
        static const TypeDescriptor descriptor(ResultTypeId, "StepResult", Marvane::TypeKind::CommandPart, Fields(),
                                               []() -> NetObject* { return new StepPart(ResultDescriptor()); });
        return descriptor;
    }

    // A part that stands by itself, as the descriptors' factories make it.
    explicit StepPart(const TypeDescriptor& descriptor) : NetObject(descriptor) { TrackChanges(true); }
    // A part laid over the cells of a command from firstCell on. The command must outlive it,
    // which holds for the step command because its parts are its own members.
    StepPart(const TypeDescriptor& descriptor, NetObject& command, int firstCell)
        : NetObject(descriptor, command, firstCell) {
        TrackChanges(true);
    }

    int Points() const { return IntValue(PointsProperty); }
    void SetPoints(int value) { SetIntValue(PointsProperty, value); }
    bool Died() const { return BoolValue(DiedProperty); }
    void SetDied(bool value) { SetBoolValue(DiedProperty, value); }
    int Deaths() const { return IntValue(DeathsProperty); }
    void SetDeaths(int value) { SetIntValue(DeathsProperty, value); }
    int Kills() const { return IntValue(KillsProperty); }
    void SetKills(int value) { SetIntValue(KillsProperty, value); }
    bool Bot() const { return BoolValue(BotProperty); }
    void SetBot(bool value) { SetBoolValue(BotProperty, value); }
};

// The command of a pod's controller: an input and a result part sharing its ten cells.
class StepCommand final : public Marvane::NetworkCommand {
public:
    static constexpr int TypeIdValue = 30;

    // The command's list is the part's fields twice over, input first: properties 0 to 4 belong to
    // the input and 5 to 9 to the result.
    static const TypeDescriptor& StaticDescriptor() {
        static const TypeDescriptor descriptor = [] {
            std::vector<PropertyDescriptor> all;
            for (int part = 0; part < 2; ++part) {
                // Moving out of the list is harmless, because each pass of the outer loop gets a
                // new one.
                for (PropertyDescriptor& p : StepPart::Fields()) all.push_back(std::move(p));
            }
            return TypeDescriptor(
                TypeIdValue, "StepCommand", Marvane::TypeKind::Command, std::move(all),
                []() -> NetObject* { return new StepCommand(); }, 3);
        }();
        return descriptor;
    }
    // A fresh command from the pool holding one reference for the caller.
    static StepCommand* Create() { return static_cast<StepCommand*>(StaticDescriptor().Take()); }

    // The result starts at cell 5 because the input's five fields take cells 0 to 4, so the
    // result's Deaths, index 2, lies in cell 7. The 5 must follow the number of fields in a part.
    // The base comes first in the initialiser order, so the command exists before the parts are
    // laid over it.
    StepCommand()
        : NetworkCommand(StaticDescriptor()),
          _input(StepPart::InputDescriptor(), *this, 0),
          _result(StepPart::ResultDescriptor(), *this, 5) {}

    StepPart& InputPart() override { return _input; }
    StepPart& ResultPart() override { return _result; }

protected:
    // The parts live as long as the command, and a pooled command is used again. Clearing their
    // change marks here keeps the fields set by one use from showing as changed in the next.
    void OnReset() override {
        _input.ClearChanged();
        _result.ClearChanged();
        NetworkCommand::OnReset();
    }

private:
    StepPart _input;
    StepPart _result;
};

// ---- Events ---------------------------------------------------------------------------------

class HitEvent;
class RoundEvent;

// The interface a listener implements to hear hits. It is declared before the event because the
// event's descriptor names it as the dispatcher's second template argument.
class IHitListener {
public:
    virtual ~IHitListener() = default;
    virtual void OnEvent(const HitEvent& evnt) = 0;
};
class IRoundListener {
public:
    virtual ~IRoundListener() = default;
    virtual void OnEvent(const RoundEvent& evnt) = 0;
};

// Made for the runtime now current, routed; none without one. Past any sender rule: the tests
// raise what honest and hostile peers alike could send.
template <typename E>
E* NewEvent(int targets, ConnectionId connection, EventReliability reliability, NetworkId entity) {
    // The runtime is looked up on each call, so a test with several peers must have the intended
    // one current when it posts.
    Marvane::INetworkRuntime* runtime = Marvane::CurrentNetworkRuntime();
    NetObject* object = runtime != nullptr ? runtime->NewInstance(E::StaticDescriptor()) : nullptr;
    // Covers both a missing runtime and one that gave no instance; the callers turn this null into
    // a false result.
    if (object == nullptr) return nullptr;
    // The cast holds because the instance was made from E's own descriptor, whose factory creates
    // an E.
    auto* evnt = static_cast<E*>(object);
    // Only the routing is set here. The caller still has to fill in the properties and then send.
    evnt->SetRouting(targets, connection, reliability, entity);
    return evnt;
}

// Any peer's: an amount dealt to a target, globally or on an entity. A client may raise it for
// everyone (else) about a target carrying its own connection number, or on an entity it owns.
class HitEvent final : public Marvane::NetworkEvent {
public:
    static constexpr int TypeIdValue = 10;
    enum PropertyIndex : int { TargetProperty, AmountProperty };

    HitEvent() : NetworkEvent(StaticDescriptor()) {}
    static const TypeDescriptor& StaticDescriptor() {
        using P = PropertyDescriptor;
        // The two sender rules are separate: the first covers global events, the second events
        // raised on an entity. The last argument is the dispatcher that ties this event to its
        // listener interface.
        static const TypeDescriptor descriptor(
            TypeIdValue, "HitEvent", {P::EntityRef("Target"), P::RawInteger("Amount")},
            []() -> NetObject* { return new HitEvent(); }, Marvane::GlobalSenderRule::AnyPeer,
            Marvane::EntitySenderRule::AnyPeerOnAttached, &Marvane::DispatchEvent<HitEvent, IHitListener>);
        return descriptor;
    }

    NetworkId Target() const { return IdValue(TargetProperty); }
    void SetTarget(NetworkId value) { SetIdValue(TargetProperty, value); }
    int Amount() const { return IntValue(AmountProperty); }
    void SetAmount(int value) { SetIntValue(AmountProperty, value); }

    // Leaves the connection and the entity empty, so the event is global and goes by the target
    // set alone. The target is only a property of the event and does not decide who receives it.
    static bool Post(EventTargets targets, NetworkId target, int amount,
                     EventReliability reliability = EventReliability::ReliableOrdered) {
        return Finish(NewEvent<HitEvent>(static_cast<int>(targets), {}, reliability, {}), target, amount);
    }
    // On the entity, unreliable, as entity events go.
    static bool PostOn(NetworkId entity, EntityEventTargets targets, NetworkId target) {
        // Here the entity gives the route and the target is still just a property; the amount is
        // fixed at 0. Both target enums go through the same int parameter, hence the cast.
        return Finish(NewEvent<HitEvent>(static_cast<int>(targets), {}, EventReliability::Unreliable, entity), target, 0);
    }

private:
    // Shared ending of both ways to raise a hit. False means that no event could be made; true
    // means that it was handed to Send, not that anyone received it.
    static bool Finish(HitEvent* evnt, NetworkId target, int amount) {
        if (evnt == nullptr) return false;
        evnt->SetTarget(target);
        evnt->SetAmount(amount);
        // Comes after the setters so that the event leaves with its values, and nothing touches it
        // afterwards.
        evnt->Send();
        return true;
    }
};

// The host's alone: a round number, to any target set or one connection.
class RoundEvent final : public Marvane::NetworkEvent {
public:
    static constexpr int TypeIdValue = 11;
    enum PropertyIndex : int { RoundProperty };

    RoundEvent() : NetworkEvent(StaticDescriptor()) {}
    static const TypeDescriptor& StaticDescriptor() {
        using P = PropertyDescriptor;
        // A round has 8 bits, 0 to 255, so 256 is already out of range. Only the server may raise
        // it, and the entity rule is None, so it is a global event.
        static const TypeDescriptor descriptor(
            TypeIdValue, "RoundEvent", {P::Integer("Round", 8, 0, 0, 255)}, []() -> NetObject* { return new RoundEvent(); },
            Marvane::GlobalSenderRule::ServerOnly, Marvane::EntitySenderRule::None,
            &Marvane::DispatchEvent<RoundEvent, IRoundListener>);
        return descriptor;
    }

    int Round() const { return IntValue(RoundProperty); }
    void SetRound(int value) { SetIntValue(RoundProperty, value); }

    // To a target set; the connection stays empty because the set alone decides who gets it.
    static bool Post(EventTargets targets, int round) {
        return Finish(NewEvent<RoundEvent>(static_cast<int>(targets), {}, EventReliability::ReliableOrdered, {}), round);
    }
    // To one connection: the marker value takes the place of a target set, and the connection says
    // who is meant.
    static bool Post(ConnectionId connection, int round) {
        return Finish(
            NewEvent<RoundEvent>(Marvane::SingleConnectionTargets, connection, EventReliability::ReliableOrdered, {}),
            round);
    }

private:
    // The same contract as the hit's: false without an event, true once it has been passed to
    // Send.
    static bool Finish(RoundEvent* evnt, int round) {
        if (evnt == nullptr) return false;
        evnt->SetRound(round);
        evnt->Send();
        return true;
    }
};

// ---- The schema -----------------------------------------------------------------------------

// The templates by number.
namespace TestTemplates {
inline constexpr int Pilot = 1;   // a pod, the host's: the entity a client controls
inline constexpr int Beacon = 2;  // a pod, the host's
inline constexpr int Tram = 3;    // a car, the host's
inline constexpr int Car = 4;     // a car a client may create
inline constexpr int Shot = 5;    // a pod a client may create
}  // namespace TestTemplates

namespace TestRules {
// Turns an enumerator into its bit in a 16-bit mask, so value 3 gives 8. The auto parameter lets
// both target enums use it. Values must stay below 16, since the cast would drop a higher bit and
// leave an empty mask.
constexpr std::uint16_t Bit(auto n) { return static_cast<std::uint16_t>(1u << static_cast<int>(n)); }

// A client's hit names a target of its own connection, or is raised on an entity it owns.
inline std::optional<Marvane::RejectionKind> CheckHit(const Marvane::NetworkEvent& evnt, ConnectionId sender,
                                                      const Marvane::INetworkRuntime& runtime) {
    // An entity event is judged by who owns the entity, a global one by the connection number
    // inside its target. With sender 2, a global hit whose target carries 2 passes and one
    // carrying 3 is rejected. The cast relies on this check being registered for the hit event's
    // type id alone.
    bool own = evnt.IsEntityEvent() ? runtime.OwnerConnection(evnt.TargetEntity()) == sender
                                    : static_cast<const HitEvent&>(evnt).Target().Connection() == sender.Number;
    // An empty result means accepted; a value is the reason for the rejection.
    if (own) return std::nullopt;
    return Marvane::RejectionKind::ActorNotSender;
}
}  // namespace TestRules

inline const Net::RuntimeSchema& TestSchema() {
    // Built once, on the first call, and shared by all later callers. The descriptors it points to
    // are static locals as well, so the pointers stay valid after the lambda returns.
    static const Net::RuntimeSchema schema = [] {
        using Senders = Marvane::ReceivePolicy::Senders;
        using TestRules::Bit;
        Net::RuntimeSchema out;
        // The step parts are listed beside the command because they are types with ids and
        // descriptors of their own. A new type has to be added here as well as defined above.
        out.Types = {&HitEvent::StaticDescriptor(),     &RoundEvent::StaticDescriptor(),
                     &CarState::StaticDescriptor(),     &PodState::StaticDescriptor(),
                     &StepCommand::StaticDescriptor(),  &StepPart::InputDescriptor(),
                     &StepPart::ResultDescriptor()};
        // Each row gives the template number, its name, the type id of its state and whether a
        // client may create it. Several templates share a state type, so the state alone does not
        // tell which template an entity came from.
        out.Spawnables = {
            {TestTemplates::Pilot, "Pilot", PodState::TypeIdValue, false},
            {TestTemplates::Beacon, "Beacon", PodState::TypeIdValue, false},
            {TestTemplates::Tram, "Tram", CarState::TypeIdValue, false},
            {TestTemplates::Car, "Car", CarState::TypeIdValue, true},
            {TestTemplates::Shot, "Shot", PodState::TypeIdValue, true},
        };
        // Ties the step command and its two parts to the pod state, which is why cars take no
        // commands.
        out.Commands = {PodState::TypeIdValue, &StepCommand::StaticDescriptor(), &StepPart::InputDescriptor(),
                        &StepPart::ResultDescriptor()};
        // The first mask lists the allowed global target sets, the second the allowed entity
        // target sets. Or-ing two 16-bit values gives an int, so each result is cast back. The
        // round event has empty masks and no check, as its rule admits the host alone.
        out.ReceiveRules = {
            {HitEvent::TypeIdValue, Senders::AnyPeer,
             static_cast<std::uint16_t>(Bit(EventTargets::Others) | Bit(EventTargets::Everyone)),
             static_cast<std::uint16_t>(Bit(EntityEventTargets::Everyone) | Bit(EntityEventTargets::EveryoneExceptOwner)),
             &TestRules::CheckHit,
             {}},
            {RoundEvent::TypeIdValue, Senders::HostOnly, 0, 0, nullptr, {}},
        };
        return out;
    }();
    return schema;
}

}  // namespace MarvaneTest
