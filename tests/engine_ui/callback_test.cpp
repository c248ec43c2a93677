/*
 * Checks that a stored callback calls the right object after the tree holding it is copied, and
 * does nothing when it is empty or its target is gone. A button is bound to a component of its own
 * template; Instantiate must point the copy's button at the copy's component, while a target
 * outside the copied tree is shared. The first call comes from a tap, the later ones are made
 * directly.
 */
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/callback.h"
#include "ui_test_world.h"

namespace {

using engine::Object;

// A dialog script whose close button calls back into it.
class Dialog : public engine::Component {
    ENGINE_COMPONENT(Dialog)
public:
    void OnClose() { ++closed; }
    int closed = 0;
};

TEST(Callback, SurvivesInstantiateAndCallsTheCopysComponent) {
    uitest::World w;
    Object* canvas = w.MakeCanvas();
    Object* tmpl = w.engine.CreateObject("DialogTemplate", canvas);
    tmpl->SetActive(false);
    auto* rt = tmpl->AddComponent<engine::RectTransform>();
    rt->Stretch();
    auto* script = tmpl->AddComponent<Dialog>();
    Object* close = w.MakePicture("Close", tmpl, {100, 100, 200, 100});
    auto* button = close->AddComponent<engine::Button>();
    button->onClick.Bind(script, &Dialog::OnClose);

    Object* copy = w.engine.Instantiate(tmpl, canvas);
    auto* copyScript = copy->GetComponent<Dialog>();
    auto* copyButton = copy->FindChild("Close")->GetComponent<engine::Button>();
    EXPECT_EQ(copyButton->onClick.target(), copyScript);

    w.Tap(150, 150);
    EXPECT_EQ(copyScript->closed, 1);
    EXPECT_EQ(script->closed, 0);

    // Gone target: the call does nothing.
    w.engine.Destroy(copyScript);
    // The frame has to run first, as a destroyed component lives on until the end of it.
    w.Frame();
    EXPECT_TRUE(copyButton->onClick.targetGone());
    copyButton->onClick();

    // A copy of a callback bound outside the copied tree keeps its target.
    auto* outside = canvas->AddComponent<Dialog>();
    button->onClick.Bind(outside, &Dialog::OnClose);
    Object* second = w.engine.Instantiate(tmpl, canvas);
    second->FindChild("Close")->GetComponent<engine::Button>()->onClick();
    EXPECT_EQ(outside->closed, 1);
}

TEST(Callback, PlainFunctionsAndCopies) {
    int calls = 0;
    engine::Callback cb;
    EXPECT_FALSE(cb.isSet());
    cb();  // empty: nothing
    cb.Set([&calls] { ++calls; });
    engine::Callback copy = cb;
    copy();
    cb();
    // Both callbacks captured the counter by reference, so each call adds to the same variable.
    EXPECT_EQ(calls, 2);
    cb.Clear();
    cb();
    EXPECT_EQ(calls, 2);
}

}  // namespace
