#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/binding/INotifyPropertyChanged.h"
#include "platform/binding/ObservableList.h"
#include "platform/binding/PropertyWatcher.h"
#include "platform/binding/ValueAdapter.h"
#include "platform/binding/WidgetProperties.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Binding {

// A view model's property as a binding finds it: the nearest view model at or above the
// binding's object that has a property of that name ("Name", or "TypeName.Name" to pick the
// view model by its type).
struct ViewModelEndPoint {
    INotifyPropertyChanged* viewModel = nullptr;
    std::string propertyName;
    const PropertyTable::Entry* entry = nullptr;
    explicit operator bool() const { return entry != nullptr; }
    std::any Get() const { return entry && entry->get ? entry->get() : std::any(); }
    bool Set(const std::any& value) const;
};

ViewModelEndPoint FindViewModelProperty(Engine::Component* from, const std::string& reference);

// Base of the bindings placed on view objects. A binding connects when its object first
// becomes active (after the view's template is built, so its view model is there) and stays
// connected while the object is hidden, until it is destroyed.
class AbstractMemberBinding : public Engine::Component {
public:
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    bool IsConnected() const { return _connected; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

protected:
    bool _connected = false;
};

// Keeps a widget property in step with a view-model property: one way (view model to view) or
// two way (the widget's own changes are written back). The value passes through the named
// adapter, or else through the built-in conversions.
class PropertyBinding : public AbstractMemberBinding {
public:
    enum class Mode { OneWay, TwoWay };

    std::string viewModelPropertyName;
    Engine::Component* view = nullptr;  // the widget; this object's first widget when none
    std::string viewPropertyName;
    std::string viewAdapterTypeName;
    std::any viewAdapterOptions;
    Mode mode = Mode::OneWay;

    void Connect() override;
    void Disconnect() override;
    // Copies the view model's value to the widget now.
    void UpdateView();

private:
    void UpdateViewModel();
    Engine::Ref<Engine::Component> _view;
    ViewModelEndPoint _source;
    WidgetProperties::Accessor _accessor;
    std::unique_ptr<IValueAdapter> _adapter;
    std::unique_ptr<PropertyWatcher> _watcher;
    std::function<void()> _unwatchView;
    bool _copying = false;
};

// The view-model side of a template instance: the item its bindings bind to.
class TemplateContext : public Engine::Component, public IViewModelProvider {
public:
    INotifyPropertyChanged* GetViewModel() override { return _viewModel; }
    void Set(INotifyPropertyChanged* viewModel, std::shared_ptr<void> keepAlive) {
        _viewModel = viewModel;
        _keepAlive = std::move(keepAlive);
    }
    bool WantsUpdate() const override { return false; }

private:
    INotifyPropertyChanged* _viewModel = nullptr;
    std::shared_ptr<void> _keepAlive;
};

// Builds one child view per item of an observable list of view models, under `container`
// (this object's transform when none), in list order, keeping them in step with the list. The
// view of an item is the engine template named in `templates` for the item's view-model type
// name; items of other types get no view.
class CollectionBinding : public AbstractMemberBinding {
public:
    std::string viewModelPropertyName;
    std::map<std::string, std::string> templates;
    Engine::Transform* container = nullptr;

    void Connect() override;
    void Disconnect() override;
    // The views, in list order (none for items without a template).
    const std::vector<Engine::Ref<Engine::GameObject>>& Views() const { return _views; }

private:
    void Rebind();
    // Views for the list's items in its order, keeping the views of items that had one.
    void RebuildViews();
    void OnChange(const CollectionChange& change);
    Engine::GameObject* MakeView(int index);
    void DestroyView(std::size_t index);
    void Reorder();
    ViewModelEndPoint _source;
    std::shared_ptr<ObservableListBase> _list;
    Engine::EventToken _listToken = 0;
    std::unique_ptr<PropertyWatcher> _watcher;
    std::vector<Engine::Ref<Engine::GameObject>> _views;
};

}  // namespace Binding
