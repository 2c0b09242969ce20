#include <gtest/gtest.h>

#include <vector>

#include "platform/net/PacketConnection.h"
#include "platform/net/PlayoutClock.h"
#include "platform/net/ProxySmoother.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/support/EntityTestKit.h"

using namespace Net;
using Engine::Vector3;

namespace {

ProxySample At(double time, float x) {
    ProxySample s;
    s.Time = time;
    s.Position = {x, 0.0f, 0.0f};
    s.Floats[0] = x * 2.0f;
    return s;
}

TEST(ProxySmoother, InterpolatesBetweenSamplesAndHoldsTheNewestExactly) {
    ProxySmoother smoother;
    smoother.Configure(true, 22.0f, true, false, 1);
    smoother.Add(At(1.0, 0.0f), 0.1);
    smoother.SetShown({0.0f, 0.0f, 0.0f});
    smoother.Add(At(1.1, 1.0f), 0.1);
    smoother.Add(At(1.2, 3.0f), 0.1);

    ProxySample out;
    Vector3 velocity;
    ASSERT_TRUE(smoother.Evaluate(1.05, out, velocity));
    EXPECT_NEAR(out.Position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out.Floats[0], 1.0f, 1e-5f);
    EXPECT_NEAR(velocity.x, 10.0f, 1e-3f);
    ASSERT_TRUE(smoother.Evaluate(1.15, out, velocity));
    EXPECT_NEAR(out.Position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(velocity.x, 20.0f, 1e-3f);
    // Past the newest: held, bit for bit, standing still.
    ASSERT_TRUE(smoother.Evaluate(5.0, out, velocity));
    EXPECT_EQ(out.Position.x, 3.0f);
    EXPECT_EQ(velocity.x, 0.0f);
}

TEST(ProxySmoother, SnapsPastTheSnapDistanceFromWhatIsShown) {
    struct Case {
        float jump;
        bool snaps;
    };
    for (Case c : {Case{22.5f, true}, Case{21.5f, false}, Case{-30.0f, true}}) {
        ProxySmoother smoother;
        smoother.Configure(true, 22.0f, true, false, 0);
        smoother.Add(At(1.0, 0.0f), 0.1);
        smoother.SetShown({0.0f, 0.0f, 0.0f});
        EXPECT_EQ(smoother.Add(At(1.1, c.jump), 0.1), c.snaps) << c.jump;
        ProxySample out;
        Vector3 velocity;
        smoother.Evaluate(1.05, out, velocity);
        EXPECT_EQ(out.Position.x == c.jump, c.snaps) << c.jump;
        EXPECT_EQ(smoother.Snaps(), c.snaps ? 1u : 0u);
    }
}

TEST(ProxySmoother, AfterASilenceTheMotionStartsOneIntervalBeforeTheNewSample) {
    ProxySmoother smoother;
    smoother.Configure(true, 22.0f, true, false, 0);
    smoother.Add(At(1.0, 0.0f), 0.1);
    smoother.SetShown({0.0f, 0.0f, 0.0f});
    // The owner stood still for two seconds, then moved 1 in its next interval.
    smoother.Add(At(3.0, 1.0f), 0.1);
    ProxySample out;
    Vector3 velocity;
    smoother.Evaluate(2.5, out, velocity);
    EXPECT_EQ(out.Position.x, 0.0f);
    smoother.Evaluate(2.95, out, velocity);
    EXPECT_NEAR(out.Position.x, 0.5f, 1e-4f);
}

TEST(ProxySmoother, AnUnsmoothedPropertyShowsTheNewestAtOnce) {
    ProxySmoother smoother;
    smoother.Configure(false, 0.0f, true, false, 0);
    smoother.Add(At(1.0, 0.0f), 0.1);
    smoother.Add(At(1.1, 5.0f), 0.1);
    ProxySample out;
    Vector3 velocity;
    smoother.Evaluate(0.5, out, velocity);
    EXPECT_EQ(out.Position.x, 5.0f);
}

TEST(PlayoutClock, LagsTheNewestSampleByTheIntervalAndTheJitter) {
    PlayoutClock clock;
    // A sender 0.05 s away sending every 0.1 s; every third packet 0.04 s late.
    double local = 0.0;
    for (int i = 0; i < 100; ++i) {
        double sent = 10.0 + i * 0.1;
        local = sent + 0.05 + (i % 3 == 0 ? 0.04 : 0.0);
        clock.OnStamp(static_cast<std::uint32_t>(sent * 1000.0 + 0.5), local);
        clock.Advance(local);
    }
    EXPECT_NEAR(clock.Interval(), 0.1, 0.005);
    EXPECT_NEAR(clock.Jitter(), 0.04, 0.01);
    // The playout trails the newest send time (19.9) by the lag, less how late the newest came.
    double newest = 19.9;
    EXPECT_NEAR(newest - clock.PlayoutTime(), clock.TargetLag() - (local - 0.05 - newest), 0.01);
    // It moves on with the local clock.
    double before = clock.PlayoutTime();
    clock.Advance(local + 0.02);
    EXPECT_NEAR(clock.PlayoutTime() - before, 0.02, 0.005);
}

TEST(PlayoutClock, StampsWrapAround) {
    PlayoutClock clock;
    std::uint32_t stamp = 0xFFFFFF00u;
    clock.OnStamp(stamp, 100.0);
    double first = clock.RemoteSeconds(stamp);
    clock.OnStamp(stamp + 0x200u, 100.5);
    EXPECT_NEAR(clock.RemoteSeconds(stamp + 0x200u) - first, 0.512, 1e-9);
}

// A channel that writes down which of its packets were acknowledged and which were lost.
struct Recorder final : PacketChannel {
    std::vector<std::uint16_t> acked, lost;
    bool WantsToSend(double) const override { return false; }
    void Write(std::uint16_t, BitWriter& w, int, double) override { w.WriteBool(false); }
    bool Read(BitReader& r) override {
        bool present = false;
        return r.ReadBool(present);
    }
    void CommitRead(std::uint16_t, double) override {}
    void AbortRead() override {}
    void OnPacketAcked(std::uint16_t s, double) override { acked.push_back(s); }
    void OnPacketLost(std::uint16_t s, double) override { lost.push_back(s); }
};

TEST(PacketLoss, AMissingPacketIsLostOnceALaterOneArrivedOrItLeftTheWindow) {
    struct Case {
        const char* name;
        double spacing;    // seconds between a's packets
        int lostAfter;     // the packet whose acknowledgement first judges 3 lost
    };
    // 10 ms apart, 3 is judged when the peer has packet 23 (sent 0.2 s later); sent all at once,
    // only when the acknowledgement window (the newest and the 32 before) has passed it, at 36.
    for (Case c : {Case{"spaced", 0.01, 23}, Case{"at once", 0.0, 36}}) {
        SCOPED_TRACE(c.name);
        PacketConnection a, b;
        Recorder ra, rb;
        a.AddChannel(&ra);
        b.AddChannel(&rb);
        // b gets all but 3 and 5, and answers each one it gets.
        for (int i = 0; i < 40; ++i) {
            double now = i * c.spacing;
            auto packet = a.WritePacket(now, 1200);
            std::vector<std::uint8_t> copy(packet.begin(), packet.end());
            if (i == 3 || i == 5) continue;
            b.ReadPacket(copy, now);
            auto answer = b.WritePacket(now, 1200);
            std::vector<std::uint8_t> back(answer.begin(), answer.end());
            a.ReadPacket(back, now);
            if (i == c.lostAfter - 1) EXPECT_TRUE(ra.lost.empty()) << "judged before packet " << c.lostAfter;
            if (i == c.lostAfter) EXPECT_EQ(ra.lost, (std::vector<std::uint16_t>{3}));
        }
        EXPECT_EQ(ra.lost, (std::vector<std::uint16_t>{3, 5}));
        EXPECT_EQ(ra.acked.size(), 38u);
        EXPECT_EQ(a.Stats().PacketsLost, 2u);
        // Judged once: the same acknowledgement again reports nothing more.
        auto again = b.WritePacket(1.0, 1200);
        std::vector<std::uint8_t> copy(again.begin(), again.end());
        a.ReadPacket(copy, 1.0);
        EXPECT_EQ(ra.lost.size(), 2u);
    }
}

TEST(ReliableChannel, CountsMessagesAcknowledgedWithoutAGap) {
    PacketConnection a, b;
    ReliableChannel sender, receiver;
    a.AddChannel(&sender);
    b.AddChannel(&receiver);
    // Two slices, then one, then one; a packet of 1200 bytes carries one slice of 1000.
    sender.Queue(std::vector<std::uint8_t>(1500, 1));
    sender.Queue(std::vector<std::uint8_t>(900, 2));
    sender.Queue(std::vector<std::uint8_t>(900, 3));
    EXPECT_EQ(sender.MessagesQueued(), 3u);
    auto exchange = [&](double now, bool deliver) {
        auto out = a.WritePacket(now, 1200);
        std::vector<std::uint8_t> copy(out.begin(), out.end());
        if (deliver) b.ReadPacket(copy, now);
        auto back = b.WritePacket(now, 1200);
        std::vector<std::uint8_t> answer(back.begin(), back.end());
        a.ReadPacket(answer, now);
    };
    exchange(0.00, false);  // the first slice of the first message is lost
    exchange(0.01, true);
    exchange(0.02, true);
    exchange(0.03, true);
    EXPECT_EQ(sender.MessagesAcknowledged(), 0u) << "counted past a gap";
    exchange(0.20, true);  // the first slice again
    EXPECT_EQ(sender.MessagesAcknowledged(), 3u);
    EXPECT_EQ(receiver.TakeReceived().size(), 3u);
}

// ---- A host with no network ------------------------------------------------------------------

class SinglePlayerEntityTest : public MarvaneTest::EntityFixture {};

TEST_F(SinglePlayerEntityTest, TheInAppHostRunsItsEntitiesStepsAndCommandsAlone) {
    MarvaneTest::EntityPeer& host = AddEntityPeer("Solo");
    host->StartSinglePlayer(Settings());
    Frame();
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->NetworkId(), Marvane::NetworkId::Make(1, 1));
    player->TakeControl();
    MarvaneTest::EntityProbe* probe = host.Probe(player->NetworkId());
    probe->SendCommands = true;
    Simulate(1.0);
    // Owner and controller at once: each command runs once, and goes into the state.
    EXPECT_EQ(static_cast<int>(probe->Executed.size()), probe->ControllerSteps);
    EXPECT_EQ(probe->OwnerSteps, probe->ControllerSteps);
    EXPECT_EQ(player->GetState<MarvaneTest::PodState>()->Deaths(), probe->Executed.back());
    EXPECT_EQ(probe->Corrections, 0);
}

// The owner step runs in the fixed step after the game's own fixed-step callbacks.
class StepOrder : public Engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    void FixedUpdate() override { log->push_back("game"); }
};

TEST_F(SinglePlayerEntityTest, OwnerStepsFollowTheGamesFixedStepCallbacks) {
    MarvaneTest::EntityPeer& host = AddEntityPeer("Solo");
    host->StartSinglePlayer(Settings());
    Frame();
    std::vector<std::string> log;
    Net::NetworkEntity* kart = host->Instantiate("Car");
    kart->gameObject()->AddComponent<StepOrder>()->log = &log;
    MarvaneTest::EntityProbe* probe = host.Probe(kart->NetworkId());
    int steps = probe->OwnerSteps;
    Engine::Event<>::Handler record = [&] { log.push_back("step " + std::to_string(probe->OwnerSteps - steps)); };
    Engine::EventToken token = Engine::Engine::FixedStepPhysics().Subscribe(record);
    Frame(0.02f);
    Engine::Engine::FixedStepPhysics().Unsubscribe(token);
    // The runtime's hook ran before the recorder's (subscribed later) and after the game's.
    EXPECT_EQ(log, (std::vector<std::string>{"game", "step 1"}));
}

}  // namespace
