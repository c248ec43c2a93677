/*
 * Turns touches, hover and the wheel into button and list actions. Each finger holds a slot from
 * Began to Ended or Cancelled, recording the button and list under it; movement either leaves the
 * press alone or turns it into a drag, which rules out a click. Buttons and lists are kept as
 * handles and resolved on each use, since either may be destroyed between frames.
 */
#include "engine/ui_pointers.h"

#include <cmath>

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scroll_view.h"
#include "engine/ui_system.h"

namespace engine {
namespace {

// Starts at the object itself and climbs its parents, so a hit on a label inside a button finds
// the button. A null object, as from a raycast that hit nothing, gives null.
template <class T>
T* FirstUp(Object* obj) {
    for (Object* o = obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// The cast is unchecked: T must be the type the handle was taken from.
template <class T>
T* Live(Engine& engine, Handle h) {
    return h ? static_cast<T*>(engine.Resolve(h)) : nullptr;
}

}  // namespace

UiPointers::Pointer* UiPointers::Find(int fingerId) {
    for (Pointer& p : mPointers)
        if (p.used && p.fingerId == fingerId) return &p;
    return nullptr;
}

// May return a slot still in use by the same finger, which the caller has to unpress before
// reusing; null when every slot is taken by other fingers.
UiPointers::Pointer* UiPointers::Claim(int fingerId) {
    if (Pointer* p = Find(fingerId)) return p;
    for (Pointer& p : mPointers)
        if (!p.used) return &p;
    return nullptr;
}

void UiPointers::Unpress(Engine& engine, Pointer& p) {
    if (Button* b = Live<Button>(engine, p.button)) b->SetPressed(false);
    p.button = {};
}

// Turns a press into a drag of its list once it has wandered far enough; then the list follows.
void UiPointers::Track(Engine& engine, Pointer& p, Vec2 position) {
    ScrollView* list = Live<ScrollView>(engine, p.scroll);
    if (list && !p.dragging) {
        const Vec2 d = position - p.start;
        if (std::sqrt(d.x * d.x + d.y * d.y) > kUiDragThreshold) {
            p.dragging = true;
            Unpress(engine, p);
            p.last = p.start;  // the content sticks to the finger from where it went down
        }
    }
    if (list && p.dragging && position.y != p.last.y) {
        const Canvas* canvas = Canvas::Of(*list->object());
        // Touches are in screen pixels and ScrollBy takes canvas units: 30 pixels at 2 pixels per
        // unit scroll by 15.
        list->ScrollBy((position.y - p.last.y) / (canvas ? canvas->pixelsPerUnit() : 1));
    }
    p.last = position;
}

void UiPointers::Hover(Engine& engine) {
    const InputState& input = engine.input();
    Button* now = input.hasPointer() ? FirstUp<Button>(UiRaycast(engine, input.pointerPosition())) : nullptr;
    Button* before = Live<Button>(engine, mHovered);
    // Also covers no button before and none now, so SetHovered is called only on a change.
    if (now == before) return;
    if (before) before->SetHovered(false);
    mHovered = now ? now->handle() : Handle{};
    if (now) now->SetHovered(true);
}

void UiPointers::Dispatch(Engine& engine) {
    const InputState& input = engine.input();
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: {
                Pointer* p = Claim(t.fingerId);
                if (!p) break;  // more fingers than anyone needs
                if (p->used) Unpress(engine, *p);
                *p = Pointer{};
                p->used = true;
                p->fingerId = t.fingerId;
                p->start = p->last = t.position;
                Object* hit = UiRaycast(engine, t.position);
                if (Button* b = FirstUp<Button>(hit)) {
                    p->button = b->handle();
                    // The handle is kept even for a button that can't be pressed; only the pressed
                    // look depends on it.
                    if (b->IsInteractable()) b->SetPressed(true);
                }
                if (ScrollView* list = FirstUp<ScrollView>(hit)) p->scroll = list->handle();
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (Pointer* p = Find(t.fingerId)) Track(engine, *p, t.position);
                break;
            case TouchPhase::Ended: {
                Pointer* p = Find(t.fingerId);
                if (!p) break;
                // The last stretch counts too: a release beyond the threshold becomes a drag and
                // no longer clicks.
                Track(engine, *p, t.position);
                // Read before Unpress, which clears the handle. The click then needs the release
                // to land on this same button.
                Button* pressed = Live<Button>(engine, p->button);
                Unpress(engine, *p);
                const bool click = !p->dragging && pressed && FirstUp<Button>(UiRaycast(engine, t.position)) == pressed;
                // The slot is freed before the click, so a handler that changes the scene leaves
                // no finger half released.
                p->used = false;
                if (click) pressed->Click();  // last: the handler may change anything
                break;
            }
            case TouchPhase::Cancelled:
                if (Pointer* p = Find(t.fingerId)) {
                    Unpress(engine, *p);
                    p->used = false;
                }
                break;
        }
    }

    Hover(engine);

    if (input.wheel() != 0) {
        // The sign flips because a positive ScrollBy moves the content up: one positive wheel step
        // at sensitivity 60 moves it down 60 units, towards its top.
        if (ScrollView* list = FirstUp<ScrollView>(UiRaycast(engine, input.wheelPosition())))
            list->ScrollBy(-input.wheel() * list->scrollSensitivity);
    }
}

}  // namespace engine
