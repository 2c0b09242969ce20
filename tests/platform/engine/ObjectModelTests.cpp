/*
 * Checks the engine's object model through what a caller can observe: callback order, handle
 * state, lookups, transform values and log text. Recorder components append to one shared call
 * list as objects are attached, toggled, destroyed and stepped through frames, and tests compare
 * that list whole or count entries in it. Frame() is the step that runs deferred work such as
 * Start and queued destruction, so where a check stands relative to it is part of what is tested.
 * The hierarchy and template tests rely mainly on transforms and lookups instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Shared by all recorders, so calls from different components land in one sequence and their
// relative order can be compared.
std::vector<std::string> g_calls;

// Records every lifecycle callback as "<name>:<callback>".
class Recorder : public Component {
public:
    // Tells recorders apart in the shared list, and lets a test see which component a lookup
    // returned.
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_calls.push_back(tag + ":Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
    void Start() override { g_calls.push_back(tag + ":Start"); }
    void Update() override { g_calls.push_back(tag + ":Update"); }
    void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
};

class ObjectModelTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list outlives each test, so without this, entries left by an earlier test would
        // break the exact comparisons.
        g_calls.clear();
    }
};

// The object is active, so Awake and OnEnable have already run when AddComponent returns. Start is
// held back until the frame and comes directly before that frame's Update.
TEST_F(ObjectModelTest, LifecycleRunsAwakeEnableAtOnceAndStartBeforeFirstUpdate) {
    GameObject* go = MakeObject("A");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
}

TEST_F(ObjectModelTest, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadAsNone) {
    GameObject* go = MakeObject("A");
    auto* rec = go->AddComponent<Recorder>("a");
    // The raw pointers are not used after the destroying frame; these handles are what can still
    // be asked then.
    Ref<GameObject> goRef = go;
    Ref<Recorder> recRef = rec;
    Frame();
    // Drops the calls of attaching and of the first frame, so the final comparison sees teardown
    // alone. An Update during the destroying frame would show up as an extra entry.
    g_calls.clear();

    Object::Destroy(go);
    EXPECT_TRUE(goRef) << "still there until the frame ends";
    EXPECT_TRUE(go->IsDestroyPending());
    Frame();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(recRef);
    EXPECT_TRUE(goRef == nullptr);
    // Destroy-pending components no longer tick, and the teardown order is disable then destroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

// Two requests for the same parent must still give the child exactly one OnDestroy, and a null
// argument is accepted.
TEST_F(ObjectModelTest, DestroyingAParentTakesItsChildrenAndDestroyTwiceIsHarmless) {
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->transform());
    child->AddComponent<Recorder>("c");
    Ref<GameObject> childRef = child;
    Object::Destroy(parent);
    Object::Destroy(parent);
    Object::Destroy(nullptr);
    Frame();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "c:OnDestroy"), 1);
}

TEST_F(ObjectModelTest, DestroyingOneComponentKeepsItsObject) {
    GameObject* go = MakeObject("A");
    auto* a = go->AddComponent<Recorder>("a");
    go->AddComponent<Recorder>("b");
    Object::Destroy(a);
    // Checked before any frame has run: the lookup already skips the first recorder although its
    // removal is still queued.
    EXPECT_EQ(go->GetComponent<Recorder>()->tag, "b") << "a destroy-pending component is not found any more";
    Frame();
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
    EXPECT_TRUE(go->IsAlive());
}

// No frame runs here, so Start never appears. The second off and on adds OnDisable and OnEnable
// but no second Awake, because Awake belongs to the first activation.
TEST_F(ObjectModelTest, AwakeWaitsForAnInactiveObjectAndActivationRunsEnableAndDisable) {
    GameObject* go = MakeObject("A");
    go->SetActive(false);
    go->AddComponent<Recorder>("a");
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"}));
}

// A component switched off before its first frame waits for its Start however many frames pass,
// and starts once, before its first Update, whichever way it comes back.
TEST_F(ObjectModelTest, StartWaitsForAComponentSwitchedOffBeforeItsFirstFrameAndRunsOnce) {
    // One way to switch a component off and the matching way back. These are plain function
    // pointers, so the lambdas capture nothing and get the objects as arguments.
    struct Case {
        const char* name;
        void (*off)(GameObject& parent, GameObject& object, Component& component);
        void (*on)(GameObject& parent, GameObject& object, Component& component);
    };
    const Case cases[] = {
        {"disabled", [](GameObject&, GameObject&, Component& c) { c.SetEnabled(false); },
         [](GameObject&, GameObject&, Component& c) { c.SetEnabled(true); }},
        {"object deactivated", [](GameObject&, GameObject& o, Component&) { o.SetActive(false); },
         [](GameObject&, GameObject& o, Component&) { o.SetActive(true); }},
        {"parent deactivated", [](GameObject& p, GameObject&, Component&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, Component&) { p.SetActive(true); }},
        {"disabled, then object off and on", [](GameObject&, GameObject& o, Component& c) {
             // The object's off and on happens while the component's own switch stays off, so
             // reactivating the object must not release the pending Start.
             c.SetEnabled(false);
             o.SetActive(false);
             o.SetActive(true);
         },
         [](GameObject&, GameObject&, Component& c) { c.SetEnabled(true); }},
    };
    for (const Case& k : cases) {
        GameObject* parent = MakeObject("P");
        GameObject* go = MakeObject("A", parent->transform());
        auto* rec = go->AddComponent<Recorder>("a");
        k.off(*parent, *go, *rec);
        Frames(3);
        // If Start had wrongly run during the three frames, its entry would be dropped here and
        // the count below would be 0 instead of 1.
        g_calls.clear();
        k.on(*parent, *go, *rec);
        Frames(2);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a:Start"), 1) << k.name;
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a:Update"), 2) << k.name;
        auto start = std::find(g_calls.begin(), g_calls.end(), "a:Start");
        // Searches just the part of the list before Start; getting the end of that range back
        // means no Update came earlier.
        EXPECT_EQ(std::find(g_calls.begin(), start, "a:Update"), start) << k.name << ": Start before the first Update";
        // Removes the objects without waiting for a frame, so their teardown calls are cleared
        // below and the next case can reuse the names P and A.
        Object::DestroyImmediate(parent);
        g_calls.clear();
    }
}

// The child's own switch stays on throughout; only the parent's changes. Searches therefore have
// to judge by the whole chain of ancestors, and the true argument lifts that filter.
TEST_F(ObjectModelTest, InactiveParentHidesChildFromFindsButNotFromInactiveSearches) {
    GameObject* parent = MakeObject("Root");
    GameObject* child = MakeObject("Leaf", parent->transform());
    child->AddComponent<Recorder>("leaf");
    EXPECT_EQ(GameObject::Find("Root/Leaf"), child);
    EXPECT_EQ(GameObject::Find("/Root/Leaf"), child);
    EXPECT_EQ(GameObject::Find("/Leaf"), nullptr) << "a leading slash asks for a root";
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
    EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
    EXPECT_EQ(parent->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(parent->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(parent->transform()->Find("Leaf"), child->transform()) << "transform paths include inactive children";
}

TEST_F(ObjectModelTest, ReparentKeepsWorldPoseOrLocalPoseAsAsked) {
    GameObject* a = MakeObject("A");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* b = MakeObject("B");
    b->transform()->SetPosition({1, 2, 3});

    // Keeping the world pose means the local one is recomputed. B is (-9, 2, 3) away from A, which
    // in A's turned axes is local (-3, 2, -9).
    b->transform()->SetParent(a->transform(), true);
    EXPECT_EQ(b->transform()->position(), Vector3(1, 2, 3));

    GameObject* c = MakeObject("C");
    c->transform()->SetLocalPosition({0, 0, 1});
    // With false the local position (0, 0, 1) is kept and the world position follows from it: 10 +
    // 1 = 11 on x. The tolerance absorbs rounding in the rotation.
    c->transform()->SetParent(a->transform(), false);
    // One unit forward of A, whose forward is world right after a 90 degree yaw.
    Vector3 p = c->transform()->position();
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_EQ(c->transform()->localPosition(), Vector3(0, 0, 1));
}

TEST_F(ObjectModelTest, SiblingIndexFirstLastAndN) {
    GameObject* parent = MakeObject("P");
    GameObject* a = MakeObject("a", parent->transform());
    GameObject* b = MakeObject("b", parent->transform());
    GameObject* c = MakeObject("c", parent->transform());
    // The order goes from a, b, c to c, a, b here, and to c, b, a after the next line.
    c->transform()->SetAsFirstSibling();
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), c->transform());
    EXPECT_EQ(parent->transform()->GetChild(1), b->transform());
    EXPECT_EQ(parent->transform()->GetChild(2), a->transform());
    // An index past the end is clamped to the last place, which is 2 among three children.
    b->transform()->SetSiblingIndex(99);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 2);
}

// Accepting this would make a loop in the hierarchy. The refusal leaves A a root and is reported
// in the log rather than thrown.
TEST_F(ObjectModelTest, ParentingUnderOwnDescendantIsRefused) {
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B", a->transform());
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_TRUE(logs->Contains("own descendant"));
}

TEST_F(ObjectModelTest, TemplatesAwakeOnlyAfterTheWholeTemplateIsBuilt) {
    // Awake of the root component must already see the child built after it.
    struct NeedsChild : Component {
        bool sawChild = false;
        // Looks the child up at the moment of Awake and keeps the answer, since a later check
        // could not tell whether the child was there in time.
        void Awake() override { sawChild = transform()->Find("Wheel") != nullptr; }
    };
    // The component is added before the child on purpose: if Awake ran inside AddComponent as it
    // does on an ordinary active object, Wheel would not exist yet.
    engine->Scenes().RegisterTemplate("Kart", [](GameObject& root) {
        root.AddComponent<NeedsChild>();
        GameObject::Create("Wheel", root.transform());
    });
    GameObject* kart = engine->Scenes().Instantiate("Kart", nullptr);
    ASSERT_NE(kart, nullptr);
    EXPECT_EQ(kart->name(), "Kart(Clone)");
    EXPECT_TRUE(kart->GetComponent<NeedsChild>()->sawChild);
    // An unknown template name gives null and a log entry containing that name, which the last
    // check looks for.
    EXPECT_EQ(engine->Scenes().Instantiate("Missing", nullptr), nullptr);
    GameObject* panel = GameObject::Create("Panel", nullptr, true);
    GameObject* uiKart = engine->Scenes().Instantiate("Kart", panel->transform());
    EXPECT_NE(dynamic_cast<RectTransform*>(uiKart->transform()), nullptr) << "a template under a UI parent is UI";
    EXPECT_TRUE(logs->Contains("Missing"));
}

}  // namespace
