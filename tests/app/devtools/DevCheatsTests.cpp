/*
 * Exercises the developer dialog's cheats in a single-player lives match: killing the bots,
 * killing the own kart, switching materials on scenery and editing vehicle stats. DevCheats resets
 * the process-wide free-ride switch around each test and builds the dialog on demand, after
 * StartSolo has set up the match. DevShaderCheats adds a wall for the shader window's probe ray to
 * hit. Results are read from the match's karts, the windows' own fields and the captured log.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/devtools/DevDialogContext.h"
#include "app/devtools/DevToolsShaderSettings.h"
#include "app/devtools/DevToolsVehicleStats.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/DialogTestFixture.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::DevDialogContext;
using TarnwellKartPhysics::Kart;

// The developer dialog over a single-player match in the lives mode, its services the match's.
class DevCheats : public LivesMatchFixture {
protected:
    // FreeRideEnabled is static and outlives a test, so it is cleared here and again in TearDown;
    // a value left on would leak into the next test of the process.
    void SetUp() override {
        LivesMatchFixture::SetUp();
        DevDialogContext::FreeRideEnabled = false;
    }
    void TearDown() override {
        DevDialogContext::FreeRideEnabled = false;
        LivesMatchFixture::TearDown();
    }
    // The dialog is also kept in the field, which OpenShaderWindow and the tests use afterwards.
    // Call it before touching that field, which is null until then.
    DevDialogContext* ShowDialog() {
        dialog = DevDialogContext::Build();
        dialog->gameObject()->SetActive(true);
        return dialog;
    }
    // Seconds of scaled time since `start`.
    static double Since(double start) { return Engine::Time::TimeSinceStart() - start; }

    DevDialogContext* dialog = nullptr;
};

// Each bot dies i x 0.2 s after the press, i its place in the whole kart list (the own kart's
// place counts too); the kart at place 5 is taken over by a human before its turn and lives.
TEST_F(DevCheats, KillAllBotsKillsEachBotByItsListPlaceAndSkipsAKartAHumanTookOver) {
    StartSolo();
    if (HasFatalFailure()) return;
    ShowDialog();
    // A copy of the list, so that a kart keeps its place number here whatever happens to the
    // match's own list while bots die.
    std::vector<Engine::Ref<Kart>> karts(solo->karts.Karts().begin(), solo->karts.Karts().end());
    ASSERT_GE(karts.size(), 6u);
    auto isBot = [&](std::size_t place) {
        return karts[place] && karts[place]->Player != nullptr && karts[place]->Player->IsBot;
    };
    // The first bot's place (after the own kart, when that comes first), and places 3 and 5.
    std::size_t first = 0;
    while (first < 3 && !isBot(first)) ++first;
    // Keeps the first bot's place apart from 3 and 5. With the own kart at place 0, first is 1 and
    // the places watched are 1, 3 and 5.
    ASSERT_LT(first, 3u);
    const std::vector<std::size_t> places = {first, 3, 5};
    for (std::size_t place : places) {
        ASSERT_TRUE(isBot(place)) << place;
        ASSERT_TRUE(karts[place]->Health->IsAlive());
    }
    Kart* own = solo->karts.MyKart();
    ASSERT_NE(own, nullptr);
    const int ownHealth = own->Health->CurrentValue();
    // Doubles as a flag: watch sets it to null after the handover, so the handover happens once.
    Marvane::MatchPlayerBehaviour* takenOver = karts[5]->Player;
    // Read now, while the kart is certain to exist, for the log check at the end.
    const std::string takenName = karts[5]->KartName();

    const double start = Engine::Time::TimeSinceStart();
    dialog->KillAllBots();
    EXPECT_TRUE(logs->Contains("KILLING ALL BOTS SOON!"));
    std::map<std::size_t, double> diedAt;
    auto watch = [&] {
        for (std::size_t place : places) {
            const Kart* kart = karts[place].Get();
            // Notes the first moment a kart is found dead or gone. Deaths are polled, so a noted
            // time can lag the real one by a step, which is why the checks below allow a window.
            if (!diedAt.count(place) && (kart == nullptr || !kart->Health->IsAlive())) diedAt[place] = Since(start);
        }
        // After 0.7 s the turn of place 3 (3 x 0.2 = 0.6 s) is over and that of place 5 (1.0 s) is
        // still to come, so the handover falls between them.
        if (Since(start) > 0.7 && takenOver != nullptr) {
            takenOver->IsBot = false;
            takenOver = nullptr;
        }
        return false;
    };
    // watch returns false throughout, so this runs the full 1.3 s, past the turn of place 5 at 1.0
    // s.
    Pump(watch, 1.3);

    ASSERT_TRUE(diedAt.count(first));
    // For first = 1 the death must fall between 0.199 and 0.3 s. Counting bots alone would make
    // this bot number 0 and kill it at once, which the lower bound catches.
    EXPECT_GE(diedAt[first], 0.2 * static_cast<double>(first) - 0.001) << "its place counts every kart";
    EXPECT_LT(diedAt[first], 0.2 * static_cast<double>(first) + 0.1);
    ASSERT_TRUE(diedAt.count(3));
    EXPECT_GE(diedAt[3], 0.6 - 0.001);
    // Ahead of 0.8 s, the turn of place 4, so a place counted one too high fails here.
    EXPECT_LT(diedAt[3], 0.7);
    EXPECT_FALSE(diedAt.count(5)) << "a human's kart by the time its turn came";
    // The line is logged for the spared kart too, which shows that the bot check happens at the
    // kart's turn and not when the button is pressed.
    EXPECT_TRUE(logs->Contains("Killing bot: " + takenName)) << "its turn still came";
    EXPECT_EQ(own->Health->CurrentValue(), ownHealth);
}

TEST_F(DevCheats, KillMeBeforeTheRoundOnlyClearsTheBackgroundAndClosesTheDialogs) {
    StartSolo();
    if (HasFatalFailure()) return;
    DialogTest::RegisterTestDialogs(false);
    // StartSolo leaves the round running, so it is switched back to get the state before the
    // start.
    solo->gameplay.SetRoundStarted(false);
    ShowDialog();
    std::vector<float> alphas;
    // A background with a sprite is recorded as -1, which no clear background can equal. One
    // comparison with {0.0f} then checks the number of raises, the alpha and the missing sprite
    // together.
    Engine::EventToken token = Marvane::BackGroundContext::onImageChanged.Subscribe(
        [&](Engine::Color color, Engine::UI::SpriteRef sprite) { alphas.push_back(sprite ? -1.0f : color.a); });
    dialogs->Open(Marvane::Dialogs::DialogTypeId::UserAuthenticationDialog);
    // The closing check further down applies only if a dialog really opened here.
    const bool opened = dialogs->GetLast() != nullptr;
    Kart* own = solo->karts.MyKart();
    ASSERT_NE(own, nullptr);
    const int health = own->Health->CurrentValue();

    dialog->KillMePlease();
    // Dropped before the second press, so that alphas holds the first press alone, and before the
    // captured vector goes out of scope.
    Marvane::BackGroundContext::onImageChanged.Unsubscribe(token);
    EXPECT_EQ(alphas, std::vector<float>{0.0f}) << "one clear background without a sprite";
    EXPECT_EQ(own->Health->CurrentValue(), health);
    EXPECT_TRUE(dialog->gameObject()->activeSelf()) << "the dialog stays";
    EXPECT_FALSE(logs->Contains("You asked to kill you"));
    if (opened) EXPECT_EQ(dialogs->GetLast(), nullptr) << "every dialog closed";

    // Once the round runs the own kart dies and the dialog hides.
    solo->gameplay.SetRoundStarted(true);
    // The same call as before, so the round flag alone decides between the two outcomes.
    dialog->KillMePlease();
    EXPECT_FALSE(own->Health->IsAlive());
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(logs->Contains("<color=cyan>You asked to kill you:) It will hurt now!</color>"));
}

// What the probe ray from the own kart's roof meets: a wall with a renderer and one below it.
class DevShaderCheats : public DevCheats {
protected:
    // The wall gets a layer of its own and the window's mask is narrowed to it, so the probe
    // cannot pick up karts or scenery on other layers.
    static constexpr int WallLayer = 27;

    // Needs a started match, since the wall is placed relative to the own kart: 3 units above the
    // roof slot and 10 ahead of it. The ASSERTs leave this helper only, so callers check
    // HasFatalFailure().
    void BuildWall() {
        Kart* own = solo->karts.MyKart();
        ASSERT_NE(own, nullptr);
        Engine::GameObject* slot = own->weaponSlotRoof.Get();
        ASSERT_NE(slot, nullptr);
        const Engine::Vector3 at = slot->transform()->position() + Engine::Vector3(0, 3, 0) +
                                   slot->transform()->forward() * 10.0f;
        wall = MakeObject("Wall");
        wall->SetLayer(WallLayer);
        wall->transform()->SetPosition(at);
        wall->AddComponent<Engine::BoxCollider>()->SetSize({4, 4, 1});
        wall->AddComponent<Engine::MeshRenderer>()->material = "Brick";
        // The trim has a renderer but no collider, so the ray cannot hit it. Its material can
        // change only if the switch also goes through the children of the object that was hit.
        Engine::GameObject* trim = MakeObject("Trim", wall->transform());
        trim->AddComponent<Engine::MeshRenderer>()->material = "Brick";
        Frame();
    }
    // Returns null when the current window is of another type, which the caller has to assert. The
    // given materials are appended, so their indexes match the argument only while the window's
    // list starts empty.
    Marvane::DevToolsShaderSettings* OpenShaderWindow(std::vector<std::string> materials) {
        ShowDialog();
        dialog->OpenShaderSettings();
        auto* window = dynamic_cast<Marvane::DevToolsShaderSettings*>(dialog->CurrentWindow());
        if (window == nullptr) return nullptr;
        // A layer mask has one bit per layer, here bit 27.
        window->environmentMask = 1 << WallLayer;
        for (const std::string& name : materials) window->materials.push_back({name, Engine::Color::White()});
        return window;
    }
    std::string WallMaterial() const { return wall->GetComponent<Engine::MeshRenderer>()->material; }
    std::string TrimMaterial() const {
        return wall->transform()->Find("Trim")->gameObject()->GetComponent<Engine::MeshRenderer>()->material;
    }

    Engine::GameObject* wall = nullptr;
};

TEST_F(DevShaderCheats, TheFirstMaterialSwitchAppliesIndexOneAndWithOneMaterialIndexZero) {
    StartSolo();
    if (HasFatalFailure()) return;
    BuildWall();
    if (HasFatalFailure()) return;
    auto* window = OpenShaderWindow({"Glass", "Chrome", "Neon"});
    ASSERT_NE(window, nullptr);
    // The index moves on before it is applied: it goes from 0 to 1, so Chrome comes up first and
    // Glass is skipped until the wrap.
    window->SwitchMaterial();
    EXPECT_EQ(window->MaterialIndex(), 1);
    EXPECT_EQ(WallMaterial(), "Chrome");
    EXPECT_EQ(TrimMaterial(), "Chrome");
    EXPECT_EQ(window->materialName->text, "Chrome");
    // The counter shows the index plus one.
    EXPECT_EQ(window->materialCounter->text, "2");
    // Two more switches go from 1 to 2 (Neon) and then back to 0 (Glass).
    window->SwitchMaterial();
    window->SwitchMaterial();
    EXPECT_EQ(window->MaterialIndex(), 0) << "wraps";
    EXPECT_EQ(WallMaterial(), "Glass");

    // With a single entry the step wraps onto itself, (0 + 1) modulo 1 = 0, and the material is
    // still applied.
    window->materials = {{"Only", Engine::Color::White()}};
    window->SwitchMaterial();
    EXPECT_EQ(window->MaterialIndex(), 0);
    EXPECT_EQ(WallMaterial(), "Only");

    // An empty list has no index to wrap to; the switch reports it in the log.
    window->materials.clear();
    window->SwitchMaterial();
    EXPECT_TRUE(logs->Contains("Materials not assigned!"));
}

TEST_F(DevCheats, TheStatsWindowStartsFromTheKartServicesDefaultsAndAppliesThemToTheOwnKart) {
    StartSolo();
    if (HasFatalFailure()) return;
    ShowDialog();
    dialog->OpenVehicleStats();
    auto* window = dynamic_cast<Marvane::DevToolsVehicleStats*>(dialog->CurrentWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->TestStats().has_value());
    EXPECT_EQ(window->TestStats()->baseMaxSpeed, 150);
    EXPECT_FLOAT_EQ(window->TestStats()->steer, 1.7f);
    EXPECT_FLOAT_EQ(window->TestStats()->maxSteer, 2.0f);
    // The slider has to agree with the stats from the start.
    EXPECT_FLOAT_EQ(window->_baseSpeedSlider->Value(), 150);

    // Moving a slider writes to the test stats at once, before anything is saved. The speed is an
    // integer, so 120.7 becomes 120 and not 121, while the steering keeps its fraction.
    window->_baseSpeedSlider->SetValue(120.7f);
    window->_baseMaxSteerSlider->SetValue(3.5f);
    EXPECT_EQ(window->TestStats()->baseMaxSpeed, 120) << "truncated";
    EXPECT_FLOAT_EQ(window->TestStats()->maxSteer, 3.5f);
    window->SaveAndApplyStats();
    EXPECT_TRUE(logs->Contains("<color=cyan>UpdateStats</color>"));
    // Saving does not turn the edited values into new defaults: after it, a reset still gives 150
    // and 2.0, in the stats and on the slider.
    window->ResetVehicleStats();
    EXPECT_EQ(window->TestStats()->baseMaxSpeed, 150);
    EXPECT_FLOAT_EQ(window->_baseMaxSteerSlider->Value(), 2.0f);
}

}  // namespace
}  // namespace MarvaneTest
