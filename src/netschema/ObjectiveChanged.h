#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class ObjectiveChanged;

class IObjectiveChangedListener {
public:
    virtual ~IObjectiveChangedListener() = default;
    virtual void OnEvent(const ObjectiveChanged& evnt) = 0;
};

// Host to clients: the current objective.
class ObjectiveChanged final : public NetworkEvent, public EventForms<ObjectiveChanged, true, false, int, int, bool> {
public:
    static constexpr int TypeIdValue = 17;
    enum PropertyIndex : int { IdProperty, DurationProperty, IsLastProperty };

    ObjectiveChanged();
    static const TypeDescriptor& StaticDescriptor();

    // Id of the current objective; -1 for none; -1..255.
    int id() const { return IntValue(IdProperty); }
    void SetId(int value) { SetIntValue(IdProperty, value); }
    // Duration of the current objective in whole seconds; 0 with none; 0..10000.
    int duration() const { return IntValue(DurationProperty); }
    void SetDuration(int value) { SetIntValue(DurationProperty, value); }
    // No further objective follows.
    bool isLast() const { return BoolValue(IsLastProperty); }
    void SetIsLast(bool value) { SetBoolValue(IsLastProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int id, int duration, bool isLast);
};

}  // namespace Marvane
