/*
 * Holds the flags shared by card items and reports their changes to the bindings. Each setter
 * stores the value before it notifies, so a listener reading the getter sees the new state, and it
 * notifies even when the value is unchanged.
 */
#include "garage/BaseCardItemContext.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"

namespace Marvane::Contexts {

BaseCardItemContext::BaseCardItemContext()
    : _dataManager(OptionalService<DataManager>()), _localizationManager(OptionalService<LocalizationManager>()) {}

// The names registered here are the ones bindings look up, so they must match the views.
void BaseCardItemContext::DeclareProperties(Binding::PropertyTable& t) {
    Context::DeclareProperties(t);
    t.Add("IsActive", this, &BaseCardItemContext::IsActive);
    t.Add("IsSelected", this, &BaseCardItemContext::IsSelected);
    t.Add("IsLocked", this, &BaseCardItemContext::IsLocked);
}

void BaseCardItemContext::SetIsActive(bool value) {
    _isActive = value;
    OnPropertyChanged(this, &BaseCardItemContext::IsActive);
}
void BaseCardItemContext::SetIsSelected(bool value) {
    _isSelected = value;
    OnPropertyChanged(this, &BaseCardItemContext::IsSelected);
}
void BaseCardItemContext::SetIsLocked(bool value) {
    _isLocked = value;
    OnPropertyChanged(this, &BaseCardItemContext::IsLocked);
}

}  // namespace Marvane::Contexts
