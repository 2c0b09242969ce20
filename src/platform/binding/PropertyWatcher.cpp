/*
 * Subscribes to a view model's PropertyChanged event and runs the given callback when a notice
 * names the watched property. The handler reaches the callback through a weak pointer only, so
 * dropping the owning pointer in Dispose silences it.
 */
#include "platform/binding/PropertyWatcher.h"

namespace Binding {

PropertyWatcher::PropertyWatcher(INotifyPropertyChanged* viewModel, std::string propertyName,
                                 std::function<void()> onChanged)
    : _viewModel(viewModel), _name(std::move(propertyName)),
      _callback(std::make_shared<std::function<void()>>(std::move(onChanged))) {
    if (!_viewModel) return;
    _viewModelAlive = _viewModel->AliveToken();
    std::weak_ptr<std::function<void()>> weak = _callback;
    std::string name = _name;
    _token = _viewModel->PropertyChanged.Subscribe(
        [weak, name](INotifyPropertyChanged*, const PropertyChangedEventArgs& args) {
            if (args.PropertyName != name) return;
            // A watcher disposed during this raise is not called again.
            if (auto cb = weak.lock(); cb && *cb) (*cb)();
        });
}

PropertyWatcher::~PropertyWatcher() { Dispose(); }

void PropertyWatcher::Dispose() {
    // An expired token means the view model is gone and its event must not be touched. The fields
    // cleared below make a second Dispose do nothing.
    if (_viewModel && _token && !_viewModelAlive.expired()) _viewModel->PropertyChanged.Unsubscribe(_token);
    _viewModel = nullptr;
    _token = 0;
    _callback.reset();
}

}  // namespace Binding
