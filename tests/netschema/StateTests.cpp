/*
 * Checks how replicated game states store, mark and exchange their properties. A setter clamps its
 * value where there is a range, compares it with the stored one and sets a bit in ChangedMask on a
 * difference. WriteUpdate packs the properties of a mask into a BitWriter, and ReadUpdate on a
 * second state of the same type unpacks them and returns the mask it received. The round trips
 * follow that path from an owner to a proxy, with exact bit counts where the wire size matters.
 * ClearChanged plays the end of a send, so it comes before a check for new marks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "netschema/ItemGiverState.h"
#include "netschema/KartState.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/SpawnedProjectileState.h"
#include "netschema/TransformState.h"

using namespace Marvane;

namespace {

// Flushes first, since the last bits written may not fill a whole unit and could be absent from
// Data(). The result is a copy, so it does not depend on the writer afterwards.
std::vector<std::uint8_t> Finish(Net::BitWriter& writer) {
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

// One bit per property: the kart's 10 properties give (1 << 10) - 1 = 1023. The shift works on a
// 32-bit value, so the property count has to stay below 32.
std::uint32_t All(const NetworkState& state) { return (1u << state.Descriptor().PropertyCount()) - 1u; }

// A kart state with every property away from its fresh value, at the ends of the ranges.
void FillKartAtLimits(KartState& kart) {
    // The large x is past the compact range, so the whole position travels as raw floats. The tiny
    // z would vanish in a fixed-step encoding and so shows that the raw form is exact.
    kart.Transform().SetPosition({-1.5e6f, 2.25f, 1.0e-8f});
    // All four components have the same magnitude, a tie for an encoding that leaves out the
    // largest one.
    kart.SetRotation(Engine::Quaternion{0.5f, -0.5f, 0.5f, -0.5f});
    kart.SetHealth(2047);
    kart.SetWeapon(-1);
    kart.SetBooster(255);
    kart.SetActive(true);
    kart.SetInvincible(true);
    kart.SetCanMove(true);
    kart.SetEnginePitch(-3.0f);
    // Has no exact half-precision form: between 64 and 128 halves lie 0.0625 apart, so the value
    // arrives as 1975 x 0.0625 = 123.4375.
    kart.SetVelocityMagnitude(123.456f);
}

}  // namespace

// The bounds matter on the wire as well as in memory: Health is sent in 11 bits, whose largest
// value is 2047, so an unclamped 5000 could not be encoded.
TEST(SchemaStates, SettersClampToTheRange) {
    struct Case {
        std::function<void()> set;
        std::function<int()> get;
        int expected;
    };
    KartState kart;
    MatchPlayerState player;
    // The rows share one kart and one player and run in order, so each getter has to be read
    // straight after its setter; the second Health row overwrites the first. PlayerId has no
    // narrower range here and must come back unchanged.
    Case cases[] = {
        {[&] { kart.SetHealth(5000); }, [&] { return kart.Health(); }, 2047},
        {[&] { kart.SetHealth(-1); }, [&] { return kart.Health(); }, 0},
        {[&] { kart.SetWeapon(-7); }, [&] { return kart.Weapon(); }, -1},
        {[&] { kart.SetBooster(300); }, [&] { return kart.Booster(); }, 255},
        {[&] { player.SetDeathCount(12); }, [&] { return player.DeathCount(); }, 9},
        {[&] { player.SetMaxDeathCount(-3); }, [&] { return player.MaxDeathCount(); }, 0},
        {[&] { player.SetKillsInRow(150); }, [&] { return player.KillsInRow(); }, 100},
        {[&] { player.SetTotalKills(1200); }, [&] { return player.TotalKills(); }, 999},
        {[&] { player.SetVictoryPoints(-5); }, [&] { return player.VictoryPoints(); }, 0},
        {[&] { player.SetVictoryPoints(2000000); }, [&] { return player.VictoryPoints(); }, 1000000},
        {[&] { player.SetPlayerId(-123456); }, [&] { return player.PlayerId(); }, -123456},
    };
    for (auto& c : cases) {
        c.set();
        EXPECT_EQ(c.get(), c.expected);
    }
    // Kept out of the table because its getters return int, which would cut off the fraction of a
    // float property.
    kart.SetEnginePitch(3.5f);
    EXPECT_EQ(kart.EnginePitch(), 3.0f);
    kart.SetEnginePitch(-10.0f);
    EXPECT_EQ(kart.EnginePitch(), -3.0f);
    kart.SetVelocityMagnitude(1.0e9f);  // raw: no range
    EXPECT_EQ(kart.VelocityMagnitude(), 1.0e9f);
}

// Zero is the fresh value even for Weapon, whose lowest value is -1, so "never written" and "-1"
// stay distinct.
TEST(SchemaStates, ANewStateReadsZeroFalseNoneAndMarksNothing) {
    KartState kart;
    EXPECT_EQ(kart.ChangedMask(), 0u);
    EXPECT_EQ(kart.Health(), 0);
    EXPECT_EQ(kart.Weapon(), 0);
    EXPECT_FALSE(kart.Active());
    EXPECT_EQ(kart.Transform().Position(), Engine::Vector3());
}

TEST(SchemaStates, OnlyChangedValuesAreMarked) {
    KartState kart;
    kart.SetHealth(100);
    kart.SetActive(true);
    EXPECT_EQ(kart.ChangedMask(), (1u << KartState::HealthProperty) | (1u << KartState::ActiveProperty));
    kart.ClearChanged();

    kart.SetHealth(100);
    kart.SetActive(true);
    // Weapon and pitch have not been written before, but these are their fresh values, so the
    // first write of them is no change either.
    kart.SetWeapon(0);
    kart.SetEnginePitch(0.0f);
    EXPECT_EQ(kart.ChangedMask(), 0u);

    // A value clamped onto the stored one is no change either.
    kart.SetHealth(2047);
    kart.ClearChanged();
    // 9000 becomes 2047 before the comparison. Comparing the raw argument instead would mark the
    // property on every such write and send the same value again.
    kart.SetHealth(9000);
    EXPECT_EQ(kart.ChangedMask(), 0u);
}

TEST(SchemaStates, RotationIsChangedOnlyWhenTheDotProductIsAtMostTheThreshold) {
    KartState kart;
    Engine::Quaternion start = Engine::Quaternion::Identity();
    // The fresh rotation is all zero, so its dot product with any rotation is 0, far below the
    // threshold. The first real write is therefore marked, even when it is the identity.
    kart.SetRotation(start);
    EXPECT_NE(kart.ChangedMask(), 0u);  // from the fresh all-zero rotation
    kart.ClearChanged();

    kart.SetRotation(start);
    EXPECT_EQ(kart.ChangedMask(), 0u);
    // Half-angle 0.001 rad: dot = cos(0.001) = 0.9999995, above the threshold.
    kart.SetRotation(Engine::Quaternion{0.0f, std::sin(0.001f), 0.0f, std::cos(0.001f)});
    EXPECT_EQ(kart.ChangedMask(), 0u);
    // Returns to the start so that the next step is measured from the identity, whichever of the
    // two earlier rotations the state holds.
    kart.SetRotation(start);
    // Half-angle 0.01 rad: dot = 0.99995, a change.
    kart.SetRotation(Engine::Quaternion{0.0f, std::sin(0.01f), 0.0f, std::cos(0.01f)});
    EXPECT_EQ(kart.ChangedMask(), 1u << KartState::RotationProperty);
}

// A kart turning 10 degrees in writes of 0.1 degree, each below the change test: the runtime
// sends what is marked, so the peers must end within the test of the last write, both for a
// rotation property and for a transform's rotation.
TEST(SchemaStates, ASlowTurnIsMarkedAgainstTheLastMarkedRotation) {
    struct Case {
        const char* what;
        NetworkState* state;
        int property;
        std::function<void(Engine::Quaternion)> write;
        std::function<Engine::Quaternion()> read;
    };
    // The cases keep pointers and reference captures to these two states, so both must be declared
    // before the table and outlive it.
    KartState kart;
    ItemGiverState giver;
    std::vector<Case> cases = {
        {"rotation property", &kart, KartState::RotationProperty, [&](Engine::Quaternion q) { kart.SetRotation(q); },
         [&] { return kart.Rotation(); }},
        {"transform rotation", &giver, ItemGiverState::TransformProperty,
         [&](Engine::Quaternion q) { giver.Transform().SetRotation(q); }, [&] { return giver.Transform().Rotation(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives both sides a common start: the state holds the identity with no marks, and `sent`
        // below holds the same rotation as the peers would.
        c.write(Engine::Quaternion::Identity());
        c.state->ClearChanged();
        Engine::Quaternion sent = Engine::Quaternion::Identity();
        int marks = 0;
        // A turn of 0.1 degree has dot cos(0.05 deg) = 0.9999996 and passes as unchanged, while
        // 0.2 degree gives 0.9999985 and is marked. Measured from the last marked rotation, about
        // every second step marks, near 50 in all. Measured from the last write, no step would
        // ever mark and the peers would stay at the identity.
        for (int step = 1; step <= 100; ++step) {
            c.write(Engine::Quaternion::Euler(0.0f, 0.1f * static_cast<float>(step), 0.0f));
            // What the runtime does once a frame: send the marked value, clear the marks.
            if (c.state->ChangedMask() & (1u << c.property)) {
                sent = c.read();
                ++marks;
            }
            // Cleared on unmarked steps too, as in a real frame. This must not move the rotation
            // that later writes are compared with.
            c.state->ClearChanged();
        }
        // Well below the expected 50 or so, because float rounding near 1 can shift single marks
        // by a step, yet far above the 0 that a comparison with the last write would give.
        EXPECT_GE(marks, 30);
        // The peers hold a rotation within the change test (about 0.16 degree) of the last write.
        EXPECT_GT(Engine::Quaternion::Dot(sent, Engine::Quaternion::Euler(0.0f, 10.0f, 0.0f)), 0.999999f);
        // A write back within the test of the last marked one marks nothing.
        c.write(sent);
        EXPECT_EQ(c.state->ChangedMask(), 0u);
    }
}

// A transform has setters for parts that its owning state may not replicate. Writes to those parts
// must leave the mask alone, or updates would be sent without any new content.
TEST(SchemaStates, TransformMarksItsPropertyOnlyForTheCarriedParts) {
    KartState kart;  // position only
    kart.Transform().SetRotation(Engine::Quaternion::Identity());
    EXPECT_EQ(kart.ChangedMask(), 0u);
    kart.Transform().SetPosition({1, 2, 3});
    EXPECT_EQ(kart.ChangedMask(), 1u << KartState::TransformProperty);
    kart.ClearChanged();
    kart.Transform().SetPosition({1, 2, 3});
    // Velocity is not among the parts the kart's transform carries, and the position above repeats
    // the stored one, so neither write marks.
    kart.Transform().SetVelocity({9, 9, 9});
    EXPECT_EQ(kart.ChangedMask(), 0u);

    ItemGiverState giver;  // position and rotation
    giver.Transform().SetRotation(Engine::Quaternion::Identity());
    EXPECT_EQ(giver.ChangedMask(), 1u << ItemGiverState::TransformProperty);
    EXPECT_EQ(giver.Transform().Target(), nullptr);
}

// Covers the raw position form together with the quantized forms of the other properties, so a
// change to the width of any field shows up in the bit count.
TEST(SchemaStates, FullKartUpdateRoundTripsInItsCompactForms) {
    KartState owner;
    FillKartAtLimits(owner);
    Net::BitWriter writer;
    std::uint32_t written = owner.WriteUpdate(writer, All(owner));
    EXPECT_EQ(written, All(owner));
    // 5 count bits, 10 indices of 4 bits, then the position past the compact range (raw, 97), the
    // rotation's smallest three (36), 11 + 9 + 9 + 1 + 1 + 1 + 10 and the speed as a half (16).
    EXPECT_EQ(writer.BitsWritten(), 236u);
    // UpdateBits predicts the size without writing. It has to agree with the writer exactly, since
    // a size limit can only be kept if the estimate is right.
    EXPECT_EQ(owner.UpdateBits(All(owner)), 236);
    auto bytes = Finish(writer);

    KartState proxy;
    Net::BitReader reader(bytes);
    auto received = proxy.ReadUpdate(reader);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, All(owner));
    // Compared exactly because raw floats lose nothing, unlike the rotation below, which is
    // quantized and needs a tolerance.
    EXPECT_EQ(proxy.Transform().Position(), owner.Transform().Position());
    Engine::Quaternion q = proxy.Rotation();
    EXPECT_NEAR(q.x, 0.5f, 1e-3f);
    EXPECT_NEAR(q.y, -0.5f, 1e-3f);
    EXPECT_NEAR(q.z, 0.5f, 1e-3f);
    EXPECT_NEAR(q.w, -0.5f, 1e-3f);
    EXPECT_EQ(proxy.Health(), 2047);
    EXPECT_EQ(proxy.Weapon(), -1);
    EXPECT_EQ(proxy.Booster(), 255);
    EXPECT_TRUE(proxy.Active() && proxy.Invincible() && proxy.CanMove());
    EXPECT_EQ(proxy.EnginePitch(), -3.0f);
    // The value rounded to a half: 123.456 / 0.0625 = 1975.3, and 1975 steps give 123.4375.
    EXPECT_EQ(proxy.VelocityMagnitude(), 123.4375f);
}

// What a driving kart sends each update: its position, its turn and its speed, within about
// 2 mm, an eighth of a degree and three digits, in 133 bits.
TEST(SchemaStates, AMovingKartsUpdateTakesUnderSeventeenBytes) {
    KartState owner;
    owner.Transform().SetPosition({-412.337f, 3.5f, 1207.25f});
    owner.SetRotation(Engine::Quaternion{0.0f, 0.3826834f, 0.0f, 0.9238795f});
    owner.SetVelocityMagnitude(27.83f);
    Net::BitWriter writer;
    // Only the three properties written above are marked, so the fresh mask selects exactly what a
    // driving kart sends.
    ASSERT_EQ(owner.WriteUpdate(writer, owner.ChangedMask()), owner.ChangedMask());
    // Count, three indices, compact position, rotation and half-precision speed: 5 + 12 + 64 + 36
    // + 16 = 133 bits, which fit in 17 bytes. The same position in raw form would take 97 bits
    // instead of 64.
    EXPECT_EQ(writer.BitsWritten(), 5u + 3 * 4 + 64 + 36 + 16);
    auto bytes = Finish(writer);
    KartState proxy;
    Net::BitReader reader(bytes);
    ASSERT_TRUE(proxy.ReadUpdate(reader).has_value());
    Engine::Vector3 at = proxy.Transform().Position();
    EXPECT_NEAR(at.x, -412.337f, 1.0f / 1024);
    EXPECT_NEAR(at.y, 3.5f, 1.0f / 1024);
    EXPECT_NEAR(at.z, 1207.25f, 1.0f / 1024);
    EXPECT_GT(Engine::Quaternion::Dot(proxy.Rotation(), owner.Rotation()), 0.999999f);
    // Between 16 and 32 halves lie 1/64 apart, so rounding is off by at most about 0.008.
    EXPECT_NEAR(proxy.VelocityMagnitude(), 27.83f, 0.01f);
}

TEST(SchemaStates, PartialUpdateCarriesOnlyTheMarkedProperties) {
    KartState owner;
    FillKartAtLimits(owner);
    // Drops the marks left by the filling, so that only the next two writes are in the mask.
    owner.ClearChanged();
    owner.SetHealth(1234);
    owner.SetEnginePitch(1.239f);

    KartState proxy;
    // Differs from the owner's -1, so an update that wrongly carried or reset the weapon would
    // show.
    proxy.SetWeapon(7);
    Net::BitWriter writer;
    owner.WriteUpdate(writer, owner.ChangedMask());
    EXPECT_EQ(writer.BitsWritten(), 5u + 2 * 4 + 11 + 10);
    auto bytes = Finish(writer);
    Net::BitReader reader(bytes);
    auto received = proxy.ReadUpdate(reader);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, (1u << KartState::HealthProperty) | (1u << KartState::EnginePitchProperty));
    EXPECT_EQ(proxy.Health(), 1234);
    // Pitch travels in steps of a hundredth and is cut down, not rounded: 1.239 arrives as 1.23,
    // where rounding would give 1.24.
    EXPECT_FLOAT_EQ(proxy.EnginePitch(), 1.23f);
    EXPECT_EQ(proxy.Weapon(), 7);  // not carried, kept
}

TEST(SchemaStates, EveryStateRoundTripsAtItsLimits) {
    MatchPlayerState player;
    // The lowest int, written as a subtraction because the literal 2147483648 does not fit an int
    // before the minus is applied.
    player.SetPlayerId(-2147483647 - 1);
    player.SetVictoryPoints(1000000);
    player.SetDiedDuringObjective(true);
    player.SetIsDefeated(true);
    player.SetDeathCount(9);
    player.SetMaxDeathCount(9);
    player.SetTotalKills(999);
    player.SetKillsInRow(100);
    player.SetIsSpectator(true);
    player.SetIsBot(true);
    ItemGiverState giver;
    giver.Transform().SetPosition({3.0e38f, -3.0e38f, 0.0f});
    // A half turn with a negative z. Negating a quaternion leaves the rotation the same, but the
    // sign has to survive, as the exact check on z below demands.
    giver.Transform().SetRotation({0, 0, -1, 0});
    giver.SetCanBeGiven(true);
    SpawnedProjectileState projectile;
    projectile.Transform().SetPosition({1, 2, 3});
    projectile.Transform().SetRotation({0.6f, 0.0f, 0.0f, 0.8f});
    TransformState train;
    train.Transform().SetPosition({-7, 8, 9});

    // The two arrays are paired by index and must list the same types in the same order, since a
    // proxy reads an update by its own descriptor.
    NetworkState* owners[] = {&player, &giver, &projectile, &train};
    MatchPlayerState player2;
    ItemGiverState giver2;
    SpawnedProjectileState projectile2;
    TransformState train2;
    NetworkState* proxies[] = {&player2, &giver2, &projectile2, &train2};
    for (int i = 0; i < 4; ++i) {
        Net::BitWriter writer;
        ASSERT_EQ(owners[i]->WriteUpdate(writer, All(*owners[i])), All(*owners[i]));
        auto bytes = Finish(writer);
        Net::BitReader reader(bytes);
        ASSERT_TRUE(proxies[i]->ReadUpdate(reader).has_value()) << owners[i]->Descriptor().Name();
    }
    // The player has only integers and flags, which lose nothing on the wire, so the whole text
    // can be compared.
    EXPECT_EQ(player2.ToString(), player.ToString());
    // Positions within 2 mm (past the compact range: exact), rotations within an eighth of a degree.
    EXPECT_EQ(projectile2.Transform().Position(), projectile.Transform().Position());
    EXPECT_EQ(train2.Transform().Position(), train.Transform().Position());
    EXPECT_GT(Engine::Quaternion::Dot(projectile2.Transform().Rotation(), projectile.Transform().Rotation()), 0.999999f);
    // The train's rotation was never written (all zero): it arrives as the identity.
    EXPECT_EQ(train2.Transform().Rotation(), Engine::Quaternion::Identity());
    EXPECT_EQ(player2.PlayerId(), -2147483647 - 1);
    EXPECT_EQ(player2.VictoryPoints(), 1000000);
    EXPECT_EQ(giver2.Transform().Position().x, 3.0e38f);
    EXPECT_EQ(giver2.Transform().Rotation().z, -1.0f);
    EXPECT_TRUE(giver2.CanBeGiven());
}

TEST(SchemaStates, UpdateKeepsWithinTheWriterAndLeavesTheRestForLater) {
    KartState owner;
    FillKartAtLimits(owner);
    // Room for the count and the first property at its largest (4 + 97 bits) only.
    Net::BitWriter writer(14);
    std::uint32_t written = owner.WriteUpdate(writer, All(owner));
    EXPECT_NE(written, 0u);
    EXPECT_NE(written, All(owner));
    EXPECT_FALSE(writer.Failed());
    EXPECT_LE(writer.BitsWritten(), 14u * 8);
    // With a budget too small for even one property the mask is empty, not a property cut in half.
    EXPECT_EQ(owner.FitUpdate(All(owner), 4), 0u);
}

TEST(SchemaStates, FilterMasksFollowTheReplicationBits) {
    ItemGiverState giver;
    // The controller gets the giver's transform but not its second property, while proxies get
    // both, bits 0 and 1, hence 3.
    EXPECT_EQ(giver.FilterMask(FilterController), 1u << ItemGiverState::TransformProperty);
    EXPECT_EQ(giver.FilterMask(FilterProxies), 3u);
    KartState kart;
    EXPECT_EQ(kart.FilterMask(FilterController), All(kart));
}

// An update has to be checked as a whole before it is applied, so a refused one leaves no trace
// even when its first entries were good.
TEST(SchemaStates, MalformedUpdatesChangeNothing) {
    auto build = [](std::function<void(Net::BitWriter&)> write) {
        Net::BitWriter writer;
        write(writer);
        return Finish(writer);
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"count above 16", build([](Net::BitWriter& w) { w.WriteBits(17, 5); })},
        {"index past the properties", build([](Net::BitWriter& w) {
             // Indices run from 0 to 9, but 4 bits can express up to 15. The zero bits that follow
             // keep the refusal from being a mere lack of data.
             w.WriteBits(1, 5);
             w.WriteBits(12, 4);
             w.WriteBits(0, 32);
         })},
        {"index twice", build([](Net::BitWriter& w) {
             // Index 2 is Health with 11 value bits. Either entry would be valid alone; the
             // repetition is what must be refused.
             w.WriteBits(2, 5);
             w.WriteBits(2, 4);
             w.WriteBits(50, 11);
             w.WriteBits(2, 4);
             w.WriteBits(60, 11);
         })},
        {"value out of range", build([](Net::BitWriter& w) {
             // Health 50 is a valid first entry, so it would show up if values were applied as
             // they are read. Weapon is sent as its distance from -1, which is how 400 means 399.
             w.WriteBits(2, 5);
             w.WriteBits(2, 4);
             w.WriteBits(50, 11);
             w.WriteBits(3, 4);
             w.WriteBits(400, 9);  // Weapon 399
         })},
        {"cut short", build([](Net::BitWriter& w) {
             // 5 + 4 + 11 + 4 + 8 = 32 bits, exactly four bytes, so no padding can pass for the
             // rest of the position.
             w.WriteBits(2, 5);
             w.WriteBits(2, 4);
             w.WriteBits(50, 11);
             w.WriteBits(0, 4);
             w.WriteBits(0, 8);
         })},
        {"empty input", {}},
    };
    for (const Case& c : cases) {
        KartState proxy;
        // Both values differ from the fresh ones and from the payloads: an early apply would turn
        // 77 into 50, a reset into 0.
        proxy.SetHealth(77);
        proxy.SetWeapon(5);
        Net::BitReader reader(c.bytes);
        EXPECT_FALSE(proxy.ReadUpdate(reader).has_value()) << c.what;
        EXPECT_EQ(proxy.Health(), 77) << c.what;
        EXPECT_EQ(proxy.Weapon(), 5) << c.what;
    }
}

TEST(SchemaStates, ReceivedSmoothedFloatIsTheShownAndTheLastReceivedValue) {
    KartState owner;
    owner.SetVelocityMagnitude(42.5f);
    Net::BitWriter writer;
    owner.WriteUpdate(writer, owner.ChangedMask());
    auto bytes = Finish(writer);
    KartState proxy;
    Net::BitReader reader(bytes);
    ASSERT_TRUE(proxy.ReadUpdate(reader).has_value());
    // A smoothed float takes two neighbouring cells, the shown value and the last received one.
    // Both are set by the first update, so the proxy does not glide up from 0. The value 42.5 is
    // exact as a half, which allows the equality checks.
    int cell = KartState::StaticDescriptor().Property(KartState::VelocityMagnitudeProperty).FirstCell;
    EXPECT_EQ(proxy.Cells()[cell].Float, 42.5f);
    EXPECT_EQ(proxy.Cells()[cell + 1].Float, 42.5f);
}

TEST(SchemaStates, SpawnPoseTravelsAsRawFloatsAndAQuaternion) {
    Net::BitWriter writer;
    Net::WriteStream out(writer);
    Engine::Vector3 position{1.25f, -2, 3};
    Engine::Quaternion rotation{0, 0.6f, 0, 0.8f};
    ASSERT_TRUE(NetworkState::SerializeSpawnPose(out, position, rotation));
    // Seven raw 32-bit floats, 3 for the position and 4 for the rotation, with no compact form: 7
    // x 32 = 224.
    EXPECT_EQ(writer.BitsWritten(), 224u);
    auto bytes = Finish(writer);
    Net::BitReader reader(bytes);
    Net::ReadStream in(reader);
    Engine::Vector3 p;
    Engine::Quaternion q;
    ASSERT_TRUE(NetworkState::SerializeSpawnPose(in, p, q));
    EXPECT_EQ(p.x, 1.25f);
    EXPECT_EQ(q.y, 0.6f);
}
