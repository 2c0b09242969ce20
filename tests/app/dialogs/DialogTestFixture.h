#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/FadeManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "app/dialogs/PopUpManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialSectionBase.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/ResourcePanelManager.h"
#include "support/EngineFixture.h"
#include "backend/dto/CalendarEvent.h"
#include "telemetry/AnalyticsEvent.h"
#include "telemetry/AnalyticsManager.h"

namespace DialogTest {

using Marvane::Dialogs::DialogTypeId;

// What the test dialogs were told, in order: "Init", "Enable", "Disable", "Destroy",
// "Localize", "Refresh", each with the dialog's name.
inline std::vector<std::string>& Journal() {
    // One list for the whole test program, since a static inside an inline function is shared by
    // the source files that include it. It outlives a test, so SetUp() clears it.
    static std::vector<std::string> journal;
    return journal;
}

// Carries the options of Open() and Popup() to the dialog. The defaults describe an ordinary
// dialog: inside the safe area, hidden by a newer one, and named after its template.
class TestDialogState : public Marvane::IDialogState {
public:
    bool ignoreSafeArea = false;
    bool persistent = false;
    std::string tag;
};

// A screen or popup that writes what happens to it into the journal.
class TestDialogContext : public Marvane::Dialogs::BaseDialogContext {
public:
    std::string tag;
    // Language updates received so far; the same calls also appear in the journal as "Localize".
    int localizations = 0;
    int refreshes = 0;
    // Here and in Disable() and Destroy() the entry is written before the base class runs, so
    // anything the base call sets off comes after it in the journal. In Destroy() the name is also
    // read while the object is still whole.
    void Enable() override {
        Journal().push_back("Enable " + Name());
        BaseDialogContext::Enable();
    }
    void Disable() override {
        Journal().push_back("Disable " + Name());
        BaseDialogContext::Disable();
    }
    void Destroy() override {
        Journal().push_back("Destroy " + Name());
        BaseDialogContext::Destroy();
    }
    // Counted, with no journal entry, and the state passed in is ignored.
    void Refresh(Marvane::Dialogs::DialogStatePtr) override { ++refreshes; }
    // The tag, else the template's name (the view's name without the instance suffix).
    std::string Name() const {
        if (!tag.empty()) return tag;
        std::string name = gameObject()->name();
        const std::string suffix = "(Clone)";
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the suffix. "DebugDialog(Clone)" has 18 characters and the suffix 7,
        // so the comparison starts at 11 and leaves "DebugDialog". A name without the suffix is
        // returned unchanged.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
        return name;
    }
    bool Active() const { return gameObject()->activeSelf(); }
    Marvane::LocalizationManager* Localization() const { return _localizationManager; }
    std::string Translate(const std::string& key) const { return GetTranslation(key); }

protected:
    // Turns the state into the dialog's settings. With a null state, or one of another type, the
    // cast gives null and the flags and tag keep their values.
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override {
        if (auto s = std::dynamic_pointer_cast<TestDialogState>(state)) {
            SetIgnoreSafeArea(s->ignoreSafeArea);
            SetIsPersistent(s->persistent);
            tag = s->tag;
        }
        // Written after the tag is taken over, so that even the first entry of a tagged dialog
        // bears its tag.
        Journal().push_back("Init " + Name());
    }
    void UpdateLocalization() override {
        ++localizations;
        Journal().push_back("Localize " + Name());
    }
};

// The same, marked as a popup that hides older marked popups.
class MarkedTestDialogContext : public TestDialogContext, public Marvane::INotificationsDialog {};

// Opens up protected parts of the tutorial manager, so a test can put it in a given condition
// without playing through the tutorial.
class TestTutorialManager : public Marvane::TutorialManager {
public:
    // Sets the flag alone; no section is started or ended by it.
    void SetTutorial(bool on) { _isTutorial = on; }
    // Puts `section` in the table in place of the one of its type (none removes it).
    void ReplaceSection(Marvane::TutorialSectionType type, std::unique_ptr<Marvane::TutorialSectionBase> section) {
        // The table owns its sections. Replacing or erasing one destroys the old object, so
        // pointers to it taken earlier must not be used afterwards.
        if (section)
            _sections[type] = std::move(section);
        else
            _sections.erase(type);
    }
};

// Records reports in place of the real manager. The overrides don't call the base versions, so
// what those would do with a report doesn't happen in a test.
class TestAnalyticsManager : public Marvane::AnalyticsManager {
public:
    int saves = 0;
    void SaveLastSessionData() override {
        ++saves;
        // Shares the journal with the dialogs, which lets a test check whether the save came
        // before or after a dialog was closed or destroyed.
        Journal().push_back("SaveLastSessionData");
    }

