#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class RefreshObjectiveData;

class IRefreshObjectiveDataListener {
public:
    virtual ~IRefreshObjectiveDataListener() = default;
    virtual void OnEvent(const RefreshObjectiveData& evnt) = 0;
};

// Host to one client: the current objective and its time left.
class RefreshObjectiveData final : public NetworkEvent,
                                   public EventForms<RefreshObjectiveData, true, true, int, float> {
public:
    static constexpr int TypeIdValue = 28;
    enum PropertyIndex : int { IdProperty, TimeProperty };

    RefreshObjectiveData();
    static const TypeDescriptor& StaticDescriptor();

    // Id of the host's current objective; -1 for none; -1..255.
    int id() const { return IntValue(IdProperty); }
    void SetId(int value) { SetIntValue(IdProperty, value); }
    // Seconds left on the objective's timer; 0 without a timer; 0..2048, in steps of 0.01.
    float time() const { return FloatValue(TimeProperty); }
    void SetTime(float value) { SetFloatValue(TimeProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int id, float time);
};

}  // namespace Marvane
