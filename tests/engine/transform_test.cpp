// Transforms and the hierarchy: world values through parents, reparenting, euler angles, order, paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Quat;
using engine::Vec3;

// An absolute tolerance, enough for the rounding that sines, cosines and chained products leave in
// floats of this size.
constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 got, Vec3 want, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Two rotations are the same when they move the axes to the same places.
void ExpectSameRotation(Quat a, Quat b) {
    // Comparing the four components would be too strict, since q and -q are the same rotation.
    // Three axes are enough to fix it.
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) ExpectNear(a * axis, b * axis);
}

TEST(TransformTest, WorldPositionThroughParents) {
    struct Case {
        const char* name;
        Vec3 parentPos, parentEuler, parentScale, childLocal, world;
    };
    // Each row is a parent's placement, a child's local position and the world position expected.
    // In the fourth row (1,0,0) is scaled to (2,0,0), turned to (0,2,0) and moved to (10,2,0). In
    // the fifth (1,1,0) becomes (3,1,0) and then (-1,3,0).
    const Case cases[] = {
        {"moved", {10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {11, 2, 3}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"turned a quarter about z", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"moved, turned and scaled", {10, 0, 0}, {0, 0, 90}, {2, 2, 2}, {1, 0, 0}, {10, 2, 0}},
        // Scale applies before rotation: the child's x offset is stretched by the parent's x scale.
        {"uneven scale then turn", {0, 0, 0}, {0, 0, 90}, {3, 1, 1}, {1, 1, 0}, {-1, 3, 0}},
        {"turned about y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Engine engine;
        Object* parent = engine.CreateObject("parent");
        parent->SetLocalPosition(tc.parentPos);
        parent->SetLocalEulerAngles(tc.parentEuler);
        parent->SetLocalScale(tc.parentScale);
        Object* child = engine.CreateObject("child", parent);
        child->SetLocalPosition(tc.childLocal);
        ExpectNear(child->position(), tc.world);
        // The same row read backwards: the move is taken off first, then the turn, then the scale.
        // This needs scales without a zero, which holds for the whole table.
        ExpectNear(parent->InverseTransformPoint(tc.world), tc.childLocal);

        // Setting the world position back lands on the same local one.
        child->SetLocalPosition({});
        // The local position was zeroed just before, so the value checked below can only come from
        // SetPosition working back through the parent.
        child->SetPosition(tc.world);
        ExpectNear(child->localPosition(), tc.childLocal);
    }
}

TEST(TransformTest, ThreeLevelsCompose) {
    Engine engine;
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b", a);
    Object* c = engine.CreateObject("c", b);
    a->SetLocalPosition({1, 0, 0});
    a->SetLocalEulerAngles({0, 0, 90});
    b->SetLocalPosition({1, 0, 0});
    b->SetLocalScale({2, 2, 2});
    b->SetLocalEulerAngles({0, 0, 90});
    c->SetLocalPosition({1, 0, 0});
    // b sits at (1,1); c is two units along b's x, which points down the world's -x.
    ExpectNear(b->position(), {1, 1, 0});
    // The offset (1,0,0) is doubled by b's scale to (2,0,0), turned by 90 + 90 = 180 degrees to
    // (-2,0,0) and added to b's (1,1,0), which gives (-1,1,0).
    ExpectNear(c->position(), {-1, 1, 0});
    ExpectNear(c->eulerAngles(), {0, 0, 180});
    ExpectNear(c->lossyScale(), {2, 2, 2});
}

// World values are kept between changes; each kind of change up the chain must show at once in
// the grandchild, exactly as computed afresh from the local fields.
TEST(TransformTest, WorldValuesFollowEveryChangeUpTheChain) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; the
        // engine, the grandparent a and the parent b arrive as arguments.
        void (*change)(Engine&, Object* a, Object* b);
    };
    const Case cases[] = {
        {"grandparent moved", [](Engine&, Object* a, Object*) { a->SetLocalPosition({3, 1, 0}); }},
        {"grandparent translated", [](Engine&, Object* a, Object*) { a->Translate({0, -0.25f, 0}); }},
        {"grandparent turned", [](Engine&, Object* a, Object*) { a->SetLocalEulerAngles({0, 0, 30}); }},
        {"grandparent scaled", [](Engine&, Object* a, Object*) { a->SetLocalScale({0.5f, 3, 1}); }},
        {"parent placed in the world", [](Engine&, Object*, Object* b) { b->SetPosition({-4, 2, 1}); }},
        {"parent turned in the world", [](Engine&, Object*, Object* b) { b->SetRotation(Quat::Euler({0, 0, -60})); }},
        {"parent moved under another", [](Engine& e, Object*, Object* b) {
             Object* other = e.CreateObject("other");
             other->SetLocalPosition({7, 7, 0});
             other->SetLocalEulerAngles({0, 0, 45});
             // With false the local values of b stay as they are, so its world placement jumps to
             // the new chain and c has to jump with it.
             b->SetParent(other, false);
         }},
        {"parent taken to the root", [](Engine&, Object*, Object* b) { b->SetParent(nullptr, false); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Engine engine;
        Object* a = engine.CreateObject("a");
        Object* b = engine.CreateObject("b", a);
        Object* c = engine.CreateObject("c", b);
        a->SetLocalPosition({1, 2, 0});
        a->SetLocalEulerAngles({0, 0, 90});
        b->SetLocalPosition({1, 0, 0});
        b->SetLocalScale({2, 2, 2});
        c->SetLocalPosition({1, 1, 0});
        c->SetLocalEulerAngles({0, 0, 15});
        // Asked once, so that they are kept.
        (void)c->position();
        (void)c->rotation();
        (void)c->lossyScale();
        // Nothing touches c itself here. Whatever it kept from the questions above has to be
        // dropped because of a change to a, to b or to b's place in the tree.
        tc.change(engine, a, b);
        // This is b in each case. What lies above b differs: a, the new object "other", or nothing
        // once b is a root, and the loop below walks whichever chain is there now.
        const Object* p = c->parent();
        // Compared exactly, with no tolerance, so the kept position must be the very value the
        // parent's TransformPoint gives for the local one.
        EXPECT_EQ(c->position(), p->TransformPoint(c->localPosition()));
        Quat rot = c->localRotation();
        Vec3 scale = c->localScale();
        for (const Object* up = p; up; up = up->parent()) {
            // An outer rotation goes on the left, because it applies after the inner ones; the
            // other order would be wrong as soon as the axes differ.
            rot = up->localRotation() * rot;
            // The world scale is the plain product per axis, whatever the rotations between. For
            // "grandparent scaled" it is 0.5 * 2, 3 * 2 and 1 * 2, so (1,6,2).
            scale = {up->localScale().x * scale.x, up->localScale().y * scale.y, up->localScale().z * scale.z};
        }
        ExpectSameRotation(c->rotation(), rot);
        ExpectNear(c->lossyScale(), scale);
    }
}

TEST(TransformTest, CopyMadeUnderAParentSitsWhereItsParentIs) {
    Engine engine;
    Object* tmpl = engine.CreateObject("tmpl");
    Object* inner = engine.CreateObject("inner", tmpl);
    inner->SetLocalPosition({1, 0, 0});
    // Asking here means the template's child already has a world position worked out before the
    // copy is made. A copy that carried it along would report (1,0,0) instead of (1,5,0) under the
    // holder.
    ExpectNear(inner->position(), {1, 0, 0});
    Object* holder = engine.CreateObject("holder");
    holder->SetLocalPosition({0, 5, 0});
    Object* copy = engine.Instantiate(tmpl, holder);
    ExpectNear(copy->GetChild(0)->position(), {1, 5, 0});
    // The copy is a real part of the holder's tree: moving the holder afterwards moves the copied
    // grandchild as well, from x = 1 to x = 3.
    holder->Translate({2, 0, 0});
    ExpectNear(copy->GetChild(0)->position(), {3, 5, 0});
}

TEST(TransformTest, SetParentKeepsTheWorldPlacementUnlessAskedNotTo) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "world stays" : "local stays");
        Engine engine;
        Object* holder = engine.CreateObject("holder");
        holder->SetLocalPosition({5, -2, 0});
        holder->SetLocalEulerAngles({0, 0, 30});
        // The scale is equal in x and y and the turns are all about z, so the old world scale can
        // be kept exactly by a local one: 4 / 2 and 2 / 2 give (2,1,1). An uneven scale here would
        // shear the turned object, which no local scale can undo.
        holder->SetLocalScale({2, 2, 1});
        Object* obj = engine.CreateObject("obj");
        obj->SetLocalPosition({3, 4, 0});
        obj->SetLocalEulerAngles({0, 0, 45});
        obj->SetLocalScale({4, 2, 1});
        const Vec3 worldBefore = obj->position();
        const Quat rotBefore = obj->rotation();

        obj->SetParent(holder, keep);
        EXPECT_EQ(obj->parent(), holder);
        ASSERT_EQ(holder->childCount(), 1);
        // Only the holder is left among the roots; an object with a parent must not be listed
        // there too.
        EXPECT_EQ(engine.roots().size(), 1u);
        if (keep) {
            ExpectNear(obj->position(), worldBefore);
            ExpectSameRotation(obj->rotation(), rotBefore);
            ExpectNear(obj->lossyScale(), {4, 2, 1});
        } else {
            ExpectNear(obj->localPosition(), {3, 4, 0});
            ExpectNear(obj->localScale(), {4, 2, 1});
            // The unchanged local (3,4,0) now goes through the holder: scaled to (6,8,0), turned
            // by 30 degrees and moved by (5,-2,0), it lands near (6.2, 7.9, 0).
            ExpectNear(obj->position(), holder->TransformPoint({3, 4, 0}));
        }

        // And back to the root.
        obj->SetParent(nullptr, true);
        EXPECT_EQ(holder->childCount(), 0);
        // An object that returns to the root goes to the end of the list, not back to an earlier
        // place.
        EXPECT_EQ(engine.roots().back(), obj);
        if (keep) ExpectNear(obj->position(), worldBefore);
    }
}

