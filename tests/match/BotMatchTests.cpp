/*
 * Plays three minutes of a match with 19 bots and judges them by what they achieve: distance
 * driven, zones reached, and how often each brain asks for a path. Every step runs one frame, lets
 * follow() bring each bot's record up to its current kart, and then adds that kart's movement to
 * the record. Records are kept by player id, so they carry on through deaths. Two listeners gather
 * path requests and error messages meanwhile, and the totals are checked after the last step.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "karts/Kart.h"
#include "karts/KartAIController.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

using Engine::Vector3;
using Marvane::AI::KartAIController;
using TarnwellKartPhysics::Kart;

// A single-player match on BiomeDesert with the default objectives over its zones and 19 bots,
// each with its brain.
class BotMatchTest : public MatchFixture {
protected:
    std::string MapName() const override { return "BiomeDesert"; }
    // As at the gameplay scene's entry: the mode's objectives, over the map's three zones.
    void BeforeRoundStart(MatchPeer& solo) override { solo.gameplay.InitializeControllers(); }
};

TEST_F(BotMatchTest, NineteenBotsDriveTheDesertForThreeMinutesAndReachTheZones) {
    MatchPeer& solo = StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(19));
    Use(solo);
    // Two frames, because the brains are attached one frame after the spawn.
    Frame(kStep);
    Frame(kStep);
    // A bot is its player: a bot that dies drives on in a new kart, whose brain the kart creator
    // attaches on the next frame (the test does where it does not).
    struct Bot {
        Engine::Ref<Kart> kart;
        int unbrained = 0;
        Vector3 last;
        double driven = 0;
        bool inZone = false;
        int karts = 0;
    };
    std::map<int, Bot> bots;
    // Request times per seeker, that is per brain.
    std::map<const Nav::Seeker*, std::vector<double>> requests;
    double now = 0;
    auto follow = [&] {
        for (const auto& ref : solo.karts.Karts()) {
            Kart* kart = ref.Get();
            if (kart == nullptr || !kart->IsBot || kart->PlayerData == nullptr) continue;
            Bot& b = bots[kart->PlayerData->PlayerId];
            // True at first sight and after each respawn. Resetting last keeps the jump to the new
            // kart out of the distance: a respawn 200 away would otherwise count as 200 driven.
            if (b.kart.Get() != kart) {
                b.kart = kart;
                b.last = kart->transform()->position();
                b.unbrained = 0;
                ++b.karts;
            }
            // The counter rises only on looks that find no brain, so the creator has two looks'
            // grace and the third adds one.
            if (kart->GetComponent<KartAIController>() == nullptr && ++b.unbrained > 2)
                kart->gameObject()->AddComponent<KartAIController>();
        }
    };
    follow();
    ASSERT_EQ(bots.size(), 19u);
    Nav::Pathfinder* finder = Nav::Pathfinder::active();
    ASSERT_NE(finder, nullptr);
    // The clock moves on after each frame, so a request is stamped with the time at which its
    // frame began. The gaps between stamps are whole steps.
    const Engine::EventToken token = finder->OnRequestQueued().Subscribe(
        [&](const Nav::PathRequest& r) { requests[r.seeker].push_back(now); });
    int deadErrors = 0;
    const Engine::EventToken logToken = Engine::Debug::MessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, Engine::LogType) {
            if (message.find("is moving dead?") != std::string::npos) ++deadErrors;
        });

    const int steps = static_cast<int>(180.0 / kStep);
    for (int i = 0; i < steps; ++i) {
        Frame(kStep);
        now += kStep;
        ASSERT_TRUE(solo.gameplay.RoundStarted()) << "the match ended after " << now << " s";
        follow();
        Marvane::ObjectivesController* objectives = solo.gameplay.ObjectivesController();
        // Stays null while there is no current objective, and no bot is credited with a zone in
        // such a frame.
        Marvane::ObjectiveZone* zone = objectives != nullptr && objectives->CurrentObjective() != nullptr
                                           ? objectives->CurrentObjective()->zone.Get()
                                           : nullptr;
        for (auto& [id, b] : bots) {
            // Between a death and the respawn there is no kart to measure, but the distance so far
            // is kept.
            if (!b.kart) continue;
            const Vector3 p = b.kart->transform()->position();
            b.driven += Vector3::Distance(p, b.last);
            b.last = p;
            if (zone != nullptr && zone->ContainsPoint(p)) b.inZone = true;
        }
    }
    finder->OnRequestQueued().Unsubscribe(token);
    Engine::Debug::MessageReceived().Unsubscribe(logToken);

    int inZone = 0;
    for (const auto& [id, b] : bots) {
        EXPECT_GT(b.driven, 300.0) << "player " << id << " in " << b.karts << " karts";
        inZone += b.inZone ? 1 : 0;
    }
    // At least one seeker per bot, and more when respawned karts bring new brains.
    EXPECT_GE(requests.size(), bots.size());
    // Starts from the second request, so a seeker with a single one passes. Requests at 1.0 and
    // 1.5 s would fail, and the 1e-6 absorbs the rounding from adding up the steps.
    for (const auto& [seeker, times] : requests)
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 0.6 - 1e-6) << "a request at " << times[i] << " s";
    EXPECT_EQ(deadErrors, 0);
    EXPECT_GE(inZone, 10) << "bots that were inside the current zone at least once";
}

}  // namespace
}  // namespace MarvaneTest
