#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class ClientReadyEvent;

class IClientReadyEventListener {
public:
    virtual ~IClientReadyEventListener() = default;
    virtual void OnEvent(const ClientReadyEvent& evnt) = 0;
};

// Client to host: all 20 match-player entities are present.
class ClientReadyEvent final : public NetworkEvent, public EventForms<ClientReadyEvent, true, true> {
public:
    static constexpr int TypeIdValue = 26;

    ClientReadyEvent();
    static const TypeDescriptor& StaticDescriptor();

    // Sets every field in property order through its setter.
    void SetFields();
};

}  // namespace Marvane
