#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class ClientFocusRestored;

class IClientFocusRestoredListener {
public:
    virtual ~IClientFocusRestoredListener() = default;
    virtual void OnEvent(const ClientFocusRestored& evnt) = 0;
};

// Client to host: the application regained focus; asks for the objective data.
class ClientFocusRestored final : public NetworkEvent, public EventForms<ClientFocusRestored, true, true> {
public:
    static constexpr int TypeIdValue = 27;

    ClientFocusRestored();
    static const TypeDescriptor& StaticDescriptor();

    // Sets every field in property order through its setter.
    void SetFields();
};

}  // namespace Marvane
