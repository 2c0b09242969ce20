/*
 * Connects view objects to view-model properties and keeps the two in step. A binding finds its
 * property by searching up the object tree, then watches it: PropertyBinding copies single values
 * through an adapter or a conversion, while CollectionBinding turns list changes into child views.
 * Both Connect methods begin with Disconnect, so connecting again does not leave a second
 * subscription behind. In CollectionBinding, _views runs parallel to the list, with an empty
 * reference for an item that got no view, and the index-based changes rely on that.
 */
#include "platform/binding/MemberBinding.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/ui/ViewTemplates.h"

namespace Binding {

bool ViewModelEndPoint::Set(const std::any& value) const {
    if (!entry || !entry->set) return false;
    // The entry's setter ignores a std::any of another type, so the value is first brought to the
    // property's exact type; an empty conversion result writes nothing and gives false, as a
    // read-only property does.
    std::any converted = std::type_index(value.type()) == entry->type ? value : ConvertValue(value, entry->type);
    if (!converted.has_value()) return false;
    entry->set(converted);
    return true;
}

ViewModelEndPoint FindViewModelProperty(Engine::Component* from, const std::string& reference) {
    ViewModelEndPoint out;
    if (!from || !from->gameObject()) return out;
    std::string typeName, name = reference;
    if (auto dot = reference.rfind('.'); dot != std::string::npos) {
        typeName = reference.substr(0, dot);
        // Only the last part of a qualified type is kept, because ViewModelTypeName has no
        // namespaces: "Game.ShopContext.Title" looks for type "ShopContext" and property "Title",
        // while plain "Title" accepts a view model of any type.
        if (auto inner = typeName.rfind('.'); inner != std::string::npos) typeName = typeName.substr(inner + 1);
        name = reference.substr(dot + 1);
    }
    for (Engine::GameObject* go = from->gameObject(); go; go = go->ParentObject()) {
        for (auto& c : go->Components()) {
            auto* provider = dynamic_cast<IViewModelProvider*>(c.get());
            if (!provider || c->IsDestroyPending()) continue;
            INotifyPropertyChanged* vm = provider->GetViewModel();
            if (!vm || (!typeName.empty() && vm->ViewModelTypeName() != typeName)) continue;
            // A nearer view model without the property does not end the search, which goes on
            // through the object's other components and then its parents. The entry points into
            // the view model's own table, so it stays valid only while that table lives and does
            // not grow.
            if (const auto* entry = vm->Properties().Find(name)) {
                out.viewModel = vm;
                out.propertyName = name;
                out.entry = entry;
                return out;
            }
        }
    }
    return out;
}

void AbstractMemberBinding::Awake() { Connect(); }

// The watcher and the subscriptions hold callbacks that capture this, so they are dropped before
// the binding goes away.
void AbstractMemberBinding::OnDestroy() { Disconnect(); }

// ---- PropertyBinding ----------------------------------------------------------------------

void PropertyBinding::Connect() {
    Disconnect();
    _source = FindViewModelProperty(this, viewModelPropertyName);
    if (!_source) {
        Engine::Debug::LogError("Binding on '" + gameObject()->name() + "': no view model with the property '" +
                                viewModelPropertyName + "'");
        return;
    }
    Engine::Component* widget = view;
    if (!widget)
        for (auto& c : gameObject()->Components())
            if (!dynamic_cast<AbstractMemberBinding*>(c.get()) && WidgetProperties::Find(c.get(), viewPropertyName).get) {
                widget = c.get();
                // A Transform that has the property is only a fallback: the loop goes on, and a
                // later matching component replaces it.
                if (!dynamic_cast<Engine::Transform*>(widget)) break;
            }
    _accessor = WidgetProperties::Find(widget, viewPropertyName);
    if (!_accessor.get) {
        Engine::Debug::LogError("Binding on '" + gameObject()->name() + "': no widget property '" + viewPropertyName + "'");
        return;
    }
    _view = widget;
    if (!viewAdapterTypeName.empty()) {
        _adapter = ValueAdapters::Create(viewAdapterTypeName);
        // An unknown adapter is logged but does not stop the connection; values then pass through
        // ConvertValue where the types differ.
        if (!_adapter) Engine::Debug::LogError("Binding: unknown value adapter '" + viewAdapterTypeName + "'");
    }
    _watcher = std::make_unique<PropertyWatcher>(_source.viewModel, _source.propertyName, [this] {
        if (IsAlive() && gameObject()->IsAlive()) UpdateView();
    });
    // A widget property without a watch function is still bound, but only from view model to
    // widget.
    if (mode == Mode::TwoWay && _accessor.watch) _unwatchView = _accessor.watch(widget, [this] { UpdateViewModel(); });
    _connected = true;
    UpdateView();
}

void PropertyBinding::Disconnect() {
    if (_watcher) _watcher->Dispose();
    _watcher.reset();
    if (_unwatchView) _unwatchView();
    _unwatchView = nullptr;
    _adapter.reset();
    _connected = false;
}

void PropertyBinding::UpdateView() {
    Engine::Component* widget = _view.Get();
    if (!widget || !_accessor.set || _copying) return;
    std::any value = _source.Get();
    if (_adapter) value = _adapter->Convert(value, viewAdapterOptions);
    if (value.has_value() && std::type_index(value.type()) != _accessor.type) value = ConvertValue(value, _accessor.type);
    // Reached with no value when the property has no getter or a conversion failed; the widget
    // then keeps what it shows.
    if (!value.has_value()) return;
    // Setting the widget can fire the watch callback, which would write the value straight back;
    // the flag makes UpdateViewModel return at once. UpdateViewModel raises the same flag, so a
    // notice that arrives during its own write does not set the widget again.
    _copying = true;
    _accessor.set(widget, value);
    _copying = false;
}

void PropertyBinding::UpdateViewModel() {
    Engine::Component* widget = _view.Get();
    if (!widget || _copying) return;
    std::any value = _accessor.get(widget);
    if (_adapter) value = _adapter->ConvertBack(value, viewAdapterOptions);
    _copying = true;
    _source.Set(value);
    _copying = false;
}

// ---- CollectionBinding --------------------------------------------------------------------

void CollectionBinding::Connect() {
    Disconnect();
    _source = FindViewModelProperty(this, viewModelPropertyName);
    if (!_source || !_source.entry->list) {
        Engine::Debug::LogError("Collection binding on '" + gameObject()->name() + "': no list property '" +
                                viewModelPropertyName + "'");
        return;
    }
    _watcher = std::make_unique<PropertyWatcher>(_source.viewModel, _source.propertyName, [this] {
        if (IsAlive()) Rebind();
    });
    _connected = true;
    Rebind();
}

// The views are left in place; a later Connect reaches RebuildViews, which can reuse them.
void CollectionBinding::Disconnect() {
    if (_watcher) _watcher->Dispose();
    _watcher.reset();
    if (_list && _listToken) _list->CollectionChanged.Unsubscribe(_listToken);
    _list.reset();
    _listToken = 0;
    _connected = false;
}

void CollectionBinding::Rebind() {
    // The token belongs to the old list, so it is given up before the getter supplies a list that
    // may be a different object.
    if (_list && _listToken) _list->CollectionChanged.Unsubscribe(_listToken);
    _listToken = 0;
    _list = _source.entry->list();
    if (!_list) {
        while (!_views.empty()) DestroyView(_views.size() - 1);
        return;
    }
    _listToken = _list->CollectionChanged.Subscribe([this](const CollectionChange& change) {
        if (IsAlive()) OnChange(change);
    });
    RebuildViews();
}

void CollectionBinding::RebuildViews() {
    // A list laid out again mostly holds the items it held: their views are kept (with whatever
    // state they have), so only the items new to the list pay for a view.
    std::unordered_map<INotifyPropertyChanged*, Engine::Ref<Engine::GameObject>> kept;
    // Existing views are indexed by their item. With views for A and B and a new list of C and A,
    // the view of A is reused, C gets a new one, and B stays in the map and is destroyed at the
    // end.
    for (auto& ref : _views) {
        Engine::GameObject* view = ref.Get();
        if (!view) continue;
        auto* context = view->GetComponent<TemplateContext>();
        if (context && context->GetViewModel()) kept.emplace(context->GetViewModel(), ref);
    }
    std::vector<Engine::Ref<Engine::GameObject>> views;
    views.reserve(static_cast<std::size_t>(_list->Count()));
    for (int i = 0; i < _list->Count(); ++i) {
        INotifyPropertyChanged* vm = _list->ViewModelAt(i);
        auto it = vm ? kept.find(vm) : kept.end();
        if (it == kept.end()) {
            // MakeView may return null; the empty slot is still added so that positions keep
            // matching the list.
            views.emplace_back(MakeView(i));
            continue;
        }
        // The new list's handle keeps the item alive from now on.
        it->second.Get()->GetComponent<TemplateContext>()->Set(vm, _list->KeepAlive(i));
        views.push_back(it->second);
        // Taking the entry out spares the view from the destruction below, and makes a second
        // occurrence of the same item get a view of its own.
        kept.erase(it);
    }
    for (auto& [vm, ref] : kept)
        if (Engine::GameObject* view = ref.Get()) Engine::Object::Destroy(view);
    _views = std::move(views);
    Reorder();
}

void CollectionBinding::OnChange(const CollectionChange& change) {
    if (!_list) return;
    // A reset carries index -1, which would wrap to a huge number as a size_t.
    const auto index = static_cast<std::size_t>(std::max(0, change.index));
    switch (change.kind) {
        case CollectionChange::Kind::Add:
            _views.insert(_views.begin() + static_cast<long>(std::min(index, _views.size())), MakeView(change.index));
            break;
        case CollectionChange::Kind::Remove:
            if (index < _views.size()) DestroyView(index);
            break;
        case CollectionChange::Kind::Replace:
            if (index < _views.size()) {
                DestroyView(index);
                _views.insert(_views.begin() + static_cast<long>(index), MakeView(change.index));
            }
            break;
        case CollectionChange::Kind::Move: {
            auto from = static_cast<std::size_t>(change.oldIndex);
            if (from < _views.size() && index < _views.size()) {
                auto view = _views[from];
                // The target index counts positions after the removal, as ObservableList::Move
                // does: moving 0 to 2 in A, B, C first leaves B, C, then gives B, C, A.
                _views.erase(_views.begin() + static_cast<long>(from));
                _views.insert(_views.begin() + static_cast<long>(index), view);
            }
            break;
        }
        case CollectionChange::Kind::Reset:
            RebuildViews();
            // RebuildViews has already reordered the siblings.
            return;
    }
    Reorder();
}

Engine::GameObject* CollectionBinding::MakeView(int index) {
    INotifyPropertyChanged* vm = _list->ViewModelAt(index);
    if (!vm) return nullptr;
    auto it = templates.find(vm->ViewModelTypeName());
    if (it == templates.end()) return nullptr;
    Engine::Transform* parent = container ? container : transform();
    // The item is attached before the view's own bindings wake, so they find it.
    Engine::BuildScope scope;
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(it->second, parent);
    if (!view) return nullptr;
    view->AddComponent<TemplateContext>()->Set(vm, _list->KeepAlive(index));
    return view;
}

// The index must be within _views, which callers check or ensure. The slot is removed even when
// its view is empty or already gone, so later positions shift as they do in the list.
void CollectionBinding::DestroyView(std::size_t index) {
    if (Engine::GameObject* view = _views[index].Get()) Engine::Object::Destroy(view);
    _views.erase(_views.begin() + static_cast<long>(index));
}

void CollectionBinding::Reorder() {
    // Sibling numbers count the live views, not list positions: slots holding a view, nothing and
    // a view give 0 and 1.
    int sibling = 0;
    for (auto& ref : _views)
        if (Engine::GameObject* view = ref.Get()) view->transform()->SetSiblingIndex(sibling++);
}

}  // namespace Binding