TEST(TransformTest, SetParentFollowsTheNewParentsActivity) {
    Engine engine;
    Object* off = engine.CreateObject("off");
    off->SetActive(false);
    Object* obj = engine.CreateObject("obj");
    // The object is never switched off itself. Its activity in the hierarchy follows from the
    // parents above it, so it drops on entering an inactive parent and returns on leaving.
    obj->SetParent(off);
    EXPECT_FALSE(obj->activeInHierarchy());
    obj->SetParent(nullptr);
    EXPECT_TRUE(obj->activeInHierarchy());
}

TEST(TransformTest, EulerRoundTrip) {
    // Every x here stays clear of the range 90 to 270, because a rotation has two sets of angles:
    // (100,0,0) turns exactly like (80,180,180). ToEuler can return only one of them, so a case
    // from the other set would fail the number check although the rotation is right.
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 90}, {0, 0, 270}, {45, 0, 0}, {300, 200, 10}, {0, 135, 0}, {80, 350, 170}, {359, 1, 181}};
    for (Vec3 e : cases) {
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        const Quat q = Quat::Euler(e);
        const Vec3 back = q.ToEuler();
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            // The upper bound is strict for a reason: adding 360 to a tiny negative angle rounds
            // to 360.0f in float, which has to come out as 0 instead.
            EXPECT_LT(v, 360.0f);
        }
        // The tolerance is wider because these are degrees that went through a quaternion and
        // back. The comparison does not wrap, so 359.99 does not count as near 0.
        ExpectNear(back, e, 1e-2f);
        ExpectSameRotation(Quat::Euler(back), q);
    }
    // Looking straight up or down the angles are not unique; the rotation still is.
    for (Vec3 e : {Vec3{90, 30, 0}, Vec3{270, 10, 40}, Vec3{90, 0, 25}}) {
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        // At x = 90 the y and z turns share one axis and only y minus z matters: (90,30,0) and
        // (90,40,10) are the same rotation. That is why rotations are compared here and not
        // angles.
        ExpectSameRotation(Quat::Euler(Quat::Euler(e).ToEuler()), Quat::Euler(e));
    }
}

