/*
 * Checks the vector, quaternion and matrix arithmetic against values worked by hand and against
 * identities on random input. Rotations are compared by what they do to the basis vectors, because
 * one rotation can be written as different quaternions or angles. The random tests use fixed
 * seeds, so a failure repeats on the next run with the same standard library.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/engine/Math.h"

using namespace Engine;

namespace {

// The tolerance applies to each component separately, and a failure prints both whole vectors.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}

// Two rotations are the same when they move every basis vector alike.
void ExpectSameRotation(Quaternion a, Quaternion b, float tolerance = 1e-4f) {
    // Comparing the effect makes q and -q equal, which comparing their components would not.
    ExpectNear(a * Vector3::Right(), b * Vector3::Right(), tolerance);
    ExpectNear(a * Vector3::Up(), b * Vector3::Up(), tolerance);
    ExpectNear(a * Vector3::Forward(), b * Vector3::Forward(), tolerance);
}

// One row of the hand-worked table: Euler(euler) applied to input must give expected.
struct RotatedCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

}  // namespace

TEST(MathTests, EulerRotatesAsWorkedByHand) {
    // For {90, 90, 0} the pitch first takes forward to down, and the yaw then leaves down where it
    // is. With the yaw first, forward would go to right and the pitch would leave it there, so
    // this row tells the two orders apart.
    const RotatedCase cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{0, 180, 0}, Vector3::Forward(), Vector3::Back()},
        {{0, 90, 0}, Vector3::Right(), Vector3::Back()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{-90, 0, 0}, Vector3::Forward(), Vector3::Up()},
        {{90, 0, 0}, Vector3::Up(), Vector3::Forward()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
        // The order Z, then X, then Y shows where two angles are set at once.
        {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
        {{90, 0, 90}, Vector3::Up(), Vector3::Left()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Euler" + c.euler.ToString() + " * " + c.input.ToString());
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(MathTests, EulerIsYawTimesPitchTimesRoll) {
    std::mt19937 rng(7);
    // Two full turns each way also cover negative angles and angles beyond 360.
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    for (int i = 0; i < 200; ++i) {
        float x = angle(rng), y = angle(rng), z = angle(rng);
        // The rightmost factor acts on a vector first, so the product rolls, then pitches, then
        // yaws.
        Quaternion composed = Quaternion::AngleAxis(y, Vector3::Up()) * Quaternion::AngleAxis(x, Vector3::Right()) *
                              Quaternion::AngleAxis(z, Vector3::Forward());
        ExpectSameRotation(Quaternion::Euler(x, y, z), composed);
    }
}

TEST(MathTests, EulerAnglesGivesCanonicalAngles) {
    // Angles come back in 0 to 360, with -30 as 330 and 735 as 15. A pitch past the pole is folded
    // back: 100 becomes 180 - 100 = 80, with yaw and roll both turned by 180. A tiny negative
    // angle lands just under 360 and not on 0.
    const struct {
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 720 + 15}, {0, 0, 15}},
        {{100, 0, 0}, {80, 180, 180}},
        {{-1e-4f, 0, 0}, {359.9999f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Euler" + c.in.ToString());
        ExpectNear(Quaternion::Euler(c.in).EulerAngles(), c.out, 2e-3f);
    }
}

TEST(MathTests, EulerAnglesRoundTripOnATableOfAngles) {
    // 89.5, 90, 269.5 and 270 sit on or next to the poles, where reading the angles back is
    // hardest.
    const float values[] = {0, 1, 30, 45, 89.5f, 90, 135, 180, 225, 269.5f, 270, 300, 359};
    for (float x : values) {
        for (float y : values) {
            for (float z : {0.0f, 20.0f, 90.0f, 200.0f, 359.0f}) {
                SCOPED_TRACE("Euler(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")");
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                for (float a : {e.x, e.y, e.z}) {
                    EXPECT_GE(a, 0.0f);
                    EXPECT_LT(a, 360.0f);
                }
                // This must hold for each input, even where the angles themselves come back
                // different.
                ExpectSameRotation(Quaternion::Euler(e), q, 2e-4f);
                // Pitch away from the poles already is canonical, so the angles come back as given.
                bool canonical = (x < 90.0f || x > 270.0f);
                // At exactly 90 or 270 yaw and roll turn about the same line, so their split is
                // not unique and both values are left out.
                if (canonical) {
                    // DeltaAngle compares around the circle, so 359.99 counts as close to 0.
                    EXPECT_NEAR(Mathf::DeltaAngle(e.x, x), 0.0f, 0.05f);
                    EXPECT_NEAR(Mathf::DeltaAngle(e.y, y), 0.0f, 0.05f);
                    EXPECT_NEAR(Mathf::DeltaAngle(e.z, z), 0.0f, 0.05f);
                }
            }
        }
    }
}

TEST(MathTests, AngleAxisTurnsAboutTheAxisAndIgnoresAZeroAxis) {
    ExpectNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
    // The axis has length 5, so the result shows that its length does not change the turn.
    ExpectNear(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::AngleAxis(-90, Vector3::Right()) * Vector3::Forward(), Vector3::Up());
    // A zero axis gives no direction to turn about, and the result is no rotation, whatever the
    // angle.
    ExpectSameRotation(Quaternion::AngleAxis(120, Vector3::Zero()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::AngleAxis(37, Vector3::Forward()), Quaternion::Euler(0, 0, 37));
}

TEST(MathTests, LookRotationPointsForwardAndKeepsUpClose) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Down()), Quaternion::Euler(90, 0, 0));
    // Forward is already right, so the wanted up can only add a roll, which brings up onto right.
    ExpectNear(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Up(), Vector3::Right());

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i) {
        Vector3 dir(coord(rng), coord(rng), coord(rng));
        Vector3 up(coord(rng), coord(rng), coord(rng));
        // When the two directions are almost parallel, or one is almost zero, the wanted up does
        // not fix the roll, so such samples are skipped.
        if (Vector3::Cross(dir, up).Magnitude() < 0.1f) continue;
        Quaternion q = Quaternion::LookRotation(dir, up);
        ExpectNear(q * Vector3::Forward(), dir.Normalized(), 1e-4f);
        Vector3 newUp = q * Vector3::Up();
        EXPECT_NEAR(Vector3::Dot(newUp, dir.Normalized()), 0.0f, 1e-4f);
        // Two opposite directions lie in that plane at right angles to forward; the positive dot
        // picks the one nearer the wanted up.
        EXPECT_GT(Vector3::Dot(newUp, up), 0.0f);
        // The new up lies in the plane of forward and the wanted up.
        EXPECT_NEAR(Vector3::Dot(newUp, Vector3::Cross(dir, up).Normalized()), 0.0f, 1e-4f);
    }
}

TEST(MathTests, LookRotationDegenerateInputs) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Looking along the up vector leaves the roll open, so just the forward direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    ExpectNear(Quaternion::LookRotation(Vector3(0, -2, 0), Vector3::Up()) * Vector3::Forward(), Vector3::Down());
}

TEST(MathTests, FromToRotationTurnsOneDirectionOntoAnother) {
    // The opposite pairs have no single shortest turn, and the identical pair needs none. Lengths
    // differ in the last row, so just the directions may matter.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::Forward(), Vector3::Right()}, {Vector3::Forward(), Vector3::Back()},
        {Vector3::Up(), Vector3::Down()},       {Vector3::Right(), Vector3::Left()},
        {Vector3(1, 2, 3), Vector3(1, 2, 3)},   {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
        {Vector3(0, 0, 4), Vector3(0, 1e-3f, -1)},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from.ToString() + " -> " + to.ToString());
        Quaternion q = Quaternion::FromToRotation(from, to);
        ExpectNear(q * from.Normalized(), to.Normalized(), 1e-4f);
        // The turn is exactly as large as the angle between the vectors, which rules out an added
        // twist about the target direction.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(from, to), 0.05f);
    }
    ExpectSameRotation(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(MathTests, AngleBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // A yaw of 270 is the same as 90 the other way, and the smaller angle is the one reported.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10, 0, 0), Quaternion::Euler(10, 0, 0)), 0.0f, 1e-3f);
    Quaternion q = Quaternion::Euler(20, 50, 70);
    // Negating all four components gives the same rotation, so the angle must be 0 and not 360.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 180, 0)), 180.0f, 1e-3f);
}

TEST(MathTests, SlerpTakesTheShortestPathAndClampsT) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.0f), a);
    ExpectSameRotation(Quaternion::Slerp(a, b, 1.0f), b);
    // Slerp limits t to the range 0 to 1, so 2 gives b itself. SlerpUnclamped goes on past b to
    // 180 degrees.
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    // 10 and 350 degrees of yaw have quaternions with a negative dot: the half way is 0, not 180.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f),
                       Quaternion::Identity());
    // The same rotation as b but with a negative dot against a. Taken the short way, a quarter of
    // 90 degrees is 22.5; the long way round would end elsewhere.
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.25f), Quaternion::Euler(0, 22.5f, 0));
    ExpectSameRotation(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
}

TEST(MathTests, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quaternion from = Quaternion::Identity();
    Quaternion to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 30.0f), Quaternion::Euler(0, 30, 0));
    // The allowed step is larger than the 90 degrees left, so the result stops at the target.
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 120.0f), to);
    ExpectSameRotation(Quaternion::RotateTowards(from, from, 5.0f), from);
    // With all three angles changing, what must match is the size of the whole turn, not the
    // change in any single angle.
    Quaternion step = Quaternion::RotateTowards(Quaternion::Euler(10, 20, 30), Quaternion::Euler(80, 200, 5), 15.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(10, 20, 30), step), 15.0f, 1e-2f);
}

TEST(MathTests, MatrixTrsMultiplyAndInverse) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
    // Scales stay at 0.2 or above, because a factor of zero would leave the matrix without an
    // inverse.
    std::uniform_real_distribution<float> scale(0.2f, 3.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (int i = 0; i < 100; ++i) {
        Vector3 t(coord(rng), coord(rng), coord(rng));
        Quaternion r = Quaternion::Euler(angle(rng), angle(rng), angle(rng));
        Vector3 s(scale(rng), scale(rng), scale(rng));
        Vector3 p(coord(rng), coord(rng), coord(rng));
        Matrix4x4 m = Matrix4x4::TRS(t, r, s);
        // A point is scaled, then rotated, then moved; the next check shows that a vector leaves
        // out the move.
        ExpectNear(m.MultiplyPoint(p), t + r * Vector3::Scale(s, p), 1e-4f);
        ExpectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p), 1e-4f);
        ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f);

        Matrix4x4 n = Matrix4x4::TRS(p, Quaternion::Euler(angle(rng), 0, angle(rng)), Vector3::One());
        // The product applies the right-hand matrix first, so m * n means n and then m.
        ExpectNear((m * n).MultiplyPoint(t), m.MultiplyPoint(n.MultiplyPoint(t)), 1e-3f);

        // The product with the inverse must be the identity, including the translation column and
        // the bottom row.
        Matrix4x4 id = m * m.Inverse();
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(id.m[c][row], c == row ? 1.0f : 0.0f, 1e-4f);
    }
}

TEST(MathTests, MatrixLayoutIsColumnMajorWithTranslationInTheLastColumn) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Identity(), {2, 2, 2});
    // The first index is the column, so the translation {1, 2, 3} is found in m[3][0] to m[3][2].
    EXPECT_FLOAT_EQ(m.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], 3.0f);
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    // A zero scale on y flattens space and cannot be undone; Inverse then answers with an all-zero
    // matrix and not with infinities or NaN.
    Matrix4x4 singular = Matrix4x4::TRS({1, 2, 3}, Quaternion::Identity(), {1, 0, 1}).Inverse();
    for (const auto& column : singular.m)
        for (float v : column) EXPECT_EQ(v, 0.0f);
}

TEST(MathTests, Vector3ToStringHasTwoDecimals) {
    EXPECT_EQ(Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)");
    // The third decimal is rounded, so 0.126 prints as 0.13, and whole numbers still get two
    // zeros.
    EXPECT_EQ(Vector3(-0.5f, 0.126f, 1000).ToString(), "(-0.50, 0.13, 1000.00)");
    EXPECT_EQ(Vector3::Zero().ToString(), "(0.00, 0.00, 0.00)");
}
