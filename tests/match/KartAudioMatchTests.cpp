/*
 * Checks where karts make sound: their audio component is off on the matchmaking server and on,
 * with its data container, for a client's karts. The net test posts collision events from client A
 * and looks for the sound on client B. It reads the plays from the static Engine::AudioMixer,
 * which is why it clears that record before each case and filters it by the two collision clips.
 * Volume comes from the recorded play, the position from B's live sound sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sound/SoundManager.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "netschema/CollisionEvent.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Transform.h"
#include "platform/net/EventTargets.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

class KartAudioInMatch : public MatchFixture {};

TEST_F(KartAudioInMatch, OnTheMatchServerKartsAreSilent) {
    MatchPeer& host = StartDedicatedHost({"p1"});
    // Set before the client joins and the karts spawn, so the karts are built on a host that
    // already counts as the matchmaking server.
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    Use(host);
    JoinClient("p1", Roster(3));
    ASSERT_TRUE(RunUntilSpawned());
    // The server check below answers for the current peer, so the host is selected again after the
    // client has joined and the match has run.
    Use(host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    // An empty list would let the loop below pass without having looked at a kart.
    ASSERT_FALSE(host.karts.Karts().empty());
    for (const auto& ref : host.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>();
        ASSERT_NE(audio, nullptr);
        EXPECT_FALSE(audio->enabled()) << kart->gameObject()->name();
    }
}

TEST_F(KartAudioInMatch, AClientsKartsGetTheirAudioContainer) {
    MatchPeer& solo = StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(2));
    ASSERT_FALSE(solo.karts.Karts().empty());
    for (const auto& ref : solo.karts.Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        ASSERT_NE(kart, nullptr);
        auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>();
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(audio->enabled());
        EXPECT_NE(audio->DataContainer.Get(), nullptr) << kart->gameObject()->name();
    }
}

// A dedicated match server and two clients, each with the game's sounds.
class KartAudioOnTheNet : public MatchFixture {
protected:
    // The test below needs b.sound and real plays in the mixer, so the peers get their sound
    // managers.
    bool UsesSound() const override { return true; }
};

// A kart's collision reaches the other peers as an event; each one that shows the kart plays its
// collision sound there at the level of the impact (another kart's: the level alone), the match
// server plays nothing, and a type that is neither a kart nor an obstacle plays nothing.
TEST_F(KartAudioOnTheNet, AReceivedCollisionPlaysTheCollisionSoundOfTheKartOnTheOtherClient) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    host.mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    MatchPeer& a = JoinClient("p1", Roster(18));
    MatchPeer& b = JoinClient("p2");
    ASSERT_TRUE(RunUntilSpawned());
    const int aId = a.Registry().MyPlayerData()->PlayerId;
    const int bId = b.Registry().MyPlayerData()->PlayerId;
    TarnwellKartPhysics::Kart* sender = a.KartOf(aId);
    // The same kart twice: sender is A's own, shown is B's copy of it. The event names the first
    // by its network id, and the sound has to come from the place of the second.
    TarnwellKartPhysics::Kart* shown = b.KartOf(aId);
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(b.KartOf(bId), nullptr);
    // The last key of the volume curve is the hearing distance. Karts spawned further apart would
    // fail later as a missing play, so the cause is reported here.
    const float hearing = b.sound->Settings()->volumeOverDistance.LastKeyTime();
    ASSERT_LT(Engine::Vector3::Distance(shown->transform()->position(), b.KartOf(bId)->transform()->position()), hearing)
        << "the two clients' karts spawned out of each other's hearing";

    const std::string kartClip = b.sound->GetAudioClip(Marvane::SoundType::KartCollision)->name;
    const std::string obstacleClip = b.sound->GetAudioClip(Marvane::SoundType::ObstacleCollision)->name;
    // The expected volume is impact / 10, capped at 1, then divided by 1.5: an impact of 8 gives
    // 0.8 / 1.5, about 0.533, and 30 is capped to 1 / 1.5, about 0.667. Type 0 is a kart, 1 an
    // obstacle and 2 neither.
    struct Case {
        int type;
        int impact;
        Marvane::SoundType sound;  // ignored when clip is empty
        std::string clip;          // empty: nothing plays
        float volume;
    } cases[] = {
        {0, 8, Marvane::SoundType::KartCollision, kartClip, 0.8f / 1.5f},
        {0, 30, Marvane::SoundType::KartCollision, kartClip, 1.0f / 1.5f},
        {1, 8, Marvane::SoundType::ObstacleCollision, obstacleClip, 0.8f / 1.5f},
        {2, 8, Marvane::SoundType::KartCollision, "", 0},
    };
    // Other sounds of the match may play in the meantime, so plays of other clips are left out of
    // the count.
    auto collisions = [&] {
        std::vector<Engine::AudioMixer::Play> plays;
        for (const auto& play : Engine::AudioMixer::Plays())
            if (play.clip == kartClip || play.clip == obstacleClip) plays.push_back(play);
        return plays;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.impact));
        Engine::AudioMixer::Clear();
        Use(a);
        ASSERT_TRUE(Marvane::CollisionEvent::Post(Marvane::EventTargets::Others, c.type, Marvane::NetworkId{sender->NetworkId},
                                                  c.impact));
        // Silence has no moment to wait for, so a condition that is never true lets the match run
        // on for 0.5 before the check. The front() in the message is evaluated just when the check
        // fails, so not on an empty list.
        if (c.clip.empty()) {
            Pump([] { return false; }, 0.5);
            EXPECT_TRUE(collisions().empty()) << collisions().front().clip;
            continue;
        }
        ASSERT_TRUE(Pump([&] { return !collisions().empty(); }, 1.0)) << "no peer played the collision";
        // One play in all, and it is B's: the sender does not hear its own event, the host is the server.
        const auto plays = collisions();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays.front().clip, c.clip);
        EXPECT_NEAR(plays.front().volume, c.volume, 1e-4f);
        EXPECT_FALSE(plays.front().muted);
        // Two cases use the kart collision sound, so a source of the earlier one may still be
        // live; the loop keeps the last match. The pointer stays owned by B's sound manager.
        const Marvane::SoundSource* played = nullptr;
        for (const auto& live : b.sound->LiveSources())
            if (live->SoundType() == c.sound) played = live.get();
        ASSERT_NE(played, nullptr) << "B made no source of the kind";
        EXPECT_LT(Engine::Vector3::Distance(played->AudioSource()->transform()->position(), shown->transform()->position()), 0.5f)
            << "not at B's copy of the kart";
        // Lets a late play of this event arrive before the next case clears the mixer, so that it
        // is not counted there.
        Pump([] { return false; }, 0.5);
    }
}

}  // namespace
}  // namespace MarvaneTest
