#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/binding/PropertyTable.h"
#include "platform/engine/Event.h"

namespace Binding {

class INotifyPropertyChanged;

struct PropertyChangedEventArgs {
    std::string PropertyName;
};

// (sender, arguments): the sender is the view model that changed.
using PropertyChangedEventHandler = Engine::Event<INotifyPropertyChanged*, const PropertyChangedEventArgs&>;

// A view model: raises a notice with the exact name of every bindable property that changed,
// and lists its bindable properties by name.
class INotifyPropertyChanged {
public:
    virtual ~INotifyPropertyChanged() = default;

    PropertyChangedEventHandler PropertyChanged;

    // The bindable properties, declared by DeclareProperties on first use.
    PropertyTable& Properties();
    // The class's own name without namespaces ("ResourcePanelContext").
    std::string ViewModelTypeName() const;
    // Expires when the view model is deleted, so watchers never touch a dead one.
    std::weak_ptr<void> AliveToken() const { return _alive; }

protected:
    // Declares the class's bindable properties; overrides call their base first.
    virtual void DeclareProperties(PropertyTable& table) {}
    // Whether notices may be raised now (a destroyed scene view model raises none).
    virtual bool CanNotify() const { return true; }

    // Raises PropertyChanged for the property that `getter` reads. The getter must be a declared
    // property of the type of `source` or one of its bases; anything else is a programming error.
    template <typename Source, typename C, typename R>
    void OnPropertyChanged(Source* source, R (C::*getter)() const) {
        if (!CanNotify()) return;
        if constexpr (!std::is_base_of_v<C, Source>) {
            std::string name = Properties().NameOf(getter);
            throw std::invalid_argument("Expression '" + (name.empty() ? ShortTypeName(typeid(C)) + " member" : name) +
                                        "' refers to a property that is not from type " +
                                        ShortTypeName(typeid(Source)) + ".");
        } else {
            std::string name = Properties().NameOf(getter);
            if (name.empty())
                throw std::invalid_argument("Expression '" + ShortTypeName(typeid(C)) +
                                            " member' refers to a method, not a property.");
            Raise(name);
        }
    }
    // A field is never a property.
    template <typename Source, typename C, typename T>
        requires std::is_member_object_pointer_v<T C::*>
    void OnPropertyChanged(Source*, T C::*) {
        throw std::invalid_argument("Expression '" + ShortTypeName(typeid(C)) + " member' refers to a field, not a property.");
    }
    // By name, for properties whose getter is not a member function.
    void OnPropertyChanged(const std::string& propertyName);

    static std::string ShortTypeName(const std::type_info& type);

private:
    void Raise(const std::string& name);
    PropertyTable _properties;
    bool _declared = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// What a binding asks its surroundings for: the view model it binds to.
class IViewModelProvider {
public:
    virtual ~IViewModelProvider() = default;
    virtual INotifyPropertyChanged* GetViewModel() = 0;
};

}  // namespace Binding
