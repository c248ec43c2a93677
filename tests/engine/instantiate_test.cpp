// Instantiate: copies of a template tree, their references, and how they come alive.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/callback.h"
#include "engine/engine.h"
#include "probe.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Ref;
using enginetest::Drain;
using enginetest::Log;
using enginetest::Probe;
using enginetest::Step;

// Refs to its own tree and to the outside; the copy must point into itself for the first kind.
class Linker : public engine::Component {
    ENGINE_COMPONENT(Linker)
public:
    int value = 0;
    Ref<Object> self, child, outside;
    Ref<Linker> childLinker;
    std::vector<Ref<Object>> list;
    ENGINE_REFS(self, child, outside, childLinker, list)
    void OnCreated() override { ++created; }
    int created = 0;
};

struct Template {
    Object* root;
    Object* body;
    Object* eye;
    Object* outside;
};

Template MakeTemplate(Engine& engine) {
    Template t;
    t.outside = engine.CreateObject("outside");
    t.root = engine.CreateObject("piece");
    t.root->SetActive(false);
    t.body = engine.CreateObject("body", t.root);
    t.eye = engine.CreateObject("eye", t.body);
    t.eye->SetActive(false);
    t.root->SetLocalPosition({1, 2, 3});
    t.body->SetLocalScale({2, 2, 1});
    auto* top = t.root->AddComponent<Linker>();
    auto* low = t.body->AddComponent<Linker>();
    top->value = 7;
    top->self = t.root;
    top->child = t.body;
    top->outside = t.outside;
    top->childLinker = low;
    top->list = {t.eye, t.outside, t.root};
    low->self = t.body;
    low->child = t.eye;
    return t;
}

TEST(InstantiateTest, InternalRefsPointIntoTheCopy) {
    Engine engine;
    const Template t = MakeTemplate(engine);
    Object* copy = engine::Instantiate(t.root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, t.root);
    Object* body = copy->FindChild("body");
    Object* eye = copy->FindChild("body/eye");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(eye, nullptr);
    EXPECT_NE(body, t.body);

    auto* top = copy->GetComponent<Linker>();
    auto* low = body->GetComponent<Linker>();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(top->value, 7);
    EXPECT_EQ(top->self.get(), copy);
    EXPECT_EQ(top->child.get(), body);
    EXPECT_EQ(top->childLinker.get(), low);
    EXPECT_EQ(top->outside.get(), t.outside);
    EXPECT_EQ(top->list, (std::vector<Ref<Object>>{eye, t.outside, copy}));
    EXPECT_EQ(low->self.get(), body);
    EXPECT_EQ(low->child.get(), eye);

    // The template is untouched and never ran.
    auto* tmplTop = t.root->GetComponent<Linker>();
    EXPECT_EQ(tmplTop->self.get(), t.root);
    EXPECT_EQ(tmplTop->child.get(), t.body);
    EXPECT_EQ(tmplTop->created, 0);

    // The copy's root is active; inner objects keep their own flags and the transform is copied.
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_TRUE(body->activeInHierarchy());
    EXPECT_FALSE(eye->activeSelf());
    EXPECT_EQ(top->created, 1);
    EXPECT_EQ(low->created, 1);
    EXPECT_EQ(copy->localPosition(), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(body->localScale(), (engine::Vec3{2, 2, 1}));
    EXPECT_EQ(copy->parent(), nullptr);
}

// Lists only some of its references, as a component does after someone adds a field and forgets ENGINE_REFS.
class HalfListed : public engine::Component {
    ENGINE_COMPONENT(HalfListed)
public:
    Ref<Object> listed, forgotten;
    std::vector<Ref<Object>> forgottenList;
    std::array<Ref<Object>, 2> listedArray;
    engine::Callback onHit;  // listed
    ENGINE_REFS(listed, listedArray, onHit)
    void Hit() {}
};

TEST(InstantiateTest, AReferenceLeftOutOfTheListIsAFault) {
    struct Case {
        const char* name;
        bool forgetSingle;
        bool forgetInList;
        std::size_t faults;
    };
    const Case cases[] = {
        {"every reference listed or outside", false, false, 0},
        {"a forgotten single field", true, false, 1},
        {"a forgotten vector", false, true, 1},
        {"both", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        std::vector<std::string> faults;
        engine.SetFaultHook([&](const std::string& m) { faults.push_back(m); });
        Object* outside = engine.CreateObject("outside");
        Object* root = engine.CreateObject("piece");
        root->SetActive(false);
        Object* part = engine.CreateObject("part", root);
        auto* h = root->AddComponent<HalfListed>();
        h->listed = part;
        h->listedArray = {part, outside};
        h->onHit.Bind(h, &HalfListed::Hit);
        h->forgotten = c.forgetSingle ? part : outside;
        h->forgottenList = {outside, c.forgetInList ? root : outside};

        Object* copy = engine.Instantiate(root);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(faults.size(), c.faults);
        for (const std::string& m : faults) {
            EXPECT_NE(m.find("HalfListed"), std::string::npos) << m;
            EXPECT_NE(m.find("'piece'"), std::string::npos) << m;
        }
        auto* made = copy->GetComponent<HalfListed>();
        EXPECT_EQ(made->listed.get(), copy->FindChild("part"));
        EXPECT_EQ(made->listedArray[0].get(), copy->FindChild("part"));
        EXPECT_EQ(made->listedArray[1].get(), outside);
        EXPECT_EQ(made->onHit.target(), made);
    }
}

TEST(InstantiateTest, UnderAnInactiveParentWaitsForActivation) {
    Engine engine;
    const Template t = MakeTemplate(engine);
    Object* holder = engine.CreateObject("holder");
    holder->SetActive(false);
    Object* copy = engine.Instantiate(t.root, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->GetComponent<Linker>()->created, 0);
    holder->SetActive(true);
    EXPECT_EQ(copy->GetComponent<Linker>()->created, 1);
}

TEST(InstantiateTest, IntoTheTemplatesOwnTree) {
    Engine engine;
    const Template t = MakeTemplate(engine);
    const std::size_t live = engine.liveObjectCount();
    Object* copy = engine.Instantiate(t.root, t.body);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), t.body);
    EXPECT_EQ(engine.liveObjectCount(), live + 3);
    EXPECT_EQ(copy->FindChild("body/piece"), nullptr) << "the copy holds only what the template held before";
    EXPECT_EQ(copy->GetComponent<Linker>()->child.get(), copy->FindChild("body"));
    EXPECT_EQ(t.body->childCount(), 2);
}

