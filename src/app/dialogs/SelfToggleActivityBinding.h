#pragma once

#include <any>
#include <memory>
#include <string>

#include "platform/binding/MemberBinding.h"

namespace Marvane {

// Shows or hides its own object (not its children) from a boolean view-model property, through
// an optional value adapter. It stays connected while hidden, so it can show the object again.
class SelfToggleActivityBinding : public Binding::AbstractMemberBinding {
public:
    std::string viewAdapterTypeName;
    std::any viewAdapterOptions;
    std::string viewModelPropertyName;

    const std::string& ViewAdapterTypeName() const { return viewAdapterTypeName; }
    const std::any& ViewAdapterOptions() const { return viewAdapterOptions; }
    const std::string& ViewModelPropertyName() const { return viewModelPropertyName; }
    // Sets the active state of this binding's own object.
    void SetChildrenActive(bool value);

    void Connect() override;
    void Disconnect() override;

private:
    void Copy();
    Binding::ViewModelEndPoint _source;
    std::unique_ptr<Binding::IValueAdapter> _adapter;
    std::unique_ptr<Binding::PropertyWatcher> viewModelWatcher;
};

}  // namespace Marvane
