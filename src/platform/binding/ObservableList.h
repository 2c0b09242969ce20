#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/binding/INotifyPropertyChanged.h"
#include "platform/engine/Event.h"

namespace Binding {

// One change of an observable list: what happened and at which index (for a move, from
// `oldIndex` to `index`; a reset means "read the whole list again").
struct CollectionChange {
    enum class Kind { Add, Remove, Replace, Move, Reset };
    Kind kind = Kind::Reset;
    int index = -1;
    int oldIndex = -1;
};

// What a collection binding needs of a list, whatever its item type.
class ObservableListBase {
public:
    virtual ~ObservableListBase() = default;
    Engine::Event<const CollectionChange&> CollectionChanged;
    virtual int Count() const = 0;
    // The item's view model, when items are view models (shared pointers to them); else none.
    virtual INotifyPropertyChanged* ViewModelAt(int index) const = 0;
    // A shared handle keeping the item alive, for the view built from it.
    virtual std::shared_ptr<void> KeepAlive(int index) const = 0;
};

template <typename T>
class ObservableList : public ObservableListBase {
public:
    ObservableList() = default;
    explicit ObservableList(std::vector<T> items) : _items(std::move(items)) {}

    int Count() const override { return static_cast<int>(_items.size()); }
    const T& operator[](int i) const { return _items.at(static_cast<std::size_t>(i)); }
    const std::vector<T>& Items() const { return _items; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    void Add(T item) { Insert(Count(), std::move(item)); }
    void Insert(int index, T item) {
        index = std::clamp(index, 0, Count());
        _items.insert(_items.begin() + index, std::move(item));
        CollectionChanged.Raise(CollectionChange{CollectionChange::Kind::Add, index, -1});
    }
    void RemoveAt(int index) {
        if (index < 0 || index >= Count()) return;
        _items.erase(_items.begin() + index);
        CollectionChanged.Raise(CollectionChange{CollectionChange::Kind::Remove, index, -1});
    }
    bool Remove(const T& item) {
        auto it = std::find(_items.begin(), _items.end(), item);
        if (it == _items.end()) return false;
        RemoveAt(static_cast<int>(it - _items.begin()));
        return true;
    }
    void Set(int index, T item) {
        if (index < 0 || index >= Count()) return;
        _items[static_cast<std::size_t>(index)] = std::move(item);
        CollectionChanged.Raise(CollectionChange{CollectionChange::Kind::Replace, index, -1});
    }
    void Move(int from, int to) {
        if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
        T item = std::move(_items[static_cast<std::size_t>(from)]);
        _items.erase(_items.begin() + from);
        _items.insert(_items.begin() + to, std::move(item));
        CollectionChanged.Raise(CollectionChange{CollectionChange::Kind::Move, to, from});
    }
    void Clear() {
        _items.clear();
        CollectionChanged.Raise(CollectionChange{CollectionChange::Kind::Reset, -1, -1});
    }
    // Replaces every item at once, with one reset notice.
    void Reset(std::vector<T> items) {
        _items = std::move(items);
        CollectionChanged.Raise(CollectionChange{CollectionChange::Kind::Reset, -1, -1});
    }

    INotifyPropertyChanged* ViewModelAt(int index) const override {
        if (index < 0 || index >= Count()) return nullptr;
        if constexpr (requires(const T& t) { t.get(); }) {
            using Item = std::remove_cvref_t<decltype(*std::declval<T>())>;
            if constexpr (std::is_base_of_v<INotifyPropertyChanged, Item>) return _items[static_cast<std::size_t>(index)].get();
        }
        return nullptr;
    }
    std::shared_ptr<void> KeepAlive(int index) const override {
        if (index < 0 || index >= Count()) return nullptr;
        if constexpr (std::is_convertible_v<T, std::shared_ptr<void>>) return _items[static_cast<std::size_t>(index)];
        return nullptr;
    }

private:
    std::vector<T> _items;
};

}  // namespace Binding
