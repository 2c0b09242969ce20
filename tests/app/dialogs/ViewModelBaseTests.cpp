/*
 * Checks the behaviour dialogs share through their base: set-up, translation, disabling, safe area
 * and background, and also the binding that toggles its own object. The dialog tests open test
 * dialogs through the managers and read counters and a common journal that records the order of
 * calls. The binding test builds a small view with its own context, where a property change
 * travels from the context through the binding to the object's active flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/SelfToggleActivityBinding.h"
#include "app/widgets/SafeArea.h"
#include "platform/engine/GameObject.h"
#include "DialogTestFixture.h"

using namespace DialogTest;
using Marvane::Dialogs::DialogTypeId;

namespace {

class ViewModelBases : public DialogFixture {};

TEST_F(ViewModelBases, InitTakesTheServiceSetsTheTypeThenReadsTheState) {
    auto* dialog = Open(DialogTypeId::DebugDialog);
    EXPECT_EQ(dialog->Localization(), localization);
    EXPECT_EQ(dialog->DialogType(), DialogTypeId::DebugDialog);
    EXPECT_EQ(dialog->Translate("gameplay_menu_exit"), "Exit");
    EXPECT_EQ(dialog->Translate("missing_key"), "Unknown");
    EXPECT_TRUE(dialog->ShowResources());
    // Looks the property up by name, as a binding would. The cast throws if the stored value is
    // not a bool, so the type is checked too.
    EXPECT_TRUE(std::any_cast<bool>(dialog->Properties().Find("ShowResources")->get()));
}

TEST_F(ViewModelBases, LanguageSwitchReLocalisesEveryOpenDialogOnceAndNoneAfterDestroy) {
    auto* a = Open(DialogTypeId::DebugDialog);
    auto* b = Open(DialogTypeId::UserAuthenticationDialog);
    auto* c = Popup(DialogTypeId::TutorialDialog, "popup");
    localization->SetLanguage(Marvane::Language::German, false);
    EXPECT_EQ(a->localizations, 1);
    EXPECT_EQ(b->localizations, 1);
    EXPECT_EQ(c->localizations, 1);
    // Closes b, the top screen, but no frame has run yet, so its object may still exist. It must
    // already be left out of the next switch, which is why the cleared journal holds only a and
    // the popup.
    dialogs->CloseLast();
    Journal().clear();
    localization->SetLanguage(Marvane::Language::English, false);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Localize DebugDialog", "Localize popup"}));
    Frame();  // b is really gone now
    localization->SetLanguage(Marvane::Language::French, false);
    // One call for each switch: German, English and French make three.
    EXPECT_EQ(a->localizations, 3);
}

TEST_F(ViewModelBases, DisableOnADialogWhoseObjectIsGoingDoesNothing) {
    auto* a = Open(DialogTypeId::DebugDialog);
    // The object is marked for destruction but still reachable until a frame runs. Disable must
    // then leave the active flag untouched, so it stays true.
    a->Destroy();
    EXPECT_NO_THROW(a->Disable());
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(ViewModelBases, IgnoringTheSafeAreaLaterHasNoEffect) {
    // Exposes the protected setter so that it can be called after opening. The parent is chosen
    // while the dialog opens, so a late call does not move it out of the safe area.
    struct Late : TestDialogContext {
        void MakeWide() { SetIgnoreSafeArea(true); }
    };
    Engine::UI::ViewTemplates::Register("DebugDialog", [](Engine::GameObject& root) { root.AddComponent<Late>(); });
    auto* late = dynamic_cast<Late*>(dialogs->Open(DialogTypeId::DebugDialog));
    late->MakeWide();
    EXPECT_EQ(late->transform()->parent(), dialogs->DialogsSafeArea()->transform());
}

TEST_F(ViewModelBases, BackgroundIsLeftAloneWithoutASprite) {
    int raised = 0;
    auto token = Marvane::BackGroundContext::onImageChanged.Subscribe([&](Engine::Color, Engine::UI::SpriteRef) { ++raised; });
    Open(DialogTypeId::DebugDialog)->SetUpBackGround();
    EXPECT_EQ(raised, 0);
    // The event is static and outlives the test, while the handler refers to a local counter, so
    // it must be removed before returning.
    Marvane::BackGroundContext::onImageChanged.Unsubscribe(token);
}

class FlagContext : public Marvane::MonoContext {
public:
    bool Visible() const { return _visible; }
    // The field is set before the change is announced, because listeners read the value through
    // Visible while the call runs.
    void SetVisible(bool v) {
        _visible = v;
        OnPropertyChanged(this, &FlagContext::Visible);
    }

protected:
    // The name registered here is the one the bindings look up, so both have to be changed
    // together.
    void DeclareProperties(Binding::PropertyTable& t) override { t.Add("Visible", this, &FlagContext::Visible); }

private:
    bool _visible = false;
};

TEST_F(ViewModelBases, SelfToggleHidesItsOwnObjectAndShowsItAgain) {
    Engine::UI::ViewTemplates::Register("SelfToggleTestView", [](Engine::GameObject& root) {
        root.AddComponent<FlagContext>();
        auto* badge = Engine::GameObject::Create("Badge", root.transform(), true);
        Engine::GameObject::Create("Icon", badge->transform(), true);
        badge->AddComponent<Marvane::SelfToggleActivityBinding>()->viewModelPropertyName = "Visible";
        auto* inverse = Engine::GameObject::Create("Placeholder", root.transform(), true);
        auto* b = inverse->AddComponent<Marvane::SelfToggleActivityBinding>();
        // This binding names the property with its context type, the other one by property name
        // alone; both must resolve. The adapter turns false into true, so the placeholder shows
        // while the badge is hidden.
        b->viewModelPropertyName = "FlagContext.Visible";
        b->viewAdapterTypeName = "BoolInvertAdapter";
    });
    auto* view = Engine::UI::ViewTemplates::Instantiate("SelfToggleTestView");
    auto* badge = view->transform()->Find("Badge")->gameObject();
    auto* placeholder = view->transform()->Find("Placeholder")->gameObject();
    // Nothing has announced a change yet, so the starting value false must have been applied when
    // the view was created.
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(placeholder->activeSelf());
    EXPECT_TRUE(badge->transform()->Find("Icon")->gameObject()->activeSelf());  // its children are left alone
    // The badge is inactive at this point, so its binding must keep listening while its own object
    // is off, or it could never show itself again.
    view->GetComponent<FlagContext>()->SetVisible(true);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_FALSE(placeholder->activeSelf());
}

}  // namespace
