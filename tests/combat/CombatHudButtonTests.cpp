#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/BoosterButton.h"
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
    explicit NoticeLog(Marvane::CooldownButton& model) : _model(&model) {
        model.PropertyChanged.Subscribe([this](Binding::INotifyPropertyChanged*, const Binding::PropertyChangedEventArgs& e) {
            names.push_back(e.PropertyName);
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

    void StartMatch(bool withFill = true) {
        catalogue = CreateTestCatalogue();
        host = &StartDedicatedHost({"p1"});
        client = &JoinClient("p1", Roster(19));
        Use(*client);
        hud = MakeObject("HUD");
        weaponButton = MakeButton<Marvane::WeaponButton>("WeaponButton", withFill);
        boosterButton = MakeButton<Marvane::BoosterButton>("BoosterButton", true);
        ASSERT_TRUE(RunUntilSpawned());
        own = client->KartOf(client->Registry().MyPlayerData()->PlayerId);
        ASSERT_NE(own, nullptr);
        Use(*client);
    }

    template <typename Button>
    Button* MakeButton(const std::string& name, bool withFill) {
        Engine::GameObject* go = MakeObject(name, hud->transform());
        go->SetActive(false);
        go->AddComponent<Engine::UI::Image>();
        auto* button = go->AddComponent<Engine::UI::Button>();
        Bind(go, "Interactable", "interactable", button);
        Engine::GameObject* icon = MakeObject("Icon", go->transform());
        auto* iconImage = icon->AddComponent<Engine::UI::Image>();
        iconImage->sprite = emptySlot;
        Bind(icon, "IconSprite", "sprite");
        Bind(icon, "IconTint", "color");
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
    static void Bind(Engine::GameObject* go, const std::string& property, const std::string& viewProperty,
                     Engine::Component* view = nullptr) {
        auto* binding = go->AddComponent<Binding::PropertyBinding>();
        binding->viewModelPropertyName = property;
        binding->viewPropertyName = viewProperty;
        binding->view = view;
    }

    TarnwellKartPhysics::ItemCaster* Caster() { return own->GetComponent<TarnwellKartPhysics::ItemCaster>(); }
    Engine::UI::Button* UiButton(Marvane::CooldownButton* b) { return b->GetComponent<Engine::UI::Button>(); }
    void Hold(Marvane::WeaponButton* b, bool down) {
        auto* trigger = b->GetComponent<Engine::UI::PointerEventTrigger>();
        (down ? trigger->pointerDown : trigger->pointerUp).Raise();
    }
    void Run(double seconds) { Pump([] { return false; }, seconds); }

    TestCatalogue catalogue;
    MatchPeer *host = nullptr, *client = nullptr;
    Kart* own = nullptr;
    Engine::GameObject* hud = nullptr;
    Marvane::WeaponButton* weaponButton = nullptr;
    Marvane::BoosterButton* boosterButton = nullptr;
    Engine::UI::SpriteRef emptySlot = Engine::UI::MakeSprite("EmptySlot");
};

TEST_F(CombatHudButtonTest, AShotsCooldownCountsDownInTenthsFillsAndPunchesUnlessHeld) {
    StartMatch();
    catalogue.weapon->usageCooldown = 2.5f;
    EXPECT_FALSE(weaponButton->Interactable()) << "no weapon yet";
    Caster()->GiveItem(catalogue.weapon, 1, true);
    ASSERT_TRUE(weaponButton->Interactable());
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 1);
    EXPECT_TRUE(UiButton(weaponButton)->interactable()) << "the widget follows its bound property";

    // A tap fires through the click.
    NoticeLog notices(*weaponButton);
    UiButton(weaponButton)->Press();
    ASSERT_EQ(catalogue.weapon->casts.size(), 1u);
    EXPECT_EQ(weaponButton->CountdownText(), "2.5");
    EXPECT_TRUE(weaponButton->CountdownVisible());
    EXPECT_FALSE(weaponButton->Interactable());
    EXPECT_EQ(weaponButton->IconTint(), weaponButton->disabledColor);
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 0);
    Run(1.25);
    EXPECT_NEAR(weaponButton->Fill(), 0.5f, 0.03f);
    EXPECT_NEAR(weaponButton->CurrentCooldown(), 1.25f, 0.05f);
    Run(1.2);
    const std::vector<std::string> texts = notices.CountdownTexts();
    // Tenths, each shown once, counting down from 2.5.
    ASSERT_GE(texts.size(), 20u);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].size(), 3u) << texts[i];
        EXPECT_LT(std::stof(texts[i]), std::stof(texts[i - 1]));
    }

    // At the end: the fill is full, the button punches and takes presses again.
    bool punched = false;
    Pump([&] {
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
    Pump([&] {
        while (shots.size() < catalogue.weapon->casts.size()) shots.push_back(Engine::Time::TimeSinceStart());
        return false;
    }, 3.0);
    ASSERT_EQ(shots.size(), 3u);
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.5 - 1e-3) << "waits out the cooldown";
    EXPECT_FALSE(weaponButton->Interactable()) << "no charges left";
    EXPECT_FALSE(weaponButton->CountdownVisible());
    EXPECT_FLOAT_EQ(weaponButton->Fill(), 0);
}