    // The tutorial's events as they would go out: "Started <payload>", "Completed <payload>"
    // and "Action <name>".
    std::vector<std::string> tutorialEvents;
    void TutorialAction(Marvane::TutorialAnalyticsAction action) override {
        tutorialEvents.push_back("Action " + std::string(Marvane::Enumerators::EnumName(action)));
    }
    void TutorialStageStarted(Marvane::TutorialManager* tutorial, std::optional<Marvane::TutorialSectionType> section,
                              std::optional<Marvane::TutorialStepId> step) override {
        // The payload comes from the inherited TutorialStageData(), so its real content is under
        // test and not a copy of it. `tutorial` is dereferenced and must not be null.
        tutorialEvents.push_back("Started " + TutorialStageData(*tutorial, section, step));
    }
    void TutorialStageCompleted(Marvane::TutorialManager* tutorial, std::optional<Marvane::TutorialSectionType> section,
                                std::optional<Marvane::TutorialStepId> step) override {
        tutorialEvents.push_back("Completed " + TutorialStageData(*tutorial, section, step));
    }

    // The calendar screens' reports: "<event type> <action>" and "BattlePassPurchased".
    std::vector<std::string> calendarEvents;
    void SpecialEventUI(const Marvane::DTO::CalendarEvent& calendarEvent, Marvane::CalendarEventPopupAction action) override {
        calendarEvents.push_back(std::string(Marvane::Enumerators::EnumName(calendarEvent.Type())) + " " +
                                 std::string(Marvane::Enumerators::EnumName(action)));
    }
    void SendBattlePassPurchasedEvent() override { calendarEvents.push_back("BattlePassPurchased"); }
};

class TestResourcePanelManager : public Marvane::ResourcePanelManager {
public:
    // Puts a panel in place directly, without the search that a scene change makes. The pointer is
    // stored as it is, so the caller keeps the panel alive.
    void SetPanel(Marvane::ResourcePanelContext* panel) { _resourcePanel = panel; }
};

// The three types no code opens carry the test dialogs; registered anew for every test.
inline void RegisterTestDialogs(bool marked) {
    // The template's key is the type's name, the same text the dialog manager looks up. `marked`
    // is captured by value because the builder runs later, when a dialog is opened and this
    // function has long returned.
    for (DialogTypeId id : {DialogTypeId::DebugDialog, DialogTypeId::UserAuthenticationDialog, DialogTypeId::TutorialDialog})
        Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(id), [marked](Engine::GameObject& root) {
            if (marked)
                root.AddComponent<MarkedTestDialogContext>();
            else
                root.AddComponent<TestDialogContext>();
        });
}

// The dialog world on a 1920 x 1080 screen: a registry holding the services the dialogs use, a
// scene with a "DialogsCanvas" loaded through the engine (so the scene reset has run), the core
// scene's popup canvas, and the game's translation table in English.
class DialogFixture : public MarvaneTest::EngineFixture {
protected:
    static constexpr const char* SceneName = "DialogTestScene";

