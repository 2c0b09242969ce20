/*
 * Builds a command whose three parts, input, result and local result, are views onto consecutive
 * runs of the command's own cells. All four descriptors come from one field list, which keeps the
 * layouts alike. A sender calls Create, fills the returned input part and passes it to QueueInput,
 * which finds the command again through FromInput and hands it to the entity.
 */
#include "netschema/MatchPlayerCommand.h"

#include <vector>

#include "platform/net/NetworkEntity.h"
#include "platform/net/RuntimeLog.h"

namespace Marvane {

namespace {

// Order and count are fixed by PropertyIndex and by the parts' first cells 0, 9 and 18; a tenth
// field would make the parts overlap unless those cells move too.
std::vector<PropertyDescriptor> CommandFields() {
    using P = PropertyDescriptor;
    return {
        P::Integer("VictoryPoints", 20, 0, 0, 1000000),
        P::FlagProperty("DiedDuringObjective"),
        P::FlagProperty("IsDefeated"),
        P::Integer("DeathCount", 4, 0, 0, 9),
        P::Integer("MaxDeathCount", 4, 0, 0, 9),
        P::Integer("TotalKills", 10, 0, 0, 999),
        P::Integer("KillsInRow", 7, 0, 0, 100),
        P::FlagProperty("IsSpectator"),
        P::FlagProperty("IsBot"),
    };
}

}  // namespace

const TypeDescriptor& MatchPlayerCommandPart::InputDescriptor() {
    // The factory calls InputDescriptor() again, which is fine only because it runs later, once
    // this static is initialised.
    static const TypeDescriptor descriptor(
        InputTypeId, "Input", TypeKind::CommandPart, CommandFields(),
        []() -> NetObject* { return new MatchPlayerCommandPart(InputDescriptor()); });
    return descriptor;
}

const TypeDescriptor& MatchPlayerCommandPart::ResultDescriptor() {
    static const TypeDescriptor descriptor(
        ResultTypeId, "Result", TypeKind::CommandPart, CommandFields(),
        []() -> NetObject* { return new MatchPlayerCommandPart(ResultDescriptor()); });
    return descriptor;
}

const TypeDescriptor& MatchPlayerCommandPart::LocalResultDescriptor() {
    static const TypeDescriptor descriptor(
        LocalResultTypeId, "LocalResult", TypeKind::CommandPart, CommandFields(),
        []() -> NetObject* { return new MatchPlayerCommandPart(LocalResultDescriptor()); });
    return descriptor;
}

MatchPlayerCommandPart::MatchPlayerCommandPart(const TypeDescriptor& descriptor) : NetObject(descriptor) {
    TrackChanges(true);
}

// The back pointer is what lets FromInput get from a part to its command; the command holds the
// part as a member, so it outlives it.
MatchPlayerCommandPart::MatchPlayerCommandPart(const TypeDescriptor& descriptor, MatchPlayerCommand& command,
                                               int firstCell)
    : NetObject(descriptor, command, firstCell), _command(&command) {
    TrackChanges(true);
}

const TypeDescriptor& MatchPlayerCommand::StaticDescriptor() {
    static const TypeDescriptor descriptor = [] {
        std::vector<PropertyDescriptor> all;
        // Three copies of the nine fields give 27 properties: DeathCount, field 3, is at 3, 12 and
        // 21.
        for (int part = 0; part < 3; ++part) {
            for (PropertyDescriptor& p : CommandFields()) all.push_back(std::move(p));
        }
        return TypeDescriptor(
            TypeIdValue, "MatchPlayerCommand", TypeKind::Command, std::move(all),
            []() -> NetObject* { return new MatchPlayerCommand(); }, 4);
    }();
    return descriptor;
}

MatchPlayerCommand::MatchPlayerCommand()
    : NetworkCommand(StaticDescriptor()),
      _input(MatchPlayerCommandPart::InputDescriptor(), *this, InputFirstCell),
      _result(MatchPlayerCommandPart::ResultDescriptor(), *this, ResultFirstCell),
      _localResult(MatchPlayerCommandPart::LocalResultDescriptor(), *this, LocalResultFirstCell) {}

IMatchPlayerCommandInput* MatchPlayerCommand::Create() {
    auto* command = static_cast<MatchPlayerCommand*>(StaticDescriptor().Take());
    return &command->Input();
}

// The descriptor address tells an input part from a result part, as all three share one class. A
// null input fails the cast and also gives null.
MatchPlayerCommand* MatchPlayerCommand::FromInput(IMatchPlayerCommandInput* input) {
    auto* part = dynamic_cast<MatchPlayerCommandPart*>(input);
    if (part == nullptr || part->Command() == nullptr ||
        &part->Descriptor() != &MatchPlayerCommandPart::InputDescriptor()) {
        return nullptr;
    }
    return part->Command();
}

void MatchPlayerCommand::OnReset() {
    // Each part is a NetObject that tracks its own changes, so a reused command must have all
    // three cleared as well as its base.
    _input.ClearChanged();
    _result.ClearChanged();
    _localResult.ClearChanged();
    NetworkCommand::OnReset();
}

bool QueueInput(Net::NetworkEntity& entity, IMatchPlayerCommandInput* input) {
    MatchPlayerCommand* command = MatchPlayerCommand::FromInput(input);
    if (command == nullptr) {
        // The error is logged only while the entity is attached; false is returned either way.
        if (entity.IsAttached()) Net::RuntimeLog::Error("QueueInput takes the input part of a MatchPlayerCommand");
        return false;
    }
    return entity.QueueCommand(command);
}

}  // namespace Marvane