TEST(TransformTest, EulerAppliesZThenXThenY) {
    // x by 90 takes y to z; y by 90 then takes z to x. The other order would leave y on z.
    ExpectNear(Quat::Euler({90, 90, 0}) * Vec3{0, 1, 0}, {1, 0, 0});
    // z by 90 takes x to y; x by 90 then takes y to z.
    ExpectNear(Quat::Euler({90, 0, 90}) * Vec3{1, 0, 0}, {0, 0, 1});
}

TEST(TransformTest, SiblingIndex) {
    Engine engine;
    Object* parent = engine.CreateObject("parent");
    Object* a = engine.CreateObject("a", parent);
    Object* b = engine.CreateObject("b", parent);
    Object* c = engine.CreateObject("c", parent);
    // Returns a copy of the child list as it is at the moment of the call, so each check sees the
    // order after the latest move.
    auto order = [&] { return parent->children(); };
    EXPECT_EQ(c->siblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(order(), (std::vector<Object*>{c, a, b}));
    EXPECT_EQ(a->siblingIndex(), 1);
    c->SetAsLastSibling();
    EXPECT_EQ(order(), (std::vector<Object*>{a, b, c}));
    b->SetSiblingIndex(0);
    EXPECT_EQ(order(), (std::vector<Object*>{b, a, c}));
    // An index outside the list is held to its ends: 99 puts b last and -5 puts it first, while
    // the others keep their order among themselves.
    b->SetSiblingIndex(99);
    EXPECT_EQ(order(), (std::vector<Object*>{a, c, b}));
    b->SetSiblingIndex(-5);
    EXPECT_EQ(order(), (std::vector<Object*>{b, a, c}));
    EXPECT_EQ(parent->GetChild(2), c);
    // Reading, unlike moving, does not hold the index to the range: past either end there is no
    // child and the result is null.
    EXPECT_EQ(parent->GetChild(3), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);

    // Roots have an order too.
    Object* other = engine.CreateObject("other");
    // The parent was created first and so stood at 0; moving the newer root in front pushes it to
    // 1.
    other->SetAsFirstSibling();
    EXPECT_EQ(other->siblingIndex(), 0);
    EXPECT_EQ(parent->siblingIndex(), 1);
}

TEST(TransformTest, FindChildByPath) {
    Engine engine;
    Object* root = engine.CreateObject("root");
    Object* panel = engine.CreateObject("panel", root);
    Object* button = engine.CreateObject("button", panel);
    Object* label = engine.CreateObject("label", button);
    engine.CreateObject("panel", root);  // same name later: the first one wins
    struct Case {
        const char* path;
        Object* found;
    };
    // Each part of a path names a direct child of the object found so far. An empty part, as in
    // "panel//button", is not skipped and matches nothing. Only the first "panel" has a button, so
    // the longer paths also show which of the two was taken.
    const Case cases[] = {
        {"panel", panel},
        {"panel/button", button},
        {"panel/button/label", label},
        {"button", nullptr},  // not a direct child
        {"panel/label", nullptr},
        {"panel/button/label/more", nullptr},
        {"panel//button", nullptr},
        {"nope", nullptr},
    };
    for (const Case& tc : cases) EXPECT_EQ(root->FindChild(tc.path), tc.found) << tc.path;
    // Being a child counts through any depth: label is three levels below root.
    EXPECT_TRUE(label->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(label));
}

}  // namespace