    void SetUp() override {
        EngineFixture::SetUp();
        // Raises the limit on a single time step, so that a call such as Frame(3) advances the
        // animations by the full three seconds in one go.
        engine->maximumDeltaTime = 100;
        // The screen is set before the scene is loaded, because the canvas and its safe area are
        // fitted to it during the load. A test that changes these values has to load the scene
        // again.
        Engine::Screen::SetSize(1920, 1080);
        Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 1920, 1080));
        // Events, input and translations live in static state, so whatever the previous test left
        // there is dropped first. The translation source is loaded after its reset, which would
        // otherwise discard it.
        Engine::UI::EventSystem::Reset();
        Engine::UI::Input::ResetForTests();
        I18n::LocalizationSystem::ResetForTests();
        I18n::LocalizationSystem::LoadDefaultSource();
        Journal().clear();
        RegisterTestDialogs(false);

        auto* registry = Marvane::ServiceLocator::Instance();
        // Before the services that read the player in their Init, as in the program's registry.
        auto* dataObject = Engine::GameObject::CreateInScene("DataManager", engine->Scenes().PersistentScene());
        registry->Add<Marvane::DataManager>(dataObject->AddComponent<Marvane::DataManager>());
        localization = registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        dialogs = registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        popUps = registry->AddOwned(std::make_unique<Marvane::PopUpManager>());
        // Registered under the base type, so code asking for a ResourcePanelManager gets the test
        // double. The cast back is valid because the object was created as that very class a line
        // below; the tutorial and analytics doubles follow the same pattern.
        panels = static_cast<TestResourcePanelManager*>(registry->AddOwned<Marvane::ResourcePanelManager>(
            std::make_unique<TestResourcePanelManager>()));
        fades = registry->AddOwned(std::make_unique<Core::Managers::FadeManager>());
        notifications = registry->AddOwned(std::make_unique<Marvane::NotificationManager>());
        tutorial = static_cast<TestTutorialManager*>(
            registry->AddOwned<Marvane::TutorialManager>(std::make_unique<TestTutorialManager>()));
        analytics = static_cast<TestAnalyticsManager*>(
            registry->AddOwned<Marvane::AnalyticsManager>(std::make_unique<TestAnalyticsManager>()));

        // Kept outside the scene's lifetime; the load further down, and those made by tests, would
        // otherwise take the popup canvas away.
        Engine::GameObject::DontDestroyOnLoad(Marvane::NotificationsCanvas::Create()->gameObject());
        AddServices(*registry);
        // Runs after AddServices(), so a service's Init can find the ones a derived fixture added.
        // The scene is loaded after this, when the services are ready to react to the scene change
        // and the dialog manager can find its canvas.
        registry->InitServices();
        engine->Scenes().RegisterBuilder(SceneName, [](Engine::Scene&) { Marvane::Dialogs::DialogViews::CreateDialogsCanvas(); });
        engine->Scenes().LoadScene(SceneName);
        Frame();
    }

    void TearDown() override {
        // Skipped when the registry is already gone, so a test may dispose of it itself. The
        // services go while the engine is still up, as they hold pointers to its objects.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        I18n::LocalizationSystem::ResetForTests();
        Engine::UI::EventSystem::Reset();
        EngineFixture::TearDown();
    }

    // Registers what a derived fixture needs beside these, after them and before every Init.
    virtual void AddServices(Marvane::ServiceLocator& registry) {}

    // Opens through the dialog manager. The result is null both when the dialog couldn't be opened
    // and when its context isn't a T, so a null check covers the two cases.
    template <typename T = TestDialogContext>
    T* Open(DialogTypeId type, bool persistent = false, bool ignoreSafeArea = false, const std::string& tag = {}) {
        auto state = std::make_shared<TestDialogState>();
        state->persistent = persistent;
        state->ignoreSafeArea = ignoreSafeArea;
        state->tag = tag;
        return dynamic_cast<T*>(dialogs->Open(type, state));
    }
    // The same through the notification manager, for popups. Only the tag is set in the state;
    // whether older popups are hidden is decided by `disablePrevious`, which goes to the manager
    // and not to the dialog.
    template <typename T = TestDialogContext>
    T* Popup(DialogTypeId type, const std::string& tag, bool disablePrevious = true) {
        auto state = std::make_shared<TestDialogState>();
        state->tag = tag;
        return dynamic_cast<T*>(notifications->Open(type, state, disablePrevious));
    }

    // Borrowed pointers: the registry owns the objects, and they are valid from SetUp() until it
    // is disposed of in TearDown().
    Marvane::LocalizationManager* localization = nullptr;
    Marvane::SceneManager* scenes = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::PopUpManager* popUps = nullptr;
    TestResourcePanelManager* panels = nullptr;
    Core::Managers::FadeManager* fades = nullptr;
    Marvane::NotificationManager* notifications = nullptr;
    TestTutorialManager* tutorial = nullptr;
    TestAnalyticsManager* analytics = nullptr;
};

}  // namespace DialogTest
