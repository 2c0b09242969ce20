/*
 * Exercises the notification and binding layer with small view models: a setter stores a value and
 * raises PropertyChanged, and PropertyBinding, PropertyWatcher or CollectionBinding reacts to that
 * notice. PanelContext and GarageContext are components on game objects, while CardContext items
 * are held by shared pointers inside an ObservableList. The binding tests build a small object
 * tree with the view model above the view, name both properties by text, connect, then change the
 * model and read the widget. Child counts after a removal are checked once Frame() has run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/binding/Context.h"
#include "platform/binding/MemberBinding.h"
#include "platform/binding/MonoContext.h"
#include "platform/binding/ObservableList.h"
#include "platform/binding/PropertyWatcher.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "support/EngineFixture.h"

using namespace Binding;
using Engine::GameObject;

namespace {

// While the object is alive, each setter stores first and notifies second, so a subscriber that
// reads the getter from its callback sees the new value. The setters don't compare with the old
// value: setting the same number twice raises two notices.
class PanelContext : public Marvane::MonoContext {
public:
    bool SettingsButtonEnable() const { return _settings; }
    void SetSettingsButtonEnable(bool v) {
        _settings = v;
        OnPropertyChanged(this, &PanelContext::SettingsButtonEnable);
    }
    int Coins() const { return _coins; }
    void SetCoins(int v) {
        _coins = v;
        OnPropertyChanged(this, &PanelContext::Coins);
    }
    std::string Title() const { return _title; }
    void SetTitle(const std::string& v) {
        _title = v;
        OnPropertyChanged(this, &PanelContext::Title);
    }
    float Volume() const { return _volume; }
    void SetVolume(float v) {
        _volume = v;
        OnPropertyChanged(this, &PanelContext::Volume);
    }
    // Not a declared property.
    int Helper() const { return 1; }
    // Passes a method missing from DeclareProperties; the resulting std::invalid_argument is what
    // exposes a forgotten declaration.
    void RaiseHelper() { OnPropertyChanged(this, &PanelContext::Helper); }
    int field = 0;
    void RaiseField() { OnPropertyChanged(this, &PanelContext::field); }

protected:
    // Base entries go in first, then this class's. The text is the name that notices carry and
    // that viewModelPropertyName is matched against, so renaming an entry breaks bindings at run
    // time, not at compile time. A getter passed to OnPropertyChanged must be listed here.
    void DeclareProperties(PropertyTable& t) override {
        MonoContext::DeclareProperties(t);
        t.Add("SettingsButtonEnable", this, &PanelContext::SettingsButtonEnable, &PanelContext::SetSettingsButtonEnable);
        t.Add("Coins", this, &PanelContext::Coins, &PanelContext::SetCoins);
        t.Add("Title", this, &PanelContext::Title, &PanelContext::SetTitle);
        t.Add("Volume", this, &PanelContext::Volume, &PanelContext::SetVolume);
    }

private:
    // Starts true, which the inverted binding test relies on: its button goes non-interactable at
    // Connect before any setter has run.
    bool _settings = true;
    int _coins = 0;
    std::string _title;
    float _volume = 0;
};

class Unrelated : public Marvane::Context {
public:
    int Value() const { return 0; }
};

// Not a component: instances are made directly or held by shared_ptr, and raise the same notices
// without a game object.
class CardContext : public Marvane::Context {
public:
    explicit CardContext(std::string name) : _name(std::move(name)) {}
    std::string Name() const { return _name; }
    void SetName(const std::string& v) {
        _name = v;
        OnPropertyChanged(this, &CardContext::Name);
    }
    int Wrong() { return 0; }

protected:
    void DeclareProperties(PropertyTable& t) override { t.Add("Name", this, &CardContext::Name, &CardContext::SetName); }

private:
    std::string _name;
};

// Adds no behaviour; only its run-time type differs. That is enough for CollectionBinding to pick
// the entry of templates for this type instead of the one for its base.
class LockedCardContext : public CardContext {
public:
    using CardContext::CardContext;
};

class GarageContext : public Marvane::MonoContext {
public:
    using List = ObservableList<std::shared_ptr<CardContext>>;
    // Hands out the shared list itself, not a copy. Adding to it is reported by the list's
    // CollectionChanged; PropertyChanged is raised only when SetCards swaps the whole list.
    std::shared_ptr<List> Cards() const { return _cards; }
    void SetCards(std::shared_ptr<List> v) {
        _cards = std::move(v);
        OnPropertyChanged(this, &GarageContext::Cards);
    }

protected:
    // Getter only: the binding reads the list, and replacement goes through SetCards in code.
    void DeclareProperties(PropertyTable& t) override { t.Add("Cards", this, &GarageContext::Cards); }

private:
    // Not null at the start, so Cards()->Add works before any SetCards.
    std::shared_ptr<List> _cards = std::make_shared<List>();
};

class Bindings : public MarvaneTest::EngineFixture {};

TEST_F(Bindings, NoticeCarriesTheExactNameAndTheViewModelAsSender) {
    auto* vm = MakeObject("Panel")->AddComponent<PanelContext>();
    std::vector<std::string> names;
    INotifyPropertyChanged* sender = nullptr;
    vm->PropertyChanged.Subscribe([&](INotifyPropertyChanged* s, const PropertyChangedEventArgs& a) {
        sender = s;
        names.push_back(a.PropertyName);
    });
    vm->SetSettingsButtonEnable(false);
    vm->SetCoins(5);
    EXPECT_EQ(names, (std::vector<std::string>{"SettingsButtonEnable", "Coins"}));
    // The comparison converts vm to its INotifyPropertyChanged base, so this holds even where that
    // base sits at another address within the object.
    EXPECT_EQ(sender, vm);
}

TEST_F(Bindings, DestroyedViewModelRaisesNothing) {
    auto* go = MakeObject("Panel");
    auto* vm = go->AddComponent<PanelContext>();
    int notices = 0;
    vm->PropertyChanged.Subscribe([&](INotifyPropertyChanged*, const PropertyChangedEventArgs&) { ++notices; });
    Engine::Object::Destroy(go);
    vm->SetCoins(3);  // destruction pending: already counts as gone
    EXPECT_EQ(notices, 0);
    vm->SetCoins(3);
}

TEST_F(Bindings, NoticeWithoutSubscribersDoesNothing) {
    auto* vm = MakeObject("Panel")->AddComponent<PanelContext>();
    EXPECT_NO_THROW(vm->SetCoins(1));
    CardContext card("a");
    EXPECT_NO_THROW(card.SetName("b"));
}

TEST_F(Bindings, NamingSomethingElseIsAProgrammingError) {
    auto* vm = MakeObject("Panel")->AddComponent<PanelContext>();
    try {
        vm->RaiseHelper();
        // FAIL() returns from the test instead of throwing, so the catch below can't swallow it.
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("refers to a method, not a property."), std::string::npos);
    }
    try {
        vm->RaiseField();
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("refers to a field, not a property."), std::string::npos);
    }
}

TEST_F(Bindings, OneWayBindingCopiesAtConnectionAndOnEveryChange) {
    auto* root = GameObject::Create("Panel", nullptr, true);
    auto* vm = root->AddComponent<PanelContext>();
    // Set before Connect, so the first expectation can only be met by the copy made on connection.
    vm->SetTitle("Garage");
    auto* label = GameObject::Create("Label", root->transform(), true);
    auto* text = label->AddComponent<Engine::UI::Text>();
    auto* binding = label->AddComponent<PropertyBinding>();
    // The class-qualified form; other tests give the bare property name, and both resolve to the
    // view model on the parent object.
    binding->viewModelPropertyName = "PanelContext.Title";
    binding->viewPropertyName = "text";
    binding->Connect();
    EXPECT_EQ(text->text, "Garage");
    vm->SetTitle("Shop");
    EXPECT_EQ(text->text, "Shop");
    binding->Disconnect();
    vm->SetTitle("Lobby");
    EXPECT_EQ(text->text, "Shop");
}

TEST_F(Bindings, AdaptersAndBuiltInConversions) {
    auto* root = GameObject::Create("Panel", nullptr, true);
    auto* vm = root->AddComponent<PanelContext>();
    auto* coins = GameObject::Create("Coins", root->transform(), true)->AddComponent<Engine::UI::Text>();
    auto* coinBinding = coins->gameObject()->AddComponent<PropertyBinding>();
    coinBinding->viewModelPropertyName = "Coins";
    coinBinding->viewPropertyName = "text";
    coinBinding->Connect();
    // No adapter is named for this binding, so the int 1250 becomes text through the built-in
    // conversion.
    vm->SetCoins(1250);
    EXPECT_EQ(coins->text, "1250");

    auto* volume = GameObject::Create("Volume", root->transform(), true)->AddComponent<Engine::UI::Text>();
    auto* volumeBinding = volume->gameObject()->AddComponent<PropertyBinding>();
    volumeBinding->viewModelPropertyName = "Volume";
    volumeBinding->viewPropertyName = "text";
    volumeBinding->viewAdapterTypeName = "FloatToStringAdapter";
    volumeBinding->viewAdapterOptions = std::string("{0:F1}%");
    volumeBinding->Connect();
    // 0.25 is exact in binary, so one decimal is a true tie between 0.2 and 0.3; the even digit
    // wins, and the format appends the percent sign without scaling by 100.
    vm->SetVolume(0.25f);
    EXPECT_EQ(volume->text, "0.2%");  // rounds half to even like printf

    auto* button = GameObject::Create("Settings", root->transform(), true)->AddComponent<Engine::UI::Button>();
    auto* hidden = button->gameObject()->AddComponent<PropertyBinding>();
    hidden->viewModelPropertyName = "SettingsButtonEnable";
    hidden->viewPropertyName = "interactable";
    hidden->viewAdapterTypeName = "BoolInvertAdapter";
    hidden->Connect();
    EXPECT_FALSE(button->interactable());
    vm->SetSettingsButtonEnable(false);
    EXPECT_TRUE(button->interactable());
}

TEST_F(Bindings, TwoWayBindingWritesWidgetChangesBack) {
    auto* root = GameObject::Create("Settings", nullptr, true);
    auto* vm = root->AddComponent<PanelContext>();
    auto* toggle = GameObject::Create("Toggle", root->transform(), true)->AddComponent<Engine::UI::Toggle>();
    auto* binding = toggle->gameObject()->AddComponent<PropertyBinding>();
    binding->viewModelPropertyName = "SettingsButtonEnable";
    binding->viewPropertyName = "isOn";
    binding->mode = PropertyBinding::Mode::TwoWay;
    binding->Connect();
    int notices = 0;
    // Subscribed after Connect so the initial copy can't be counted. SetIsOn(false) writes to the
    // view model, whose notice comes back to the binding; a second write would raise a second
    // notice, since the setter doesn't compare values.
    vm->PropertyChanged.Subscribe([&](INotifyPropertyChanged*, const PropertyChangedEventArgs&) { ++notices; });
    toggle->SetIsOn(false);
    EXPECT_FALSE(vm->SettingsButtonEnable());
    EXPECT_EQ(notices, 1);
    vm->SetSettingsButtonEnable(true);
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(Bindings, BindingsInATemplateConnectWhenItIsBuilt) {
    Engine::UI::ViewTemplates::Register("BindingTestPanel", [](GameObject& root) {
        // The title is set before the label exists, so the text can only arrive through the
        // binding that Instantiate connects; nothing in this test calls Connect.
        root.AddComponent<PanelContext>()->SetTitle("Built");
        auto* label = GameObject::Create("Label", root.transform(), true);
        label->AddComponent<Engine::UI::Text>();
        auto* b = label->AddComponent<PropertyBinding>();
        b->viewModelPropertyName = "Title";
        b->viewPropertyName = "text";
    });
    auto* view = Engine::UI::ViewTemplates::Instantiate("BindingTestPanel");
    auto* text = view->GetComponentInChildren<Engine::UI::Text>();
    EXPECT_EQ(text->text, "Built");
    view->GetComponent<PanelContext>()->SetTitle("Changed");
    EXPECT_EQ(text->text, "Changed");
    Engine::Object::Destroy(view);
    Frame();  // bindings and view model go together without trouble
}

TEST_F(Bindings, WatcherStopsAtDispose) {
    auto* vm = MakeObject("Panel")->AddComponent<PanelContext>();
    int calls = 0;
    // Watches one name: SetCoins(1) counts, SetTitle is filtered out, and SetCoins(2) comes after
    // Dispose, leaving calls at 1.
    PropertyWatcher watcher(vm, "Coins", [&] { ++calls; });
    vm->SetCoins(1);
    vm->SetTitle("x");
    watcher.Dispose();
    vm->SetCoins(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(Bindings, ObservableListReportsEachChange) {
    ObservableList<int> list;
    std::vector<std::pair<CollectionChange::Kind, int>> seen;
    list.CollectionChanged.Subscribe([&](const CollectionChange& c) { seen.emplace_back(c.kind, c.index); });
    // Contents after each step: [1], [1,2], [0,1,2], then Move(2, 0) gives [2,0,1] and reports the
    // target index 0. Set(1, 7) gives [2,7,1], Remove(7) finds the value at index 1, and Clear
    // reports -1 because no single index applies.
    list.Add(1);
    list.Add(2);
    list.Insert(0, 0);
    list.Move(2, 0);
    list.Set(1, 7);
    list.RemoveAt(5);  // out of range: nothing
    list.Remove(7);
    list.Clear();
    using K = CollectionChange::Kind;
    EXPECT_EQ(seen, (std::vector<std::pair<K, int>>{
                        {K::Add, 0}, {K::Add, 1}, {K::Add, 0}, {K::Move, 0}, {K::Replace, 1}, {K::Remove, 1}, {K::Reset, -1}}));
}

TEST_F(Bindings, CollectionBindingBuildsAViewPerItemByViewModelType) {
    // One builder serves both templates, so the object name is the only thing that shows which was
    // chosen.
    auto card = [](GameObject& root) {
        auto* label = GameObject::Create("Label", root.transform(), true);
        label->AddComponent<Engine::UI::Text>();
        auto* b = label->AddComponent<PropertyBinding>();
        b->viewModelPropertyName = "Name";
        b->viewPropertyName = "text";
    };
    Engine::UI::ViewTemplates::Register("BindingTestCard", card);
    Engine::UI::ViewTemplates::Register("BindingTestLockedCard", card);
    auto* root = GameObject::Create("Garage", nullptr, true);
    auto* vm = root->AddComponent<GarageContext>();
    auto a = std::make_shared<CardContext>("a");
    vm->Cards()->Add(a);
    auto* list = GameObject::Create("List", root->transform(), true);
    auto* binding = list->AddComponent<CollectionBinding>();
    binding->viewModelPropertyName = "Cards";
    binding->templates = {{"CardContext", "BindingTestCard"}, {"LockedCardContext", "BindingTestLockedCard"}};
    binding->Connect();
    // Reads Views() afresh at each call and joins the label text and object name of each view, or
    // gives a dash for an empty handle.
    auto labels = [&] {
        std::vector<std::string> out;
        for (auto& v : binding->Views())
            out.push_back(v ? v->GetComponentInChildren<Engine::UI::Text>()->text + "@" + v->name() : "-");
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"a@BindingTestCard(Clone)"}));
    vm->Cards()->Add(std::make_shared<LockedCardContext>("b"));
    vm->Cards()->Insert(0, std::make_shared<CardContext>("c"));
    EXPECT_EQ(labels(), (std::vector<std::string>{"c@BindingTestCard(Clone)", "a@BindingTestCard(Clone)",
                                                  "b@BindingTestLockedCard(Clone)"}));
    a->SetName("A");  // each view binds to its own item
    vm->Cards()->RemoveAt(0);
    EXPECT_EQ(labels(), (std::vector<std::string>{"A@BindingTestCard(Clone)", "b@BindingTestLockedCard(Clone)"}));
    // Checked before Frame() has run, so the removed view must not hold its old slot ahead of the
    // live ones.
    EXPECT_EQ(binding->Views()[1]->transform()->GetSiblingIndex(), 1);  // live views keep the list order
    Frame();
    EXPECT_EQ(list->transform()->childCount(), 2);

    auto fresh = std::make_shared<GarageContext::List>();
    fresh->Add(std::make_shared<CardContext>("z"));
    vm->SetCards(fresh);  // a new list replaces every view
    EXPECT_EQ(labels(), (std::vector<std::string>{"z@BindingTestCard(Clone)"}));
}

// Laying a list out again hands the binding a new list of mostly the same items: their views are
// kept and moved, only new items get a view, and the views of items that left go.
TEST_F(Bindings, CollectionBindingKeepsTheViewsOfItemsAnewListStillHolds) {
    Engine::UI::ViewTemplates::Register("BindingTestPlainCard", [](GameObject&) {});
    auto* root = GameObject::Create("Garage", nullptr, true);
    auto* vm = root->AddComponent<GarageContext>();
    auto a = std::make_shared<CardContext>("a");
    auto b = std::make_shared<CardContext>("b");
    auto c = std::make_shared<CardContext>("c");
    for (const auto& card : {a, b, c}) vm->Cards()->Add(card);
    auto* list = GameObject::Create("List", root->transform(), true);
    auto* binding = list->AddComponent<CollectionBinding>();
    binding->viewModelPropertyName = "Cards";
    binding->templates = {{"CardContext", "BindingTestPlainCard"}};
    binding->Connect();
    // Raw pointers kept for identity comparison only; b's view goes away later, so they must not
    // be dereferenced.
    std::vector<GameObject*> before;
    for (auto& v : binding->Views()) before.push_back(v.Get());

    auto fresh = std::make_shared<GarageContext::List>();
    auto d = std::make_shared<CardContext>("d");
    // Old order a, b, c becomes c, d, a: slot 0 must reuse before[2], slot 2 must reuse before[0],
    // and d gets the new view.
    for (const auto& card : {c, d, a}) fresh->Add(card);
    vm->SetCards(fresh);
    ASSERT_EQ(binding->Views().size(), 3u);
    EXPECT_EQ(binding->Views()[0].Get(), before[2]);
    EXPECT_NE(binding->Views()[1].Get(), nullptr);
    EXPECT_EQ(binding->Views()[2].Get(), before[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(binding->Views()[i]->transform()->GetSiblingIndex(), i);
    Frame();
    EXPECT_EQ(list->transform()->childCount(), 3) << "b's view went";

    // The kept view now lives on the new list's handle: the item outlives the list that made it.
    std::weak_ptr<CardContext> watched = a;
    // Drops the test's own reference. The list cleared next held another, so an owner left after
    // that would be on the view or binding side.
    a.reset();
    vm->Cards()->Clear();
    vm->SetCards(std::make_shared<GarageContext::List>());
    Frame();
    EXPECT_TRUE(watched.expired()) << "no view holds an item its list let go";
}

}  // namespace