TEST_F(CombatHudButtonTest, APauseWhileHoldingDoesNotFireOnReturn) {
    StartMatch();
    catalogue.weapon->usageCooldown = 0.5f;
    Caster()->GiveItem(catalogue.weapon, 1, true);
    Hold(weaponButton, true);
    ASSERT_TRUE(Pump([&] { return catalogue.weapon->casts.size() == 1; }, 1.0));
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
        ASSERT_TRUE(Pump([&] { return weaponButton->Interactable(); }, 6.0));
        UiButton(weaponButton)->Press();
        ASSERT_TRUE(weaponButton->CountdownVisible());
        NoticeLog notices(*weaponButton);
        hud->SetActive(false);
        Run(c.hidden);
        EXPECT_TRUE(notices.names.empty()) << c.hidden << " s hidden: " << notices.names.size() << " notices";
        hud->SetActive(true);
        EXPECT_EQ(weaponButton->CountdownVisible(), c.shownAgain) << c.hidden;
        EXPECT_NEAR(weaponButton->CurrentCooldown(), c.left, 0.05f) << c.hidden;
        EXPECT_GT(notices.Count("CountdownText"), 0) << "shown again, its widgets catch up";
    }
}

TEST_F(CombatHudButtonTest, LeavingAStationStartsItsCooldownOnTheButton) {
    StartMatch();
    Caster()->GiveItem(catalogue.weapon, 1, true);
    ASSERT_TRUE(weaponButton->Interactable());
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
    Run(5.0);
    EXPECT_NEAR(boosterButton->Fill(), 0.5f, 0.03f);
    Run(5.3);
    EXPECT_FALSE(boosterButton->CountdownVisible());
    EXPECT_FALSE(boosterButton->Interactable());
    EXPECT_EQ(boosterButton->IconSprite(), emptySlot);

    // A booster given during the cooldown, as a station's kart switch does, ends it at once.
    Caster()->GiveItem(catalogue.nitro, 1, true);
    UiButton(boosterButton)->Press();
    Run(2.0);
    ASSERT_TRUE(boosterButton->CountdownVisible());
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
    TarnwellKartPhysics::InputManager::PressWeaponMobile();
    TarnwellKartPhysics::InputManager::PressWeaponMobile();  // cooling down: no second shot
    Run(0.6);
    TarnwellKartPhysics::InputManager::PressWeaponMobile();
    EXPECT_EQ(catalogue.weapon->casts.size(), 2u);
    EXPECT_FALSE(weaponButton->CountdownVisible());
    EXPECT_EQ(logs->Count("'WeaponButton' has no background fill"), 1);
}

}  // namespace
}  // namespace MarvaneTest
