/*
 * Looks up a view model's bindable properties, declared on first use, and raises change notices by
 * property name, throwing for a name the table lacks.
 */
#include "platform/binding/INotifyPropertyChanged.h"

#include <memory>

namespace Binding {

PropertyTable& INotifyPropertyChanged::Properties() {
    if (!_declared) {
        // Set before the virtual call, so a DeclareProperties override that calls Properties()
        // gets the table instead of recursing.
        _declared = true;
        DeclareProperties(_properties);
    }
    return _properties;
}

std::string INotifyPropertyChanged::ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments go first, since a "::" inside them would otherwise be the last one found:
    // "Ns::Box<A::B>" becomes "Ns::Box", then "Box".
    if (auto template_start = name.find('<'); template_start != std::string::npos) name.erase(template_start);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

std::string INotifyPropertyChanged::ViewModelTypeName() const { return ShortTypeName(typeid(*this)); }

void INotifyPropertyChanged::OnPropertyChanged(const std::string& propertyName) {
    if (!CanNotify()) return;
    if (!Properties().Has(propertyName))
        throw std::invalid_argument("Expression '" + propertyName + "' refers to a property that is not from type " +
                                    ViewModelTypeName() + ".");
    Raise(propertyName);
}

void INotifyPropertyChanged::Raise(const std::string& name) {
    if (!PropertyChanged.HasSubscribers()) return;
    PropertyChanged.Raise(this, PropertyChangedEventArgs{name});
}

}  // namespace Binding