TEST(InstantiateTest, ChangingTheTemplateChangesLaterCopies) {
    Engine engine;
    const Template t = MakeTemplate(engine);
    Object* before = engine.Instantiate(t.root);
    t.root->GetComponent<Linker>()->value = 9;
    t.body->SetName("torso");
    engine.CreateObject("tail", t.root);
    Object* after = engine.Instantiate(t.root);

    EXPECT_EQ(before->GetComponent<Linker>()->value, 7);
    EXPECT_NE(before->FindChild("body"), nullptr);
    EXPECT_EQ(before->FindChild("tail"), nullptr);
    EXPECT_EQ(after->GetComponent<Linker>()->value, 9);
    EXPECT_EQ(after->FindChild("body"), nullptr);
    ASSERT_NE(after->FindChild("torso"), nullptr);
    EXPECT_NE(after->FindChild("tail"), nullptr);
    EXPECT_EQ(after->GetComponent<Linker>()->child.get(), after->FindChild("torso"));
}

TEST(InstantiateTest, CopiesRunLikeAnyObject) {
    Log log;
    Engine engine;
    Object* tmpl = engine.CreateObject("tmpl");
    tmpl->SetActive(false);
    tmpl->AddComponent<Probe>("p", &log);
    Step(engine);
    EXPECT_TRUE(log.empty());
    Object* copy = engine.Instantiate(tmpl);
    EXPECT_EQ(Drain(log), (Log{"p:created", "p:enabled"}));
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"p:start", "p:update"}));
    engine.Destroy(copy);
    EXPECT_EQ(Drain(log), (Log{"p:disabled", "p:destroyed"}));
    Step(engine);
    EXPECT_TRUE(log.empty());
}

}  // namespace
