#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "karts/MatchControls.h"
#include "support/MatchFixture.h"

namespace Marvane {
class DataManager;
}

namespace MarvaneTest {

// How the person's match was started: the lobby's training (an in-app single-player host) or
// an online match (a client of a dedicated match server, over the simulated network).
enum class MatchKind { Training, Online };

// A person's match with the touch controls of the client's gameplay scene, built before the
// karts spawn as the scene builds them, and a signed-in player with their controls settings. Set
// up, the round runs and the own kart may move. Tests play with a finger (support/ControlsFinger.h)
// and change the player's settings as the controls screen does.
class OwnKartControlsFixture : public MatchFixture, public ::testing::WithParamInterface<MatchKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    void BeforeRoundStart(MatchPeer& solo) override;

    // The player's controls settings replaced, as the controls screen replaces them.
    void ChooseControls(Marvane::ControlType type, Marvane::DriftOption option);
    // Frames of the match, the person's peer current before and after them.
    void Run(double seconds);
    bool RunUntil(const std::function<bool()>& done, double seconds);

    TarnwellKartPhysics::Kart* Mine() const;
    // The own kart's speed along its heading, scene units per second.
    float Forward() const;
    // The own kart's heading on the ground, degrees clockwise from +z seen from above.
    float Heading() const;

    // The peer of the person's kart: the single-player host or the online client.
    MatchPeer* own = nullptr;
    Marvane::DataManager* data = nullptr;
    TarnwellKartPhysics::MatchControls controls;

private:
    // The player's data and the client gameplay scene's controls, on the person's peer.
    void BuildClientControls(MatchPeer& peer);
};

// "Training" or "Online", for the parameterised tests' names.
std::string MatchKindName(const ::testing::TestParamInfo<MatchKind>& info);

}  // namespace MarvaneTest
