#include "engine/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scroll_view.h"

namespace engine {

// The canvas drawn last wins, as it does for touches: by sorting order, then creation order.
FocusScope* UiFocus::TopScope(const Engine& engine) const {
    FocusScope* top = nullptr;
    int topOrder = 0;
    for (const Component* c : engine.ComponentsOfKind(ComponentKind::Canvas)) {
        if (!c->isActiveAndEnabled()) continue;
        FocusScope* scope = c->object()->GetUiPart<FocusScope>();
        if (!scope || !scope->isActiveAndEnabled()) continue;
        const int order = static_cast<const Canvas*>(c)->sortingOrder;
        if (!top || order >= topOrder) {
            top = scope;
            topOrder = order;
        }
    }
    return top;
}

namespace {

Vec2 CentreOf(const Button& b) {
    const RectTransform* rt = b.object()->GetComponent<RectTransform>();
    if (!rt) return {};
    const Rect r = rt->ScreenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The button an arrow leads to: the nearest one on that side, those out of line counting as
// farther; none when nothing lies that way (a row of two has nothing below it).
Button* Neighbour(const std::vector<Button*>& buttons, Button* from, Vec2 direction) {
    const Vec2 at = CentreOf(*from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : buttons) {
        if (b == from) continue;
        const Vec2 d = CentreOf(*b) - at;
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        if (along <= 1) continue;
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

Button* UiFocus::focused(const Engine& engine) const {
    auto* b = mFocused ? static_cast<Button*>(engine.Resolve(mFocused)) : nullptr;
    return b && b->IsInteractable() ? b : nullptr;
}

Button* UiFocus::outlined(const Engine& engine) const {
    return outlineAfterKeysOnly && !mKeysInUse ? nullptr : focused(engine);
}

// Which scope is on top and which of its buttons has the focus. A scope that has just come to
// the top starts on its default; a focus that went away (its button hidden or disabled) goes
// back there too. Null when no button can take the focus.
Button* UiFocus::Settle(Engine& engine) {
    FocusScope* scope = TopScope(engine);
    mButtons.clear();
    if (scope) {
        scope->object()->GetComponentsInChildren(mButtons);
        std::erase_if(mButtons, [](const Button* b) { return !b->IsInteractable(); });
    }
    if (mButtons.empty()) {
        if (scope && mScope != scope->handle()) mScopeSince = engine.time().unscaledTime;
        mScope = scope ? scope->handle() : Handle{};
        mFocused = {};
        return nullptr;
    }
    auto at = std::find(mButtons.begin(), mButtons.end(), focused(engine));
    if (mScope != scope->handle()) mScopeSince = engine.time().unscaledTime;
    if (mScope != scope->handle() || at == mButtons.end()) {
        at = std::find(mButtons.begin(), mButtons.end(), scope->defaultFocus.get());
        if (at == mButtons.end()) at = mButtons.begin();
    }
    mScope = scope->handle();
    mFocused = (*at)->handle();
    return *at;
}

void UiFocus::Dispatch(Engine& engine) {
    InputState& input = engine.mInput;
    if (outlineAfterKeysOnly) {
        for (int i = 0; i < input.touchCount(); ++i)
            if (input.GetTouch(i).phase == TouchPhase::Began) mKeysInUse = false;
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::Return, Key::Space})
            if (input.GetKeyDown(k)) mKeysInUse = true;
    }
    Button* now = Settle(engine);
    if (!now) return;
    if (engine.time().unscaledTime - mScopeSince < guardSeconds) {
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::Return, Key::Space}) input.Consume(k);
        return;
    }
    // Tab goes round in hierarchy order; the arrows go by where the buttons are on the screen.
    const bool tab = input.GetKeyDown(Key::Tab);
    if (tab) {
        const auto n = static_cast<std::ptrdiff_t>(mButtons.size());
        std::ptrdiff_t i = std::find(mButtons.begin(), mButtons.end(), now) - mButtons.begin();
        i = input.GetKey(Key::Shift) ? (i + n - 1) % n : (i + 1) % n;
        now = mButtons[static_cast<std::size_t>(i)];
    } else {
        const std::pair<Key, Vec2> arrows[] = {{Key::Up, {0, 1}}, {Key::Down, {0, -1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
        for (const auto& [key, direction] : arrows) {
            if (!input.GetKeyDown(key)) continue;
            // A button that steps a value keeps the focus on Left and Right.
            if ((key == Key::Left && now->onLeft.isSet()) || (key == Key::Right && now->onRight.isSet())) continue;
            if (Button* b = Neighbour(mButtons, now, direction)) now = b;
        }
    }
    const bool moved = mFocused != now->handle();
    mFocused = now->handle();
    // A focus moved into a list brings its row into view (not under the banner, not clipped).
    if (moved)
        for (Object* o = now->object()->parent(); o; o = o->parent())
            if (auto* scroll = o->GetComponent<ScrollView>()) {
                scroll->ScrollIntoView(*now->object());
                break;
            }
    const Callback* step = nullptr;
    if (input.GetKeyDown(Key::Left) && now->onLeft.isSet()) step = &now->onLeft;
    if (input.GetKeyDown(Key::Right) && now->onRight.isSet()) step = &now->onRight;
    // Keys the UI used are not the game's as well: a Space that pressed Continue must not
    // also turn the piece once the dialog has gone.
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab}) input.Consume(k);
    const bool press = input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space);
    input.Consume(Key::Return);
    input.Consume(Key::Space);
    // Last: the handler may change anything.
    if (press)
        now->Click();
    else if (step)
        (*step)();
}

}  // namespace engine
