/*
 * Runs bodies through fixed steps of 0.02 s and checks their motion, the order of callbacks and
 * the contacts reported. The first half pushes or places bodies, runs a number of steps and reads
 * velocity and pose. The second half puts listeners on objects and compares the lines they
 * collected, each naming an event and the other object. Steps advances the physics, while Frame
 * starts components and carries out Object::Destroy. Within one test everything shares a scene, so
 * bodies of an earlier case must be removed or kept well apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Routine.h"
#include "PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::ContactLog;
using PhysicsTest::PhysicsFixture;

namespace {

class StepTest : public PhysicsFixture {};

// Points at the running test's local list. The probe writes through it unchecked, so it must be
// set before the first callback and cleared before the list goes out of scope.
std::vector<std::string>* g_order = nullptr;

// Writes what it sees into the shared order list: its fixed step, the trigger stays it hears,
// and a routine that resumes after each physics step.
class OrderProbe : public Component {
public:
    // Set by the test right after the component is added and before any frame or step runs, since
    // the callbacks use it unchecked.
    Rigidbody* body = nullptr;
    void Start() override { StartCoroutine(AfterPhysics()); }
    void FixedUpdate() override {
        g_order->push_back("FixedUpdate z=" + Rounded(transform()->position().z));
        body->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    }
    void OnTriggerStay(Collider&) override {
        g_order->push_back("TriggerStay vz=" + Rounded(body->velocity().z));
        body->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    }
    // Never ends by itself: each round waits for a physics step to finish and then records the
    // velocity that step left.
    Routine AfterPhysics() {
        for (;;) {
            co_await WaitForFixedUpdate();
            g_order->push_back("AfterPhysics vz=" + Rounded(body->velocity().z));
        }
    }
    // Whole hundredths keep float noise out of the compared strings: 0.02 becomes "2".
    static std::string Rounded(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))); }
};

TEST_F(StepTest, FixedStepRunsCallbacksInTheDocumentedOrder) {
    std::vector<std::string> order;
    g_order = &order;
    // The zone reaches 25 each way, so the probe at y = 10 is inside from the first step and gets
    // a stay in both.
    StaticBox("Zone", {0, 0, 0}, {50, 50, 50}, 0, true);
    Rigidbody* rb = Body("Probe", {0, 10, 0});
    rb->SetUseGravity(false);
    auto* probe = rb->gameObject()->AddComponent<OrderProbe>();
    probe->body = rb;
    Frame(0.0f);  // starts the probe
    order.clear();
    // In step one the kick of 1 gives 100, and the stay adds a kick that waits. Step two starts at
    // 0.02 m and adds its own kick to the waiting one, so 1 + 1 + 1 gives 300.
    Steps(2);
    // The FixedUpdate kick is in the velocity the physics step reports; the kick made in the
    // trigger callback only shows after the next step.
    std::vector<std::string> expected = {
        "FixedUpdate z=0", "TriggerStay vz=100", "AfterPhysics vz=100",
        "FixedUpdate z=2", "TriggerStay vz=300", "AfterPhysics vz=300",
    };
    // An EXPECT lets the test go on after a mismatch, so the pointer to the local list is still
    // cleared.
    EXPECT_EQ(order, expected);
    g_order = nullptr;
}

TEST_F(StepTest, PushModesAndDragFollowTheirUnits) {
    struct Case {
        ForceMode mode;
        float mass;
        float drag;
        Vector3 push;
        float expectedVz;  // after one step of 0.02 s
    };
    // At mass 2, Force gives 100 / 2 * 0.02 = 1 and Impulse 4 / 2 = 2, while the other two modes
    // ignore mass. Drag 10 slows 10 down to 8 before the push of 4, giving 12. Drag 75 would scale
    // by 1 - 1.5 = -0.5 and turn the body round; the expected 0 says it stops instead.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 0.0f, {0, 0, 100}, 100.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, 0.0f, {0, 0, 100}, 100.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 0.0f, {0, 0, 4}, 2.0f},
        {ForceMode::VelocityChange, 2.0f, 0.0f, {0, 0, 4}, 4.0f},
        // Drag acts on the velocity the step starts with, before this step's pushes.
        {ForceMode::VelocityChange, 1.0f, 10.0f, {0, 0, 4}, 10.0f * (1 - 10.0f * 0.02f) + 4.0f},
        {ForceMode::VelocityChange, 1.0f, 75.0f, {0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Body("Pushed", {0, 10, 0});
        rb->SetUseGravity(false);
        rb->SetMass(c.mass);
        rb->SetDrag(c.drag);
        if (c.drag > 0) rb->SetVelocity({0, 0, 10});
        rb->AddForce(c.push, c.mode);
        EXPECT_EQ(rb->velocity().z, c.drag > 0 ? 10.0f : 0.0f);  // nothing moves before the step
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, c.expectedVz, 1e-4f) << static_cast<int>(c.mode) << " drag " << c.drag;
        // Every case uses the same spot, so the body must be gone before the next one is made
        // there.
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(StepTest, GravityConstraintsAndTorque) {
    Rigidbody* falling = Body("Falling", {0, 100, 0});
    Rigidbody* floating = Body("Floating", {10, 100, 0});
    floating->SetUseGravity(false);
    Rigidbody* locked = Body("Locked", {20, 100, 0});
    locked->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    locked->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    locked->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Steps(50);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // Fifty steps are one second. Summing the fall step by step differs from the closed formula by
    // about 0.1, which the tolerance of 0.15 allows for.
    EXPECT_NEAR(falling->transform()->position().y, 100 - 0.5f * 9.81f * 1.0f, 0.15f);
    EXPECT_EQ(floating->transform()->position().y, 100.0f);
    EXPECT_EQ(locked->transform()->position().y, 100.0f);
    EXPECT_NEAR(locked->transform()->position().x, 21.0f, 1e-3f);
    EXPECT_EQ(locked->angularVelocity().SqrMagnitude(), 0.0f);
    EXPECT_EQ(locked->transform()->rotation(), Quaternion::Identity());

    Rigidbody* spinner = Body("Spinner", {30, 100, 0});
    spinner->SetUseGravity(false);
    spinner->SetAngularDrag(0);
    spinner->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(spinner->angularVelocity().y, 2.0f, 1e-4f);
    // A point one unit along +x turns towards -z (left-handed, y up) at 2 units per second.
    Vector3 pv = spinner->GetPointVelocity(spinner->position() + Vector3{1, 0, 0});
    EXPECT_NEAR(pv.z, -2.0f, 1e-3f);
}

TEST_F(StepTest, NonFiniteValuesAreLoggedOnceAndSkipped) {
    Rigidbody* rb = Body("Broken", {0, 10, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    // Four bad writes follow one good one. Each must be dropped, leaving the velocity of 1 and the
    // height of 10, and together they may produce only one log line.
    rb->AddForce({NAN, 0, 0}, ForceMode::Acceleration);
    rb->AddForce({0, 0, INFINITY}, ForceMode::VelocityChange);
    rb->SetVelocity({NAN, 0, 0});
    rb->SetPosition({0, NAN, 0});
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-6f);
    EXPECT_NEAR(rb->transform()->position().y, 10.0f, 1e-6f);
    EXPECT_EQ(logs->Count("is not a number"), 1);
    EXPECT_TRUE(logs->Contains("Rigidbody 'Broken'"));
}

TEST_F(StepTest, TeleportKeepsVelocityAndKinematicMotionIsItsVelocity) {
    Rigidbody* rb = Body("Moved", {0, 10, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 5});
    Steps(1);
    rb->transform()->SetPosition({50, 10, 0});  // written from outside, as a network proxy is
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, 50.0f, 1e-5f);
    // The write from outside put z back to 0, so 0.1 is one step at 5 m/s since the teleport.
    EXPECT_NEAR(rb->transform()->position().z, 0.1f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-5f);

    Rigidbody* platform = Body("Platform", {0, 0, 0}, {4, 1, 4});
    platform->SetKinematic(true);
    Steps(1);
    // A kinematic body's velocity comes from how far it was moved: 0.1 m in a step of 0.02 s is 5
    // m/s. The step before the loop gives the first move a pose to be measured from.
    for (int i = 1; i <= 3; ++i) {
        platform->transform()->SetPosition({0.1f * i, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(platform->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(platform->GetPointVelocity({1, 0, 1}).x, 5.0f, 1e-3f);
    Steps(1);  // not moved in this step: standing again
    EXPECT_NEAR(platform->velocity().x, 0.0f, 1e-6f);
}

TEST_F(StepTest, ChildColliderPosesFollowTheirTransformEachStep) {
    GameObject* root = MakeObject("Body");
    root->transform()->SetPosition({0, 5, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // With the body unable to turn, a changed shape can only come from the arm's own rotation.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* arm = MakeObject("Arm", root->transform());
    auto* box = arm->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 6});
    box->SetCenter({0, 0, 3});  // sticks out along the arm's forward
    Steps(1);
    RaycastHit hit;
    // The box covers z from 0 to 6, so the ray at z = 5 hits and the one at x = 5 misses. A yaw of
    // 90 degrees turns +z to +x and swaps the two.
    EXPECT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit, 10));
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit, 10));
    // Turning the child (not the body) turns the shape from the next step on.
    arm->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit, 10));
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(rb->transform()->rotation(), Quaternion::Identity());
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 3.0f, 1e-3f);
}

TEST_F(StepTest, CollidersJoinABodyAddedLaterAndStayBehindWhenItGoes) {
    GameObject* crate = MakeObject("Crate");
    crate->transform()->SetPosition({0, 10, 0});
    GameObject* lid = MakeObject("Lid", crate->transform());
    auto* box = lid->AddComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* rb = crate->AddComponent<Rigidbody>();
    // The link is made as the body is added, with no step between.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Steps(10);
    EXPECT_LT(crate->transform()->position().y, 9.9f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit, 30));
    EXPECT_EQ(hit.rigidbody(), rb);
    // Without its body the collider is static where it was left.
    Object::DestroyImmediate(rb);
    float y = crate->transform()->position().y;
    Steps(10);
    EXPECT_EQ(crate->transform()->position().y, y);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit, 30));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

class ContactTest : public PhysicsFixture {
protected:
    // A body of `name` resting just above the ground, with a listener on its object.
    ContactLog* Dropped(Rigidbody*& rb, Vector3 at, const std::string& name = "Crate") {
        // The reference parameter hands the body back. The listener is in place before the first
        // step, so it hears the first contact.
        rb = Body(name, at);
        return rb->gameObject()->AddComponent<ContactLog>();
    }
};

TEST_F(ContactTest, EnterStayExitPairUpAndBothSidesHear) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    Rigidbody* rb;
    // The gap of 0.1 takes about seven steps to fall, which leaves enough of the twenty for ten
    // stays.
    ContactLog* log = Dropped(rb, {0, 0.6f, 0});
    Steps(20);
    EXPECT_EQ(log->Count("CollisionEnter:Ground"), 1);
    EXPECT_GE(log->Count("CollisionStay:Ground"), 10);
    EXPECT_EQ(log->Count("CollisionExit:Ground"), 0);
    EXPECT_EQ(groundLog->Count("CollisionEnter:Crate"), 1);
    ASSERT_FALSE(log->collisions.empty());
    const Collision& c = log->collisions.back();
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
    EXPECT_EQ(c.GetContact(0).thisCollider, rb->GetComponent<Collider>());
    EXPECT_NEAR(groundLog->collisions.back().GetContact(0).normal.y, -1.0f, 1e-3f);
    // Stay also comes in the step of the enter, right after it.
    EXPECT_EQ(log->lines[0], "CollisionEnter:Ground");
    EXPECT_EQ(log->lines[1], "CollisionStay:Ground");

    log->Clear();
    // Moving the crate far off ends the contact; the exit comes with the next step and carries no
    // contact points.
    rb->SetPosition({0, 20, 0});
    Steps(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"CollisionExit:Ground"}));
    EXPECT_EQ(log->collisions.back().contactCount(), 0);
}

TEST_F(ContactTest, RelativeVelocityIsTheOneBeforeTheContactWasResolved) {
    Ground();
    Rigidbody* rb;
    ContactLog* log = Dropped(rb, {0, 0.7f, 0});
    // Without gravity the crate reaches the ground at exactly 10 m/s, so the reported value can be
    // compared tightly.
    rb->SetUseGravity(false);
    rb->SetVelocity({0, -10, 0});
    Steps(3);
    ASSERT_FALSE(log->collisions.empty());
    EXPECT_EQ(log->lines[0], "CollisionEnter:Ground");
    // The ground moves at 10 relative to the crate, upwards; after the solver it would be ~0.
    EXPECT_NEAR(log->collisions[0].relativeVelocity.y, 10.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.5f);
}

TEST_F(ContactTest, TriggersReportToBothSidesAndToTheBodyOfAChildCollider) {
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* kart = MakeObject("Kart");
    kart->transform()->SetPosition({0, 0, -10});
    auto* rb = kart->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* kartLog = kart->AddComponent<ContactLog>();
    GameObject* shell = MakeObject("Shell", kart->transform());
    shell->AddComponent<BoxCollider>();
    rb->SetVelocity({0, 0, 10});
    // At 10 m/s the unit box touches the zone from z = -2.5 to 2.5, half a second or about 25
    // steps of stays. The zone hears the name of the collider's object, Shell, while the kart's
    // listener hears through the body.
    Steps(120);
    EXPECT_EQ(kartLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(kartLog->Count("TriggerExit:Zone"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Shell"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Shell"), 1);
    EXPECT_GT(kartLog->Count("TriggerStay:Zone"), 20);
    EXPECT_EQ(kartLog->Count("CollisionEnter:Zone"), 0);

    // A trigger riding on a body meets static solids and reports to the body as well.
    GameObject* sensor = MakeObject("Sensor", kart->transform());
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetRadius(3);
    sphere->SetTrigger(true);
    GameObject* rock = StaticBox("Rock", {0, 0, 22}, {1, 1, 1});  // ahead of the kart, now at z = 14
    auto* rockLog = rock->AddComponent<ContactLog>();
    // The sensor reaches the rock after 4.5 m, when the kart is at z = 18.5. The shell needs 7 m,
    // so the trigger reports before the solid shapes meet.
    Steps(60);
    EXPECT_EQ(kartLog->Count("TriggerEnter:Rock"), 1);
    EXPECT_EQ(rockLog->Count("TriggerEnter:Sensor"), 1);
}

// Each way a touching pair can end before the shapes part: every one must send the exit once,
// also to a listener on an object that is being switched off or destroyed.
TEST_F(ContactTest, DisablingOrDestroyingEitherSideEndsThePairWithAnExit) {
    enum class End { DisableTrigger, DisableBodyCollider, DeactivateBodyObject, DestroyTriggerObject, DestroyBody };
    for (End how : {End::DisableTrigger, End::DisableBodyCollider, End::DeactivateBodyObject, End::DestroyTriggerObject,
                    End::DestroyBody}) {
        GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
        auto* zoneLog = zone->AddComponent<ContactLog>();
        Rigidbody* rb = Body("Kart", {0, 0, 0});
        rb->SetUseGravity(false);
        auto* kartLog = rb->gameObject()->AddComponent<ContactLog>();
        // These references read as empty once their object is destroyed, so the cleanup below
        // skips what the case has already removed.
        Ref<GameObject> zoneRef(zone), kartRef(rb->gameObject());
        Steps(2);
        ASSERT_EQ(kartLog->Count("TriggerEnter:Zone"), 1);
        switch (how) {
            case End::DisableTrigger: zone->GetComponent<BoxCollider>()->SetEnabled(false); break;
            case End::DisableBodyCollider: rb->GetComponent<BoxCollider>()->SetEnabled(false); break;
            case End::DeactivateBodyObject: rb->gameObject()->SetActive(false); break;
            case End::DestroyTriggerObject: Object::Destroy(zone); break;
            case End::DestroyBody:
                Object::Destroy(rb->gameObject());
                break;
        }
        if (how == End::DestroyTriggerObject || how == End::DestroyBody) {
            // Destroy takes effect at the end of the frame; listen for the exit from outside.
            GameObject* other = how == End::DestroyBody ? zone : rb->gameObject();
            // The log on a destroyed object goes with it, so the exit is read on the survivor.
            // Clearing that log first leaves only what the coming frame sends.
            auto* outside = other->GetComponent<ContactLog>();
            outside->Clear();
            Frame(0.0f);
            EXPECT_EQ(outside->Count(how == End::DestroyBody ? "TriggerExit:Kart" : "TriggerExit:Zone"), 1)
                << static_cast<int>(how);
        } else {
            // No step has run since the switch, so the exit must have been sent from within the
            // call itself, also to the object just switched off.
            EXPECT_EQ(kartLog->Count("TriggerExit:Zone"), 1) << static_cast<int>(how);
            EXPECT_EQ(zoneLog->Count("TriggerExit:Kart"), 1) << static_cast<int>(how);
            Steps(3);
            EXPECT_EQ(kartLog->Count("TriggerExit:Zone"), 1) << "no second exit " << static_cast<int>(how);
            EXPECT_EQ(kartLog->Count("TriggerEnter:Zone"), 1) << "no re-entry while off " << static_cast<int>(how);
        }
        for (const Ref<GameObject>& go : {zoneRef, kartRef})
            if (go) Object::DestroyImmediate(go.Get());
        Frame(0.0f);
    }
}

TEST_F(ContactTest, ReenablingAfterAnExitEntersAgain) {
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    Rigidbody* rb = Body("Kart", {0, 0, 0});
    rb->SetUseGravity(false);
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    Steps(1);
    // The exit is sent at once when the zone goes off, and the next step treats the overlap as a
    // new pair, which gives two enters and one exit.
    zone->SetActive(false);
    zone->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->Count("TriggerEnter:Zone"), 2);
    EXPECT_EQ(log->Count("TriggerExit:Zone"), 1);
}

TEST_F(ContactTest, IgnoredPairsAndLayersNeitherCollideNorReport) {
    GameObject* ground = Ground();
    Rigidbody* ghost = Body("Ghost", {0, 0.6f, 0});
    Rigidbody* layered = Body("Layered", {5, 0.6f, 0}, {1, 1, 1}, 8);
    auto* ghostLog = ghost->gameObject()->AddComponent<ContactLog>();
    auto* layeredLog = layered->gameObject()->AddComponent<ContactLog>();
    Physics::IgnoreCollision(ghost->GetComponent<Collider>(), ground->GetComponent<Collider>());
    Physics::IgnoreLayerCollision(8, 0);
    // Asked with the arguments swapped, since ignoring a pair holds both ways.
    EXPECT_TRUE(Physics::GetIgnoreCollision(ground->GetComponent<Collider>(), ghost->GetComponent<Collider>()));
    Rigidbody* unseen = Body("Unseen", {-5, 0.6f, 0});
    unseen->SetDetectCollisions(false);
    auto* unseenLog = unseen->gameObject()->AddComponent<ContactLog>();
    RaycastHit below;
    ASSERT_TRUE(Physics::Raycast({-5, 10, 0}, {0, -1, 0}, below, 20.0f, Physics::AllLayers));
    EXPECT_EQ(below.collider->gameObject()->name(), "Ground");  // casts pass through it too
    // In 30 steps a free body falls about 1.8 m, to roughly y = -1.2, while one held by the ground
    // would stay above the limit of -0.5.
    Steps(30);
    EXPECT_LT(unseen->transform()->position().y, -0.5f);
    EXPECT_TRUE(unseenLog->lines.empty());
    EXPECT_LT(ghost->transform()->position().y, -0.5f);
    EXPECT_LT(layered->transform()->position().y, -0.5f);
    EXPECT_TRUE(ghostLog->lines.empty());
    EXPECT_TRUE(layeredLog->lines.empty());

    // Switching the ignore off again lets a resting pair touch.
    Rigidbody* crate = Body("Crate", {10, 0.5f, 0});
    auto* crateLog = crate->gameObject()->AddComponent<ContactLog>();
    Steps(2);
    ASSERT_EQ(crateLog->Count("CollisionEnter:Ground"), 1);
    Physics::IgnoreCollision(crate->GetComponent<Collider>(), ground->GetComponent<Collider>());
    Steps(1);
    EXPECT_EQ(crateLog->Count("CollisionExit:Ground"), 1);
    Physics::IgnoreCollision(crate->GetComponent<Collider>(), ground->GetComponent<Collider>(), false);
    // While ignored, the crate sank a little and gained speed. Putting it back at rest makes the
    // second enter a plain touch, like the first.
    crate->SetPosition({10, 0.5f, 0});
    crate->SetVelocity({});
    Steps(2);
    EXPECT_EQ(crateLog->Count("CollisionEnter:Ground"), 2);
}

TEST_F(ContactTest, MaterialFrictionDecidesHowFarABoxSlides) {
    Ground();
    auto slide = [&](float friction, float x) {
        Rigidbody* rb = Body("Slider", {x, 0.5f, 0});
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto material = std::make_shared<PhysicMaterial>(friction, friction);
        // Minimum takes the lower of the two values: 0 stays 0, and 1 becomes the ground's 0.6.
        material->frictionCombine = PhysicMaterialCombine::Minimum;  // the ground keeps the default 0.6
        rb->GetComponent<Collider>()->SetSharedMaterial(material);
        Steps(5);
        rb->SetVelocity({0, 0, 5});
        Steps(100);
        return rb->transform()->position().z;
    };
    float slippery = slide(0.0f, 0);
    // Friction 0.6 brakes at about 5.9 m/s per second, so a start at 5 m/s is used up after about
    // 2.1 m. This box runs 10 m to the side because the first is still in the scene.
    float grippy = slide(1.0f, 10);
    EXPECT_GT(slippery, 9.5f);  // 5 m/s for 2 s with nothing holding it back
    EXPECT_LT(grippy, 5.0f);
}

TEST_F(ContactTest, CallbacksRunInBodyCreationOrder) {
    std::vector<std::string> order;
    struct Named : Component {
        std::vector<std::string>* out;
        void OnTriggerEnter(Collider& other) override { out->push_back(gameObject()->name()); }
    };
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {40, 4, 4}, 0, true);
    (void)zone;
    for (const char* name : {"A", "B", "C", "D"}) {
        // Sorted along x they would come as B, D, C, A, so the expected order cannot stem from
        // position. The zone spans 20 to each side and holds all four in the first step.
        Rigidbody* rb = Body(name, {name[0] == 'A' ? 15.0f : name[0] == 'B' ? -15.0f : name[0] == 'C' ? 5.0f : -5.0f, 0, 0});
        rb->SetUseGravity(false);
        rb->gameObject()->AddComponent<Named>()->out = &order;
    }
    Steps(1);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D"}));
}

}  // namespace

namespace {

// A 0.1 m can at 120 m/s moves 2.4 m a step: discrete steps jump a 0.2 m wall and a kart-sized
// box, the swept sphere stops it at the first solid and reports the contact; an ignored pair and
// a trigger stay passable.
TEST_F(ContactTest, ASweptSphereStopsAFastBodyAtTheFirstSolidItWouldPass) {
    struct Case {
        const char* name;
        float sweep;
        bool ignored;
        bool trigger;
        bool passes;
    };
    // The can's centre visits z = 7.2, 9.6 and 12, and the wall fills 9.9 to 10.1, so with radius
    // 0.1 no step ends touching it. Only the sweep between positions can notice the wall, and a
    // sweep radius of 0 leaves it off.
    const Case cases[] = {
        {"discrete", 0.0f, false, false, true},
        {"swept", 0.1f, false, false, false},
        {"swept, ignored pair", 0.1f, true, false, true},
        {"swept, trigger", 0.1f, false, true, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cans and walls stay in the scene, so each case gets its own lane, 20 apart.
        x += 20;
        GameObject* wall = StaticBox("Wall", {x, 10, 10}, {4, 4, 0.2f}, 0, c.trigger);
        GameObject* can = MakeObject("Can");
        can->transform()->SetPosition({x, 10, 0});
        auto* rb = can->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        auto* sphere = can->AddComponent<SphereCollider>();
        sphere->SetRadius(0.1f);
        rb->SetContinuousSweepRadius(c.sweep);
        if (c.ignored) Physics::IgnoreCollision(sphere, wall->GetComponent<Collider>());
        auto* log = can->AddComponent<ContactLog>();
        rb->SetVelocity({0, 0, 120});
        Steps(10);
        const float z = can->transform()->position().z;
        if (c.passes) {
            EXPECT_GT(z, 12.0f);
            // A trigger sends TriggerEnter rather than CollisionEnter, so zero holds for the
            // trigger case too.
            EXPECT_EQ(log->Count("CollisionEnter:Wall"), 0);
        } else {
            EXPECT_LT(z, 10.0f);
            EXPECT_EQ(log->Count("CollisionEnter:Wall"), 1);
        }
    }

    // A kart-sized body in the way is not jumped either.
    Rigidbody* kart = Body("Kart", {200, 10, 10}, {1.5f, 1, 2.5f});
    // The heavy kart floats in the can's path; ending below z = 10 means the can got no further
    // than the kart's middle.
    kart->SetMass(300);
    kart->SetUseGravity(false);
    GameObject* can = MakeObject("Can");
    can->transform()->SetPosition({200, 10, 0});
    auto* rb = can->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    can->AddComponent<SphereCollider>()->SetRadius(0.1f);
    rb->SetContinuousSweepRadius(0.1f);
    auto* log = can->AddComponent<ContactLog>();
    rb->SetVelocity({0, 0, 120});
    Steps(10);
    EXPECT_EQ(log->Count("CollisionEnter:Kart"), 1);
    EXPECT_LT(can->transform()->position().z, 10.0f);
}

}  // namespace
