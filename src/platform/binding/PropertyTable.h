#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Binding {

class ObservableListBase;

// The bindable properties of one view model, by name: views read and write them through this
// table, since the language has no reflection. Values travel as std::any holding the property's
// own (decayed) type.
class PropertyTable {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<std::any()> get;
        std::function<void(const std::any&)> set;  // none for a read-only property
        std::function<std::shared_ptr<ObservableListBase>()> list;  // for list-valued properties
        // True when the given member pointer (wrapped in std::any) is this property's getter.
        std::function<bool(const std::any&)> isGetter;
    };

    // Declares a property read by `getter` (and written by `setter`, when given) on `self`.
    template <typename C, typename R, typename Setter = std::nullptr_t>
    void Add(std::string name, C* self, R (C::*getter)() const, Setter setter = nullptr) {
        using T = std::decay_t<R>;
        Entry e;
        e.name = std::move(name);
        e.type = typeid(T);
        e.get = [self, getter] { return std::any(T((self->*getter)())); };
        if constexpr (!std::is_same_v<Setter, std::nullptr_t>) {
            e.set = [self, setter](const std::any& v) {
                if (const T* value = std::any_cast<T>(&v)) (self->*setter)(*value);
            };
        }
        if constexpr (std::is_convertible_v<T, std::shared_ptr<ObservableListBase>>) {
            e.list = [self, getter]() -> std::shared_ptr<ObservableListBase> { return (self->*getter)(); };
        }
        e.isGetter = [getter](const std::any& candidate) {
            auto* p = std::any_cast<R (C::*)() const>(&candidate);
            return p && *p == getter;
        };
        _entries.push_back(std::move(e));
    }

    const Entry* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<Entry>& Entries() const { return _entries; }
    // The name of the property whose getter this is, or empty.
    template <typename C, typename R>
    std::string NameOf(R (C::*getter)() const) const {
        std::any candidate(getter);
        for (const Entry& e : _entries)
            if (e.isGetter && e.isGetter(candidate)) return e.name;
        return {};
    }

private:
    std::vector<Entry> _entries;
};

}  // namespace Binding
