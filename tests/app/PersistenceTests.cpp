/*
 * Checks objects that outlive scene changes: carriers kept by id and the singleton base class.
 * Both keep static state, so the fixture clears the id table and the awake counter before each
 * case. Ref values show whether an object still exists after a frame.
 */
#include <gtest/gtest.h>

#include "app/MonoSingleton.h"
#include "app/SetPersistent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// The smallest possible singleton. The counter is shared by all copies, so it counts every
// awakening and must be reset between cases.
class Solo : public Misc::MonoSingleton<Solo> {
public:
    static inline int awakes = 0;

protected:
    Solo* GetInstance() override { return this; }
    void AwakeImpl() override { ++awakes; }
};

class PersistenceTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The table is static: an entry left by another case would make this case's first "Music"
        // carrier look like the duplicate.
        Misc::SetPersistent::Clear();
        Solo::awakes = 0;
    }
    void TearDown() override {
        Misc::SetPersistent::Clear();
        EngineFixture::TearDown();
    }
    // The scope closes as the function returns, so the component has been applied by the time the
    // caller holds the pointer, without a frame in between.
    Misc::SetPersistent* MakePersistent(const std::string& id, bool unique, Transform* parent = nullptr) {
        // Fields are set before Awake by building inside a scope, as a scene file would.
        BuildScope scope;
        GameObject* go = MakeObject("Carrier", parent);
        auto* p = go->AddComponent<Misc::SetPersistent>();
        p->id = id;
        p->unique = unique;
        return p;
    }
};

TEST_F(PersistenceTest, UniqueIdDestroysTheLaterCopy) {
    Ref<GameObject> first = MakePersistent("Music", true)->gameObject();
    Ref<GameObject> second = MakePersistent("Music", true)->gameObject();
    Frame();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // The object was made as "Carrier"; applying the id renames it.
    EXPECT_EQ(first->name(), "Music");
    EXPECT_EQ(first->scene(), engine->Scenes().PersistentScene());
}

TEST_F(PersistenceTest, NonUniqueReplacesTheTableEntryAndBothSurvive) {
    Ref<GameObject> first = MakePersistent("Music", false)->gameObject();
    Ref<GameObject> second = MakePersistent("Music", false)->gameObject();
    Frame();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(Misc::SetPersistent::Lookup("Music"), second.Get());
}

TEST_F(PersistenceTest, ApplyDetachesFromTheParentKeepingTheWorldPosition) {
    GameObject* parent = MakeObject("Parent");
    // The expected 5 must still be the child's world position when it no longer has a parent to
    // supply it.
    parent->transform()->SetPosition({5, 0, 0});
    Misc::SetPersistent* p = MakePersistent("Carried", true, parent->transform());
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(p->transform()->position(), Vector3(5, 0, 0));
}

TEST_F(PersistenceTest, SingletonInstanceFindsRenamesOrCreates) {
    GameObject* go = MakeObject("Whatever");
    go->AddComponent<Solo>();
    Solo* found = Solo::Instance();
    EXPECT_EQ(found, go->GetComponent<Solo>());
    // Removed at once and not at the end of the frame, so the next Instance call finds no copy and
    // creates one named after the class. That gives the second awakening.
    Object::DestroyImmediate(go);
    Solo* created = Solo::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name(), "Solo");
    EXPECT_EQ(Solo::awakes, 2) << "AwakeImpl runs on every copy";
}

TEST_F(PersistenceTest, SingletonCopiesFoundTogetherAreAllDestroyed) {
    {
        BuildScope scope;  // no Awake yet, so neither copy has claimed the instance
        MakeObject("One")->AddComponent<Solo>();
        MakeObject("Two")->AddComponent<Solo>();
        // The call still returns a pointer, although it condemns both copies; they are gone after
        // the next frame.
        EXPECT_NE(Solo::Instance(), nullptr);
    }
    EXPECT_TRUE(logs->Contains("Class Solo exists multiple times in violation of singleton pattern. Destroying all copies"));
    Frame();
    EXPECT_EQ(GameObject::Find("One"), nullptr);
    EXPECT_EQ(GameObject::Find("Two"), nullptr);
}

}  // namespace
