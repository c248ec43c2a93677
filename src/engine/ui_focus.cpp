#include "engine/ui_focus.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

// The canvas drawn last wins, as it does for touches: by sorting order, then creation order.
FocusScope* UiFocus::TopScope(const Engine& engine) const {
    FocusScope* top = nullptr;
    int topOrder = 0;
    for (const Component* c : engine.ComponentsOfKind(ComponentKind::Canvas)) {
        if (!c->isActiveAndEnabled()) continue;
        FocusScope* scope = c->object()->GetComponent<FocusScope>();
        if (!scope || !scope->isActiveAndEnabled()) continue;
        const int order = static_cast<const Canvas*>(c)->sortingOrder;
        if (!top || order >= topOrder) {
            top = scope;
            topOrder = order;
        }
    }
    return top;
}

Button* UiFocus::focused(const Engine& engine) const {
    auto* b = mFocused ? static_cast<Button*>(engine.Resolve(mFocused)) : nullptr;
    return b && b->IsInteractable() ? b : nullptr;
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
        mScope = scope ? scope->handle() : Handle{};
        mFocused = {};
        return nullptr;
    }
    auto at = std::find(mButtons.begin(), mButtons.end(), focused(engine));
    if (mScope != scope->handle() || at == mButtons.end()) {
        at = std::find(mButtons.begin(), mButtons.end(), scope->defaultFocus.get());
        if (at == mButtons.end()) at = mButtons.begin();
    }
    mScope = scope->handle();
    mFocused = (*at)->handle();
    return *at;
}

void UiFocus::Dispatch(Engine& engine) {
    Button* now = Settle(engine);
    if (!now) return;
    InputState& input = engine.mInput;
    const bool back = input.GetKeyDown(Key::Up) || input.GetKeyDown(Key::Left) ||
                      (input.GetKeyDown(Key::Tab) && input.GetKey(Key::Shift));
    const bool next = !back && (input.GetKeyDown(Key::Down) || input.GetKeyDown(Key::Right) || input.GetKeyDown(Key::Tab));
    if (back || next) {
        const auto n = static_cast<std::ptrdiff_t>(mButtons.size());
        std::ptrdiff_t i = std::find(mButtons.begin(), mButtons.end(), now) - mButtons.begin();
        i = back ? (i + n - 1) % n : (i + 1) % n;
        now = mButtons[static_cast<std::size_t>(i)];
        mFocused = now->handle();
    }
    // Keys the UI used are not the game's as well: a Space that pressed Continue must not
    // also turn the piece once the dialog has gone.
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab}) input.Consume(k);
    const bool press = input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space);
    input.Consume(Key::Return);
    input.Consume(Key::Space);
    if (press) now->Click();  // last: the handler may change anything
}

}  // namespace engine
