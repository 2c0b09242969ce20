#pragma once

#include "platform/net/NetObject.h"

namespace Marvane {

// A command: what the peer that controls an entity does in one step, sent to the entity's owner.
// Its input part travels from the controller to the owner, its result part back; both travel
// whole, every field in property order. The runtime executes a command on the controller when it
// is queued and on the owner when it arrives, and again on the controller when the owner's
// result corrects it. A schema's command type makes instances of a subclass.
class NetworkCommand : public NetObject {
public:
    virtual NetObject& InputPart() = 0;
    virtual NetObject& ResultPart() = 0;

    // Whether this peer has executed the command before (the runtime marks each execution).
    bool IsFirstExecution() const { return !_executed; }
    void MarkExecuted() { _executed = true; }

    // The input as it travels from the controller to the owner, and the result back.
    template <typename Stream>
    bool SerializeInput(Stream& stream) {
        return InputPart().SerializeFields(stream);
    }
    template <typename Stream>
    bool SerializeResult(Stream& stream) {
        return ResultPart().SerializeFields(stream);
    }

protected:
    explicit NetworkCommand(const TypeDescriptor& descriptor) : NetObject(descriptor) {}
    void OnReset() override { _executed = false; }

private:
    bool _executed = false;
};

}  // namespace Marvane
