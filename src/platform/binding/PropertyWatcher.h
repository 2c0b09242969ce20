#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/binding/INotifyPropertyChanged.h"

namespace Binding {

// Calls back whenever a view model raises the notice of one property, until Dispose. Safe when
// the view model is deleted first.
class PropertyWatcher {
public:
    PropertyWatcher(INotifyPropertyChanged* viewModel, std::string propertyName, std::function<void()> onChanged);
    ~PropertyWatcher();
    PropertyWatcher(const PropertyWatcher&) = delete;
    PropertyWatcher& operator=(const PropertyWatcher&) = delete;

    void Dispose();
    const std::string& PropertyName() const { return _name; }

private:
    INotifyPropertyChanged* _viewModel;
    std::weak_ptr<void> _viewModelAlive;
    std::string _name;
    std::shared_ptr<std::function<void()>> _callback;
    Engine::EventToken _token = 0;
};

}  // namespace Binding
