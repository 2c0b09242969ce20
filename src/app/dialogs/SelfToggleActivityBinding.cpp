/*
 * Copies a bool view-model property into the active state of the binding's own object. Connect
 * drops any earlier watcher, finds the property, creates the optional adapter, installs a new
 * watcher and copies the current value at once. Each change the watcher reports then runs Copy
 * again, until Disconnect disposes of it.
 */
#include "app/dialogs/SelfToggleActivityBinding.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Marvane {

void SelfToggleActivityBinding::SetChildrenActive(bool value) { gameObject()->SetActive(value); }

void SelfToggleActivityBinding::Connect() {
    Disconnect();
    _source = Binding::FindViewModelProperty(this, viewModelPropertyName);
    if (!_source) {
        Engine::Debug::LogError("Binding on '" + gameObject()->name() + "': no view model with the property '" +
                                viewModelPropertyName + "'");
        return;
    }
    _adapter = viewAdapterTypeName.empty() ? nullptr : Binding::ValueAdapters::Create(viewAdapterTypeName);
    Engine::Ref<SelfToggleActivityBinding> self(this);
    viewModelWatcher = std::make_unique<Binding::PropertyWatcher>(_source.viewModel, _source.propertyName, [self] {
        if (auto* binding = self.Get(); binding && binding->gameObject()->IsAlive()) binding->Copy();
    });
    _connected = true;
    Copy();
}

void SelfToggleActivityBinding::Disconnect() {
    if (viewModelWatcher) viewModelWatcher->Dispose();
    viewModelWatcher.reset();
    _connected = false;
}

void SelfToggleActivityBinding::Copy() {
    std::any value = _source.Get();
    if (_adapter) value = _adapter->Convert(value, viewAdapterOptions);
    // Only an exact bool is applied; a value of another type, such as the int 1, leaves the
    // object's state unchanged.
    if (const bool* active = std::any_cast<bool>(&value)) SetChildrenActive(*active);
}

}  // namespace Marvane
