/*
 * Drives the weapon button, the booster button and the buff panel of a client's own kart and
 * checks what they display as cooldowns and buffs run. StartMatch builds the widgets before the
 * karts spawn and leaves the client in use. The tests then give items or buffs through the kart,
 * press through the UI or the input manager, and let time pass with Run or Pump. Many checks come
 * right after an action with no frame between, so the widgets must react to the event itself. The
 * last test builds the whole HUD, first on the client and then on the server.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BoosterButton.h"
#include "combat/BuffPanel.h"
#include "combat/InvincibilityBuff.h"
#include "combat/MonsterWheelsBuff.h"
#include "combat/StatModifierBuff.h"
#include "combat/ItemCaster.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "combat/WeaponButton.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/PauseController.h"
#include "match/WZStationsController.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

// Every notice a view model raises while the log lives, by property name, in order.
struct NoticeLog {
    // The log subscribes with its own address as owner and the destructor unsubscribes by that
    // address, so it cannot be copied: the handler would still write to the first log. The model
    // has to outlive the log.
    explicit NoticeLog(Marvane::CooldownButton& model) : _model(&model) {
        model.PropertyChanged.Subscribe([this](Binding::INotifyPropertyChanged*, const Binding::PropertyChangedEventArgs& e) {
            names.push_back(e.PropertyName);
            // The text is stored at each notice, whatever property it names, so both lists have
            // equal length and one index fits both. CountdownTexts relies on this.
            texts.push_back(_model->CountdownText());
        }, this);
    }
    ~NoticeLog() { _model->PropertyChanged.UnsubscribeOwner(this); }
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    std::vector<std::string> names;
    // The countdown's text at each notice.
    std::vector<std::string> texts;
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& each : names) n += each == name;
        return n;
    }
    // The countdown's texts, each time it changed.
    std::vector<std::string> CountdownTexts() const {
        // Names of Fill, CountdownText, Fill with texts 2.5, 2.4, 2.4 give just 2.4, the text at
        // the one countdown notice.
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == "CountdownText") shown.push_back(texts[i]);
        return shown;
    }

private:
    Marvane::CooldownButton* _model;
};

// A client's own kart on a dedicated host, with the test weapon and booster kinds in the
// catalogue and the two HUD buttons built from their template before the karts spawn.
class CombatHudButtonTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    }

    // Only the weapon button can be built without its fill; the booster button always gets one.
    // The catalogue's kinds stay reachable afterwards, so a test sets a cooldown on the kind
    // before it gives the item.
    void StartMatch(bool withFill = true) {
        catalogue = CreateTestCatalogue();
        host = &StartDedicatedHost({"p1"});
        client = &JoinClient("p1", Roster(19));
        Use(*client);
        hud = MakeObject("HUD");
        weaponButton = MakeButton<Marvane::WeaponButton>("WeaponButton", withFill);
        boosterButton = MakeButton<Marvane::BoosterButton>("BoosterButton", true);
        MakeBuffPanel();
        ASSERT_TRUE(RunUntilSpawned());
        // The kart exists only after the spawn, so it is looked up here and not while the HUD is
        // built.
        own = client->KartOf(client->Registry().MyPlayerData()->PlayerId);
        ASSERT_NE(own, nullptr);
        Use(*client);
    }

    // Builds either kind of button from the same parts. Each part is tied to the view model by
    // property name, and the widget also gets direct references to its icon, background and
    // countdown.
    template <typename Button>
    Button* MakeButton(const std::string& name, bool withFill) {
        Engine::GameObject* go = MakeObject(name, hud->transform());
        // Kept inactive until all parts and bindings are in place, so the widget does not start
        // with its references still null.
        go->SetActive(false);
        go->AddComponent<Engine::UI::Image>();
        auto* button = go->AddComponent<Engine::UI::Button>();
        // This object carries an Image as well as a Button, so the binding is told which of them
        // to drive. The child objects hold one UI component each and pass no view.
        Bind(go, "Interactable", "interactable", button);
        Engine::GameObject* icon = MakeObject("Icon", go->transform());
        auto* iconImage = icon->AddComponent<Engine::UI::Image>();
        // The sprite the icon starts with stands for an empty slot; the booster test expects the
        // button to go back to it.
        iconImage->sprite = emptySlot;
        Bind(icon, "IconSprite", "sprite");
        Bind(icon, "IconTint", "color");
        // Stays null without a background, which is what makes the widget inert in the test of the
        // missing fill.
        Engine::UI::Image* fill = nullptr;
        if (withFill) {
            Engine::GameObject* background = MakeObject("Background", go->transform());
            fill = background->AddComponent<Engine::UI::Image>();
            Bind(background, "Fill", "fillAmount");
        }
        Engine::GameObject* countdown = MakeObject("Countdown", go->transform());
        auto* text = countdown->AddComponent<Engine::UI::Text>();
        Bind(countdown, "CountdownText", "text");
        Bind(countdown, "CountdownVisible", "active");
        auto* widget = go->AddComponent<Button>();
        widget->icon = iconImage;
        widget->background = fill;
        widget->_countdownText = text;
        go->SetActive(true);
        return widget;
    }
    // Three icon slots, hidden.
    void MakeBuffPanel() {
        Engine::GameObject* go = MakeObject("BuffPanel", hud->transform());
        go->SetActive(false);
        buffPanel = go->AddComponent<Marvane::BuffPanel>();
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject* slot = MakeObject("BuffItem" + std::to_string(i), go->transform());
            auto* item = slot->AddComponent<Marvane::BuffPanelItem>();
            item->icon = MakeObject("Icon", slot->transform())->AddComponent<Engine::UI::Image>();
            item->fill = MakeObject("Ring", slot->transform())->AddComponent<Engine::UI::Image>();
            item->countdown = MakeObject("Seconds", slot->transform())->AddComponent<Engine::UI::Text>();
            // A slot starts hidden and appears when a buff takes it. There are three, so a fourth
            // buff that needs a slot of its own finds none.
            slot->SetActive(false);
            buffPanel->pool.push_back(item);
        }
        go->SetActive(true);
    }
    static void Bind(Engine::GameObject* go, const std::string& property, const std::string& viewProperty,
                     Engine::Component* view = nullptr) {
        auto* binding = go->AddComponent<Binding::PropertyBinding>();
        binding->viewModelPropertyName = property;
        binding->viewPropertyName = viewProperty;
        binding->view = view;
    }

    TarnwellKartPhysics::ItemCaster* Caster() { return own->GetComponent<TarnwellKartPhysics::ItemCaster>(); }
    Engine::UI::Button* UiButton(Marvane::CooldownButton* b) { return b->GetComponent<Engine::UI::Button>(); }
    // Raises only the pointer event, never the click, so holding and tapping stay apart: a tap
    // goes through Press on the UI button.
    void Hold(Marvane::WeaponButton* b, bool down) {
        auto* trigger = b->GetComponent<Engine::UI::PointerEventTrigger>();
        (down ? trigger->pointerDown : trigger->pointerUp).Raise();
    }
    // The predicate never holds, so the full time always passes.
    void Run(double seconds) { Pump([] { return false; }, seconds); }

    TestCatalogue catalogue;
    MatchPeer *host = nullptr, *client = nullptr;
    Kart* own = nullptr;
    Engine::GameObject* hud = nullptr;
    Marvane::WeaponButton* weaponButton = nullptr;
    Marvane::BoosterButton* boosterButton = nullptr;
    Marvane::BuffPanel* buffPanel = nullptr;
    Engine::UI::SpriteRef emptySlot = Engine::UI::MakeSprite("EmptySlot");
};

// One modifier on one stat, with no strength set, because the panel tests depend only on source,
// duration and stat. The buffs share one id, so the tests tell them apart by pointer.
Marvane::BuffSettings Slow(PowerupType source, float duration, Marvane::VehicleStat stat) {
    Marvane::BuffSettings settings;
    settings.buffId = "Slow";
    settings.buffSource = source;
    settings.effectDuration = duration;
    Marvane::BuffStatModifier modifier;
    modifier.affectedStat = stat;
    settings.SetModifiers({modifier});
    return settings;
}

class CombatHudBuffPanelTest : public CombatHudButtonTest {
protected:
    template <typename T, typename... Args>
    T* Give(Args&&... args) {
        // The buff is handed over as a shared pointer and the test keeps a plain one it does not
        // own. After the buff ends that pointer serves only for comparison, as in Showing.
        T* buff = own->Buffs.Add(std::make_shared<T>(std::forward<Args>(args)...));
        buff->Apply(own, nullptr);
        return buff;
    }
    Marvane::StatModifierBuff* GiveSlow(PowerupType source, float duration, Marvane::VehicleStat stat) {
        return Give<Marvane::StatModifierBuff>(Slow(source, duration, stat));
    }
    // Gives null when the type has no icon row. Two nulls would compare equal, so the first test
    // asserts that the soda icon exists before comparing with it.
    static Engine::UI::SpriteRef BuffIcon(PowerupType type) {
        const auto* row = Model::StaticDatas::StaticDataLoader::Current()->PowerupIcons().Find(type);
        return row != nullptr ? row->buffIcon : nullptr;
    }
    // Lists the occupied slots in pool order; an item counts only when it is both busy and active.
    std::vector<Marvane::BuffPanelItem*> Shown() const {
        std::vector<Marvane::BuffPanelItem*> shown;
        for (auto* item : buffPanel->pool)
            if (item->IsBusy && item->gameObject()->activeSelf()) shown.push_back(item);
        return shown;
    }
    Marvane::BuffPanelItem* Showing(Marvane::IBuff* buff) const {
        for (auto* item : buffPanel->pool)
            if (item->Buff == buff) return item;
        return nullptr;
    }
};

TEST_F(CombatHudBuffPanelTest, ASodaSlowShowsItsIconAndSecondsTheSameInEveryLanguage) {
    StartMatch();
    ASSERT_NE(BuffIcon(PowerupType::SodaLauncher), nullptr);
    // French writes decimals with a comma, so a point in the text shows that the number does not
    // follow the player's language.
    I18n::LocalizationSystem::SetCurrentLanguage("French");
    auto* slow = GiveSlow(PowerupType::SodaLauncher, 4, Marvane::VehicleStat::MaximumSpeed);
    Run(0.02);
    Marvane::BuffPanelItem* item = Showing(slow);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Icon(), BuffIcon(PowerupType::SodaLauncher));
    // After 0.02 s about 3.98 s are left, which reads as 4.0. Only the first three characters are
    // compared, since the unit follows them.
    EXPECT_EQ(item->CountdownText().substr(0, 3), "4.0") << item->CountdownText();
    std::vector<std::string> texts;
    item->PropertyChanged.Subscribe([&](Binding::INotifyPropertyChanged*, const Binding::PropertyChangedEventArgs& e) {
        if (e.PropertyName == "CountdownText") texts.push_back(item->CountdownText());
    }, this);
    Run(2.0);
    // The ring fills as time passes: about 2.02 s of 4 s gives 0.505.
    EXPECT_NEAR(item->RingFill(), 0.5f, 0.03f);
    // This brings the total to about 4.12 s, just past the end of the 4 s slow.
    Run(2.1);
    // The handler refers to locals of this test, so it has to go before they do.
    item->PropertyChanged.UnsubscribeOwner(this);
    // Four seconds in tenths make about 40 changes; 30 leaves room for steps that skip one.
    ASSERT_GE(texts.size(), 30u);
    for (std::size_t i = 1; i < texts.size(); ++i)
        if (!texts[i].empty()) {
            // Four characters, such as 3.9s. The empty text at the end is passed over because stof
            // throws on it.
            EXPECT_EQ(texts[i].size(), 4u) << texts[i];
            EXPECT_EQ(texts[i][1], '.') << "invariant: " << texts[i];
            // Equal neighbours are allowed, so a notice may repeat the same tenth, but the number
            // must not rise.
            EXPECT_LE(std::stof(texts[i]), std::stof(texts[i - 1]));
        }
    EXPECT_TRUE(Shown().empty()) << "hidden at 0";
    EXPECT_EQ(item->CountdownText(), "");
    // The language is set through a static call and not on this match, so it is put back for
    // whatever runs next.
    I18n::LocalizationSystem::SetCurrentLanguage("English");
}

TEST_F(CombatHudBuffPanelTest, ARefreshedSlowRestartsItsRing) {
    StartMatch();
    auto* slow = GiveSlow(PowerupType::IceCannon, 2, Marvane::VehicleStat::MaximumSpeed);
    Run(1.5);
    Marvane::BuffPanelItem* item = Showing(slow);
    ASSERT_NE(item, nullptr);
    // 1.5 s of 2 s gives 0.75.
    EXPECT_GT(item->RingFill(), 0.7f);
    slow->UpdateEffectDuration(2);  // as leaving the freeze area refreshes it
    // No frame has run since the refresh, so the update itself must reset both ring and text.
    EXPECT_LT(item->RingFill(), 0.05f);
    EXPECT_EQ(item->CountdownText(), "2.0s");
    // Now 3 s after the start: past the first end at 2 s but before the new one at 3.5 s.
    Run(1.5);
    EXPECT_EQ(Showing(slow), item) << "still shown past its first end";
}

TEST_F(CombatHudBuffPanelTest, SlotsGoToTheLongerSlowOfAStatThenToFreeSlotsUntilNoneIsLeft) {
    StartMatch();
    using Marvane::VehicleStat;
    auto* first = GiveSlow(PowerupType::SodaLauncher, 3, VehicleStat::MaximumSpeed);
    Run(0.1);
    Marvane::BuffPanelItem* slot = Showing(first);
    ASSERT_NE(slot, nullptr);
    // 6 s against the 2.9 s the first slow has left, so the longer one wins the slot.
    auto* longer = GiveSlow(PowerupType::IceCannon, 6, VehicleStat::MaximumSpeed);
    Run(0.1);
    EXPECT_EQ(Showing(longer), slot) << "a longer slow on the same stat takes the slot over";
    EXPECT_EQ(Showing(first), nullptr);
    EXPECT_EQ(slot->Icon(), BuffIcon(PowerupType::IceCannon));
    // 1.5 s against about 5.9 s left: on the same stat, but too short to replace the one
    // displayed.
    auto* shorter = GiveSlow(PowerupType::SodaLauncher, 1.5f, VehicleStat::MaximumSpeed);
    Run(0.1);
    ASSERT_NE(Showing(shorter), nullptr) << "a shorter one takes a free slot";
    EXPECT_NE(Showing(shorter), slot);
    EXPECT_EQ(Showing(longer), slot);
    // Each of these affects a stat no displayed buff has, so each needs a free slot, and only one
    // remains.
    auto* third = GiveSlow(PowerupType::SodaLauncher, 4, VehicleStat::Acceleration);
    auto* fourth = GiveSlow(PowerupType::SodaLauncher, 4, VehicleStat::Damage);
    Run(0.1);
    EXPECT_NE(Showing(third), nullptr);
    EXPECT_EQ(Showing(fourth), nullptr) << "three slots, four buffs";
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Shown().back(), Showing(third)) << "the newest comes last";
    EXPECT_EQ(Showing(third)->Slot(), 2);

    // A buff removed early frees its slot at once.
    own->Buffs.Remove(third);
    // Only the two speed slows remain: at this moment the fourth buff has not moved into the freed
    // slot.
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(CombatHudBuffPanelTest, MonsterWheelsShowsOneIconAndInvincibilityNone) {
    StartMatch();
    // Lasts 5 s, so it is still running when the monster wheels are added and the count of one
    // covers both buffs.
    Give<Marvane::InvincibilityBuff>(5.0f, false);
    Run(0.1);
    EXPECT_TRUE(Shown().empty());
    Give<Marvane::MonsterWheelsBuff>(1.3f, Slow(PowerupType::MonsterWheels, 6, Marvane::VehicleStat::MaximumSpeed));
    Run(0.1);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0]->Icon(), BuffIcon(PowerupType::MonsterWheels));
}

TEST_F(CombatHudButtonTest, AShotsCooldownCountsDownInTenthsFillsAndPunchesUnlessHeld) {
    StartMatch();
    catalogue.weapon->usageCooldown = 2.5f;
    EXPECT_FALSE(weaponButton->Interactable()) << "no weapon yet";
    // Given with 1 and true the weapon keeps firing, and this test sees three casts. Given with 3
    // and false, as in the next test, it stops after the third.
    Caster()->GiveItem(catalogue.weapon, 1, true);
    ASSERT_TRUE(weaponButton->Interactable());
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 1);
    EXPECT_TRUE(UiButton(weaponButton)->interactable()) << "the widget follows its bound property";

    // A tap fires through the click.
    NoticeLog notices(*weaponButton);
    UiButton(weaponButton)->Press();
    ASSERT_EQ(catalogue.weapon->casts.size(), 1u);
    // No time has passed since the press, so the press itself must start the countdown at its full
    // value.
    EXPECT_EQ(weaponButton->CountdownText(), "2.5");
    EXPECT_TRUE(weaponButton->CountdownVisible());
    EXPECT_FALSE(weaponButton->Interactable());
    EXPECT_EQ(weaponButton->IconTint(), weaponButton->disabledColor);
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 0);
    // Half of the 2.5 s, so the fill should be half way from 0 back to 1.
    Run(1.25);
    EXPECT_NEAR(weaponButton->Fill(), 0.5f, 0.03f);
    EXPECT_NEAR(weaponButton->CurrentCooldown(), 1.25f, 0.05f);
    // Stops at 2.45 s, just short of the end, so the log holds numbers only and stof can read each
    // of them.
    Run(1.2);
    const std::vector<std::string> texts = notices.CountdownTexts();
    // Tenths, each shown once, counting down from 2.5.
    ASSERT_GE(texts.size(), 20u);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        // Three characters, such as 2.4: unlike the buff panel, the button adds no unit.
        EXPECT_EQ(texts[i].size(), 3u) << texts[i];
        // Strictly less, so a tenth that was announced twice would fail here.
        EXPECT_LT(std::stof(texts[i]), std::stof(texts[i - 1]));
    }

    // At the end: the fill is full, the button punches and takes presses again.
    bool punched = false;
    Pump([&] {
        // The punch lasts only briefly, so the scale is sampled on each pass and any enlarged one
        // is remembered.
        punched = punched || weaponButton->transform()->localScale().x > 1.01f;
        return false;
    }, 0.4);
    EXPECT_TRUE(punched);
    EXPECT_FALSE(weaponButton->CountdownVisible());
    EXPECT_TRUE(weaponButton->Interactable());
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 1);
    EXPECT_EQ(weaponButton->IconTint(), weaponButton->defaultColor);
    Run(1.0);
    EXPECT_EQ(weaponButton->transform()->localScale(), Engine::Vector3::One()) << "the punch springs back";

    // Held: it fires again at the cooldown's end, and does not punch.
    Hold(weaponButton, true);
    punched = false;
    Pump([&] {
        punched = punched || weaponButton->transform()->localScale().x > 1.01f;
        // One cast came from the tap. The hold adds the second at once and the third after the 2.5
        // s cooldown, so the end of that cooldown falls inside the sampled time.
        return catalogue.weapon->casts.size() == 3;
    }, 6.0);
    EXPECT_EQ(catalogue.weapon->casts.size(), 3u);
    EXPECT_FALSE(punched);
}

TEST_F(CombatHudButtonTest, HeldItFiresEachChargeAfterItsCooldownThenDisables) {
    StartMatch();
    catalogue.weapon->usageCooldown = 0.5f;
    Caster()->GiveItem(catalogue.weapon, 3, false);
    std::vector<double> shots;
    Hold(weaponButton, true);
    // Notes the time of each new cast as it is seen. Three shots need only two cooldowns, 1 s in
    // all, so the rest of the 3 s shows that no fourth follows.
    Pump([&] {
        while (shots.size() < catalogue.weapon->casts.size()) shots.push_back(Engine::Time::TimeSinceStart());
        return false;
    }, 3.0);
    ASSERT_EQ(shots.size(), 3u);
    // The small allowance covers rounding in the summed frame times.
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.5 - 1e-3) << "waits out the cooldown";
    EXPECT_FALSE(weaponButton->Interactable()) << "no charges left";
    EXPECT_FALSE(weaponButton->CountdownVisible());
    // After the last charge the fill stays at 0, whereas with a charge left it would return to 1.
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 0);
}

TEST_F(CombatHudButtonTest, APauseWhileHoldingDoesNotFireOnReturn) {
    StartMatch();
    catalogue.weapon->usageCooldown = 0.5f;
    Caster()->GiveItem(catalogue.weapon, 1, true);
    Hold(weaponButton, true);
    ASSERT_TRUE(Pump([&] { return catalogue.weapon->casts.size() == 1; }, 1.0));
    // Only the pause event is raised and time keeps running. The following second is longer than
    // the 0.5 s cooldown, so a hold that was still remembered would fire. No pointer release is
    // ever sent, so the pause alone has to end the hold.
    client->gameplay.PauseController()->IsOnPauseChanged.Raise(true);
    Run(1.0);
    client->gameplay.PauseController()->IsOnPauseChanged.Raise(false);
    Run(1.0);
    EXPECT_EQ(catalogue.weapon->casts.size(), 1u);
    EXPECT_FALSE(weaponButton->IsHolding());
    EXPECT_TRUE(weaponButton->Interactable()) << "a tap still fires";
}

TEST_F(CombatHudButtonTest, AHiddenCountdownGoesOnByTheWallClockAndRaisesNoNotice) {
    StartMatch();
    catalogue.weapon->usageCooldown = 5.0f;
    Caster()->GiveItem(catalogue.weapon, 1, true);
    struct Case {
        double hidden;
        bool shownAgain;
        float left;
    } cases[] = {{2.0, true, 3.0f}, {6.0, false, 0.0f}};
    for (const Case& c : cases) {
        // The first case ends with about 3 s still to run, so the second must wait for them before
        // it can press again.
        ASSERT_TRUE(Pump([&] { return weaponButton->Interactable(); }, 6.0));
        UiButton(weaponButton)->Press();
        ASSERT_TRUE(weaponButton->CountdownVisible());
        // Opened after the press so that it begins empty; what the press itself raised must not
        // count against the hidden time.
        NoticeLog notices(*weaponButton);
        hud->SetActive(false);
        Run(c.hidden);
        EXPECT_TRUE(notices.names.empty()) << c.hidden << " s hidden: " << notices.names.size() << " notices";
        hud->SetActive(true);
        // Checked with no frame in between, so becoming active is what brings the countdown up to
        // date.
        EXPECT_EQ(weaponButton->CountdownVisible(), c.shownAgain) << c.hidden;
        EXPECT_NEAR(weaponButton->CurrentCooldown(), c.left, 0.05f) << c.hidden;
        EXPECT_GT(notices.Count("CountdownText"), 0) << "shown again, its widgets catch up";
    }
}

TEST_F(CombatHudButtonTest, LeavingAStationStartsItsCooldownOnTheButton) {
    StartMatch();
    Caster()->GiveItem(catalogue.weapon, 1, true);
    ASSERT_TRUE(weaponButton->Interactable());
    // Raised by hand with the seconds to wait. No shot is fired, so the 3.0 on the button comes
    // from the event and not from the weapon's own cooldown.
    client->gameplay.WZStationsController()->OnLeaveWZStation.Raise(3.0f);
    EXPECT_EQ(weaponButton->CountdownText(), "3.0");
    EXPECT_TRUE(weaponButton->CountdownVisible());
    EXPECT_FALSE(weaponButton->Interactable());
    Run(3.2);
    EXPECT_FALSE(weaponButton->CountdownVisible());
    EXPECT_TRUE(weaponButton->Interactable());
}

TEST_F(CombatHudButtonTest, ABoosterUseDrainsItsFillAndTheSlotDecidesWhatComesNext) {
    StartMatch();
    catalogue.nitro->cooldown = 10.0f;
    EXPECT_EQ(boosterButton->IconSprite(), emptySlot);
    EXPECT_FALSE(boosterButton->Interactable());
    Caster()->GiveItem(catalogue.nitro, 1, true);
    ASSERT_TRUE(boosterButton->Interactable());
    const auto nitroIcon = boosterButton->IconSprite();
    ASSERT_NE(nitroIcon, nullptr);
    EXPECT_NE(nitroIcon, emptySlot) << "the icon row of the kind";

    // Used with nothing new: the fill drains over 10 s and the empty slot comes back.
    UiButton(boosterButton)->Press();
    ASSERT_EQ(catalogue.nitro->casts.size(), 1u);
    EXPECT_EQ(boosterButton->CountdownText(), "10.0");
    EXPECT_EQ(boosterButton->IconSprite(), nitroIcon) << "the used booster's icon stays, tinted";
    EXPECT_EQ(boosterButton->IconTint(), boosterButton->disabledColor);
    // Half of the 10 s; the 5.3 s that follow pass its end by 0.3 s.
    Run(5.0);
    EXPECT_NEAR(boosterButton->Fill(), 0.5f, 0.03f);
    Run(5.3);
    EXPECT_FALSE(boosterButton->CountdownVisible());
    // Unlike the weapon, the booster is used up, so the end of the cooldown leaves the button
    // disabled.
    EXPECT_FALSE(boosterButton->Interactable());
    EXPECT_EQ(boosterButton->IconSprite(), emptySlot);

    // A booster given during the cooldown, as a station's kart switch does, ends it at once.
    Caster()->GiveItem(catalogue.nitro, 1, true);
    UiButton(boosterButton)->Press();
    Run(2.0);
    ASSERT_TRUE(boosterButton->CountdownVisible());
    // About 8 s of the cooldown remain here. No frame runs before the checks, so giving the
    // booster has to end the countdown by itself.
    own->Booster->Give(PowerupType::Nitro);
    EXPECT_FALSE(boosterButton->CountdownVisible());
    EXPECT_TRUE(boosterButton->Interactable());
    EXPECT_EQ(boosterButton->IconSprite(), nitroIcon);
    EXPECT_EQ(boosterButton->IconTint(), boosterButton->defaultColor);
}

TEST_F(CombatHudButtonTest, AButtonWithoutItsFillNamesItselfOnceAndTheWeaponStillFires) {
    StartMatch(false);
    catalogue.weapon->usageCooldown = 0.5f;
    EXPECT_EQ(logs->Count("'WeaponButton' has no background fill"), 1);
    EXPECT_TRUE(weaponButton->IsInert());
    Caster()->GiveItem(catalogue.weapon, 1, true);
    // These presses go through the input manager and not through the button, so the weapon can
    // fire while the button is inert.
    TarnwellKartPhysics::InputManager::PressWeaponMobile();
    TarnwellKartPhysics::InputManager::PressWeaponMobile();  // cooling down: no second shot
    // Longer than the 0.5 s cooldown, so the third press is accepted: three presses make two
    // casts.
    Run(0.6);
    TarnwellKartPhysics::InputManager::PressWeaponMobile();
    EXPECT_EQ(catalogue.weapon->casts.size(), 2u);
    EXPECT_FALSE(weaponButton->CountdownVisible());
    // Still one message after the shots and the frames between them, so it is not repeated as the
    // match goes on.
    EXPECT_EQ(logs->Count("'WeaponButton' has no background fill"), 1);
}

}  // namespace
}  // namespace MarvaneTest

#include "combat/CombatHud.h"
#include "combat/WeaponAimUI.h"
#include "platform/engine/Find.h"

namespace MarvaneTest {
namespace {

TEST_F(CombatHudButtonTest, TheHudHoldsItsWidgetsOnAClientAndNoneOnTheMatchServer) {
    StartMatch();
    // On the client: both buttons and the panel, hidden and shown as a whole.
    Marvane::CombatHud* clientHud = Marvane::CombatHud::Build();
    ASSERT_NE(clientHud->weaponButton, nullptr);
    ASSERT_NE(clientHud->boosterButton, nullptr);
    ASSERT_NE(clientHud->buffPanel, nullptr);
    ASSERT_NE(clientHud->weaponAim, nullptr);
    EXPECT_FALSE(clientHud->weaponButton->IsInert()) << "the template has every part";
    EXPECT_FALSE(clientHud->boosterButton->IsInert());
    EXPECT_FALSE(clientHud->weaponAim->IsInert());
    // The template has four slots, one more than the panel that the fixture builds by hand.
    EXPECT_EQ(clientHud->buffPanel->pool.size(), 4u);
    clientHud->Hide();
    EXPECT_FALSE(clientHud->weaponButton->isActiveAndEnabled());
    EXPECT_FALSE(clientHud->buffPanel->isActiveAndEnabled());
    clientHud->Show();
    EXPECT_TRUE(clientHud->weaponButton->isActiveAndEnabled());

    // On the match server: no widget, and nothing in the scene is drawn.
    host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(*host);
    // The client's buttons are still in the scene, so the test compares the count before and after
    // instead of expecting zero. Passing true counts inactive objects as well.
    const auto before = Engine::FindObjectsOfType<Marvane::CooldownButton>(true).size();
    Marvane::CombatHud* serverHud = Marvane::CombatHud::Build();
    EXPECT_EQ(serverHud->weaponButton, nullptr);
    EXPECT_EQ(serverHud->boosterButton, nullptr);
    EXPECT_EQ(serverHud->buffPanel, nullptr);
    EXPECT_EQ(serverHud->weaponAim, nullptr);
    EXPECT_EQ(Engine::FindObjectsOfType<Marvane::CooldownButton>(true).size(), before);
    const auto graphics = Engine::FindObjectsOfType<Engine::UI::Graphic>(true);
    // With no graphics the loop below would pass without checking a thing.
    ASSERT_FALSE(graphics.empty());
    // The search also finds the client's graphics, so building the server HUD must leave those
    // switched off too.
    for (const auto* graphic : graphics) EXPECT_FALSE(graphic->enabled()) << graphic->gameObject()->name();
}

}  // namespace
}  // namespace MarvaneTest
