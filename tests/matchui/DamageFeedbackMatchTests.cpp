/*
 * Runs a client and a dedicated match server with 19 bots together and checks what the client's
 * HUD shows when karts take damage or land. StartMatch builds both peers, the controls, the HUD
 * and the feedback views, then waits until the round runs and no kart is protected. Tests then
 * mostly act on the client's own copies of the karts and read the floating numbers, arrow, haptics
 * and effect sets that react; the last one also sends damage events between the peers. Each peer
 * has its own object for a kart, and Use selects the peer that the following calls act for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "app/VibrationManager.h"
#include "karts/ControlWidgets.h"
#include "karts/InputManager.h"
#include "karts/JoystickController.h"
#include "karts/Kart.h"
#include "karts/MatchControls.h"
#include "match/KartHealth.h"
#include "match/WorldObjects.h"
#include "matchui/DamageFeedbackViews.h"
#include "matchui/DamageIndicator.h"
#include "matchui/FeedbackController.h"
#include "matchui/FloatingTextController.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/HealthBar.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Rendering.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/mobile/Haptics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using TarnwellKartPhysics::HUDDialogContext;
using TarnwellKartPhysics::Kart;

// A client's own kart on a dedicated match server with 19 bots, the client's HUD and its damage
// feedback built as the gameplay scene builds them, before the karts spawn.
class DamageFeedbackMatchTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    }
    // The look-back flag is static, so a test that leaves early on a failed assertion would
    // otherwise hand it on to the next one.
    void TearDown() override {
        TarnwellKartPhysics::InputManager::lookBackButton = false;
        MatchFixture::TearDown();
    }

    // The widgets must be in place before the karts spawn, because the HUD is expected to have
    // picked up the own kart as its target by then. A failed ASSERT leaves this method alone, so
    // callers check HasFatalFailure before they touch own or hud.
    void StartMatch() {
        host = &StartDedicatedHost({"p1"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        client = &JoinClient("p1", Roster(19));
        Use(*client);
        controls = TarnwellKartPhysics::MatchControls::Build();
        hud = HUDDialogContext::Build(controls.joystickScheme->brakeBtn.Get(), controls.driftButton);
        feedback = Marvane::DamageFeedbackViews::Build(hud);
        ASSERT_TRUE(RunUntilSpawned());
        // Use is repeated after each wait, since stepping both peers can leave the other one
        // selected.
        Use(*client);
        own = client->KartOf(client->Registry().MyPlayerData()->PlayerId);
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(hud->TargetKart(), own);
        // Damage is applied on both peers, and each keeps its own kart status, so both have to be
        // free of protection. The wait gives up after 10 s.
        ASSERT_TRUE(Pump([&] { return client->gameplay.RoundStarted() && Unprotected(*client) && Unprotected(*host); }, 10.0));
        Use(*client);
    }
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        // An empty list means nothing has spawned, which must not pass as unprotected.
        return !peer.karts.Karts().empty();
    }
    // Finds this peer's own object for a kart known by its network id, or null if it has none.
    static Kart* CopyOn(const MatchPeer& peer, std::uint64_t id) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && ref->NetworkId == id) return ref.Get();
        return nullptr;
    }
    // The host's bot (on the client: its copy of one); `skip` passes over that many.
    Kart* ABot(const MatchPeer& peer, int skip = 0) const {
        // The host's list is walked for either peer, so one skip value names the same bot on both.
        // The short circuit lowers skip for bots alone: skip 1 passes the first bot and takes the
        // second.
        for (const auto& ref : host->karts.Karts())
            if (ref && ref->IsBot && skip-- == 0) return &peer == host ? ref.Get() : CopyOn(peer, ref->NetworkId);
        return nullptr;
    }
    // The condition is never met, so the pump runs for the full time.
    void Run(double seconds) { Pump([] { return false; }, seconds); }
    Marvane::FloatingTextController* Texts() const { return feedback.floatingTexts; }
    Marvane::DamageIndicator* Arrow() const { return feedback.damageIndication->_damageIndicator; }
    // The arrow's turn about the screen axis, in degrees within (-180, 180].
    float ArrowAngle() const {
        float z = Arrow()->_indicatorAnchorRect->localRotation().EulerAngles().z;
        // Brings 270 to -90, the form the angle table below uses.
        if (z > 180) z -= 360;
        return z;
    }
    // The own kart's heading on the ground.
    Engine::Vector3 OwnForward() const {
        Engine::Vector3 forward = own->rotator->forward();
        // Height is dropped before normalizing, so a slope does not shorten the distance a dealer
        // is placed at.
        forward.y = 0;
        return forward.Normalized();
    }
    // This peer's copy of the kart stands there now (until the network moves it again).
    static void PutAt(Kart* kart, Engine::Vector3 spot) {
        kart->transform()->SetPosition(spot);
        // The body holds a position of its own, so both are moved together.
        if (Engine::Rigidbody* body = kart->rb.Get()) body->SetPosition(spot);
    }
    // Hits the client's copy directly, with no damage event sent to the server. A null dealer
    // stands for damage that no kart dealt.
    void HitOwn(int damage, Kart* dealer, DamageReasonId reason = DamageReasonId::WeaponFromAnotherKart) {
        DamageParameters parameters(damage, DamageReason(reason));
        parameters.DamageDealer = dealer;
        own->Health->TakeDamage(parameters);
    }

    TarnwellKartPhysics::MatchControls controls;
    MatchPeer *host = nullptr, *client = nullptr;
    Kart* own = nullptr;
    HUDDialogContext* hud = nullptr;
    Marvane::DamageFeedbackViews::Built feedback;
};

TEST_F(DamageFeedbackMatchTest, AtTheRoundStartThePoolsGoUnderTheHudStretchedOverIt) {
    StartMatch();
    if (HasFatalFailure()) return;
    const auto& pools = client->gameplay.WorldObjects()->FloatingTexts;
    ASSERT_EQ(pools.size(), 5u) << "one pool per number set";
    for (const auto& ref : pools) {
        ASSERT_NE(ref.Get(), nullptr);
        auto* rect = dynamic_cast<Engine::RectTransform*>(ref->transform());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->parent(), hud->transform());
        EXPECT_EQ(rect->anchorMin.x, 0);
        EXPECT_EQ(rect->anchorMin.y, 0);
        EXPECT_EQ(rect->anchorMax.x, 1);
        EXPECT_EQ(rect->anchorMax.y, 1);
        // With the anchors at the parent's corners, a size delta of 0 makes the pool exactly as
        // large as the HUD.
        EXPECT_EQ(rect->sizeDelta.x, 0);
        EXPECT_EQ(rect->sizeDelta.y, 0);
    }
}

TEST_F(DamageFeedbackMatchTest, OutOfZoneDamageShowsTheZoneNumberAndTriggersEveryZoneAnimator) {
    StartMatch();
    if (HasFatalFailure()) return;
    // The null in the middle has to be skipped without keeping the trigger from the animator after
    // it.
    hud->zoneDamage = {MakeObject("ZoneA")->AddComponent<Engine::Animator>(), nullptr,
                       MakeObject("ZoneB")->AddComponent<Engine::Animator>()};
    HitOwn(7, nullptr, DamageReasonId::OutOfZone);
    EXPECT_EQ(Texts()->_zoneDamageFeedback->PlayedIntensities(), std::vector<float>{7});
    EXPECT_EQ(Texts()->_selfDamageFeedback->PlayCount(), 0);
    for (Engine::Animator* animator : {hud->zoneDamage[0], hud->zoneDamage[2]})
        EXPECT_EQ(animator->FiredTriggers(), std::vector<std::string>{"Damage"});
    EXPECT_EQ(feedback.feedback->_decreaseHPLowFeedback->PlayCount(), 1);
    EXPECT_FALSE(Arrow()->IsShown()) << "no dealer, no arrow";
}

TEST_F(DamageFeedbackMatchTest, TheShownKartsHitsVibrateByKindWithinTheCooldownAndItsDeathCutsThroughIt) {
    StartMatch();
    if (HasFatalFailure()) return;
    Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::VibrationManager>())->Init();
    // Clears anything reported earlier, so the list below begins with the first hit.
    Mobile::Haptics::ResetForTests();
    auto impacts = [] {
        std::vector<Mobile::HapticImpact> seen;
        for (const auto& request : Mobile::Haptics::Reported()) seen.push_back(request.fallback);
        return seen;
    };
    using Mobile::HapticImpact;

    HitOwn(5, ABot(*client), DamageReasonId::RamKill);
    EXPECT_EQ(impacts(), std::vector{HapticImpact::Medium}) << "a ram it survives";
    HitOwn(5, ABot(*client));
    EXPECT_EQ(impacts().size(), 1u) << "within the ram's 0.3 s and the 0.2 s cooldown";
    // 0.6 s is longer than both waits, even one after the other (0.5 s).
    Run(0.6);
    HitOwn(5, ABot(*client));
    EXPECT_EQ(impacts(), (std::vector{HapticImpact::Medium, HapticImpact::Soft})) << "other damage it survives";

    DamageParameters other(5, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    other.DamageDealer = own;
    ABot(*client)->Health->TakeDamage(other);
    EXPECT_EQ(impacts().size(), 2u) << "another kart's damage is not felt";

    HitOwn(1000, ABot(*client));
    EXPECT_EQ(impacts(), (std::vector{HapticImpact::Medium, HapticImpact::Soft, HapticImpact::Heavy}))
        << "the death, though the last hit's cooldown runs";
}

TEST_F(DamageFeedbackMatchTest, TheOwnKartsCriticalHitOnAnotherKartShowsTheCritNumberOfItsDamage) {
    StartMatch();
    if (HasFatalFailure()) return;
    Kart* bot = ABot(*client);
    ASSERT_NE(bot, nullptr);
    const struct {
        bool critical;
        int damage;
    } cases[] = {{true, 23}, {false, 9}};
    for (const auto& c : cases) {
        DamageParameters parameters(c.damage, DamageReason(DamageReasonId::WeaponFromAnotherKart));
        parameters.DamageDealer = own;
        parameters.IsCriticalHit = c.critical;
        // TakeDamage returns the damage taken; checking it first ties the numbers shown below to
        // 23 and 9 rather than to a reduced hit.
        ASSERT_EQ(bot->Health->TakeDamage(parameters), c.damage);
    }
    EXPECT_EQ(Texts()->_targetCritDamageFeedback->PlayedIntensities(), std::vector<float>{23});
    EXPECT_EQ(Texts()->_targetDamageFeedback->PlayedIntensities(), std::vector<float>{9});
    // A hit between two other karts shows nothing.
    DamageParameters parameters(11, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    parameters.DamageDealer = ABot(*client, 1);
    bot->Health->TakeDamage(parameters);
    EXPECT_EQ(Texts()->_targetDamageFeedback->PlayCount(), 1);
    EXPECT_EQ(Texts()->_selfDamageFeedback->PlayCount(), 0);
}

TEST_F(DamageFeedbackMatchTest, TheArrowPointsAtTheDealerTurnsWithLookBackAndFadesAfterASecondOverASecond) {
    StartMatch();
    if (HasFatalFailure()) return;
    Kart* bot = ABot(*client);
    ASSERT_NE(bot, nullptr);
    // Nothing is pumped inside the loop below, so the own kart keeps this spot and heading, and
    // the cases are all measured from the same place.
    const Engine::Vector3 at = own->transform()->position();
    // Up crossed with forward gives right: for forward (0, 0, 1) it is (1, 0, 0).
    const Engine::Vector3 right = Engine::Vector3::Cross(Engine::Vector3::Up(), OwnForward());
    // Where the dealer stands, whether look-back is on, and the arrow's turn (0: up the screen;
    // the screen's turn is counter-clockwise, so a dealer on the right is at -90).
    const struct {
        Engine::Vector3 dealer;
        bool lookBack;
        float angle;
    } cases[] = {
        {OwnForward() * 10, false, 0},
        {-OwnForward() * 10, false, 180},
        {-OwnForward() * 10, true, 0},
        {OwnForward() * 10, true, 180},
        {right * 10, false, -90},
    };
    for (const auto& c : cases) {
        TarnwellKartPhysics::InputManager::lookBackButton = c.lookBack;
        PutAt(bot, at + c.dealer);
        // One point at a time spares the kart's health: the five cases and the hit after them cost
        // 6 in all.
        HitOwn(1, bot);
        ASSERT_TRUE(Arrow()->IsShown());
        const float angle = ArrowAngle();
        // A half turn can come out as 180 or just above -180, such as -179.8, so anything past 179
        // either way is compared as 180.
        EXPECT_NEAR(std::fabs(angle) > 179 ? 180.0f : angle, c.angle, 0.5f) << c.dealer.x << " " << c.dealer.z << " look-back " << c.lookBack;
    }
    TarnwellKartPhysics::InputManager::lookBackButton = false;

    // Shown for a second at full colour, then faded out over a second, then hidden.
    HitOwn(1, bot);
    Engine::UI::Image* image = Arrow()->_image;
    const float alpha = image->color.a;
    // The checks fall at about 0.9, 1.5 and 2.1 s after the hit: before the fade, halfway through
    // it and past its end at 2 s.
    Run(0.9);
    EXPECT_TRUE(Arrow()->IsShown());
    EXPECT_FLOAT_EQ(image->color.a, alpha);
    Run(0.6);
    EXPECT_TRUE(Arrow()->IsShown());
    EXPECT_LT(image->color.a, alpha);
    EXPECT_GT(image->color.a, 0);
    Run(0.6);
    EXPECT_FALSE(Arrow()->IsShown());
    EXPECT_FLOAT_EQ(image->color.a, alpha) << "its colour back for the next hit";
}

TEST_F(DamageFeedbackMatchTest, TheOwnKartsLandingsShakeAboveTheAirTimeLimitAndOtherKartsDoNot) {
    StartMatch();
    if (HasFatalFailure()) return;
    Feedback::EffectSet* shake = feedback.feedback->_feedbackCameraShakeFallenDown;
    // The limit itself does not count: 0.3 s in the air stays still and 0.31 s shakes.
    own->landEvent.Raise(0.3f);
    EXPECT_EQ(shake->PlayCount(), 0);
    own->landEvent.Raise(0.31f);
    EXPECT_EQ(shake->PlayCount(), 1);
    ABot(*client)->landEvent.Raise(2.0f);
    EXPECT_EQ(shake->PlayCount(), 1) << "another kart's landing";
}

// The match server's bot hits the client's kart and the client hits the bot, each through its
// own peer's damage pipeline and damage event: the client shows both, the server shows nothing.
TEST_F(DamageFeedbackMatchTest, OnTheNetworkABotsHitAndTheOwnHitEachShowOnceOnTheClientAndNothingOnTheServer) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int playerId = client->Registry().MyPlayerData()->PlayerId;
    Kart* bot = ABot(*host);
    ASSERT_NE(bot, nullptr);
    Kart* botOnClient = CopyOn(*client, bot->NetworkId);
    ASSERT_NE(botOnClient, nullptr);
    const int before = own->Health->CurrentValue();
    const float maximum = static_cast<float>(own->Health->MaxValue());

    // The server's bot hits: its copy of the client's kart, then the event to the others.
    Use(*host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    DamageParameters hit(17, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    hit.DamageDealer = bot;
    Kart* victimOnHost = host->KartOf(playerId);
    // This lowers the health of the server's copy alone; the client's kart follows when the event
    // sent next arrives.
    ASSERT_EQ(victimOnHost->Health->TakeDamage(hit), 17);
    host->network->SendDamageEvent(victimOnHost, hit);
    EXPECT_EQ(Texts()->_selfDamageFeedback->PlayCount(), 0) << "the server shows no number";
    // The pump stops as soon as the hit lands, which catches the bar while it is still moving.
    ASSERT_TRUE(Pump([&] { return own->Health->CurrentValue() == before - 17; }, 3.0));
    Use(*client);
    // The bar moves there, the number reads the damage, the arrow points at the bot.
    const float target = static_cast<float>(before - 17) / maximum;
    EXPECT_GT(hud->_HealthBar->bar->Value(), target) << "animated, not set at once";
    EXPECT_EQ(hud->_HealthBar->number->text, std::to_string(before - 17));
    EXPECT_EQ(Texts()->_selfDamageFeedback->PlayedIntensities(), std::vector<float>{17});
    ASSERT_TRUE(Arrow()->IsShown());
    Engine::Vector3 expected = botOnClient->transform()->position() - own->transform()->position();
    Engine::Vector3 shown = Arrow()->Direction();
    expected.y = shown.y = 0;
    // Above 0.99 means within about 8 degrees, which leaves room for the karts' movement since the
    // hit.
    EXPECT_GT(Engine::Vector3::Dot(expected.Normalized(), shown.Normalized()), 0.99f);
    Run(0.5);
    Use(*client);
    EXPECT_FLOAT_EQ(hud->_HealthBar->bar->Value(), target);

    // The client's own hit on the bot.
    const int botBefore = botOnClient->Health->CurrentValue();
    DamageParameters own_hit(12, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    own_hit.DamageDealer = own;
    // TakeDamage lowers the health of the client's copy at once, without a reply from the server;
    // the event passes the hit on afterwards.
    ASSERT_EQ(botOnClient->Health->TakeDamage(own_hit), 12);
    client->network->SendDamageEvent(botOnClient, own_hit);
    EXPECT_EQ(botOnClient->Health->CurrentValue(), botBefore - 12);
    Run(1.0);
    // The server's own copy of that hit (its guard judges the client's word; here it is applied
    // as the server would) shows nothing either.
    Use(*host);
    DamageParameters relayed(12, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    relayed.DamageDealer = host->KartOf(playerId);
    // The hit has to take effect on the server's copy, or the missing number would prove nothing.
    ASSERT_GT(bot->Health->TakeDamage(relayed), 0);
    Use(*client);
    EXPECT_EQ(Texts()->_targetDamageFeedback->PlayedIntensities(), std::vector<float>{12});
    EXPECT_EQ(Texts()->_selfDamageFeedback->PlayCount(), 1);
    EXPECT_EQ(Texts()->_targetCritDamageFeedback->PlayCount(), 0);
    int spawned = 0;
    // Sums over all the pools, so a number of an unexpected kind would be caught too: 17 on the
    // own kart and 12 on the bot make 2.
    for (const auto& pool : client->gameplay.WorldObjects()->FloatingTexts) spawned += pool->SpawnCount();
    EXPECT_EQ(spawned, 2) << "one self number and one target number";
}

}  // namespace
}  // namespace MarvaneTest
