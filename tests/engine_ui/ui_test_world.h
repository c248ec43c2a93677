#pragma once
// A headless engine on a 1080 x 1920 screen, driven frame by frame with raw input events.
#include <vector>

#include "engine/canvas.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "platform/display.h"

namespace uitest {

inline constexpr float kStep = 1.0f / 60.0f;

class World {
public:
    World() { engine.SetScreen(platform::ScreenMetrics{}); }

    void Frame() {
        engine.Frame(mEvents, kStep);
        mEvents.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    void Down(float x, float y, int id = 0) { Touch(platform::InputEventType::TouchDown, x, y, id); }
    void Move(float x, float y, int id = 0) { Touch(platform::InputEventType::TouchMove, x, y, id); }
    void Up(float x, float y, int id = 0) { Touch(platform::InputEventType::TouchUp, x, y, id); }
    // The mouse over the window with no button needed, and leaving it (desktop hover).
    void Pointer(float x, float y) { Touch(platform::InputEventType::PointerMove, x, y, 0); }
    void PointerLeave() { Touch(platform::InputEventType::PointerLeave, 0, 0, 0); }
    void Wheel(float steps, float x, float y) {
        platform::InputEvent e;
        e.type = platform::InputEventType::Wheel;
        e.wheel = steps;
        e.x = x;
        e.y = y;
        mEvents.push_back(e);
    }
    // Press on one frame, release on the next, as a player's tap.
    void Tap(float x, float y) {
        Down(x, y);
        Frame();
        Up(x, y);
        Frame();
    }

    engine::Object* MakeCanvas(float scaleFactor = 1, int sortingOrder = 0) {
        engine::Object* obj = engine.CreateObject("Canvas");
        auto* canvas = obj->AddComponent<engine::Canvas>();
        canvas->scaleFactor = scaleFactor;
        canvas->sortingOrder = sortingOrder;
        return obj;
    }

    // A rect placed by its lower-left corner inside its parent's lower-left corner.
    engine::Object* MakeBox(const char* name, engine::Object* parent, engine::Rect r) {
        engine::Object* obj = engine.CreateObject(name, parent);
        auto* rt = obj->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return obj;
    }

    engine::Object* MakePicture(const char* name, engine::Object* parent, engine::Rect r, engine::Color c = {}) {
        engine::Object* obj = MakeBox(name, parent, r);
        obj->AddComponent<engine::Image>()->color = c;
        return obj;
    }

    std::vector<const engine::DrawCommand*> DrawsOf(const engine::Object* obj) const {
        std::vector<const engine::DrawCommand*> out;
        for (const auto& c : engine.drawList().commands)
            if (c.objectId == obj->handle().index) out.push_back(&c);
        return out;
    }
    // Position in the draw list, -1 when not drawn.
    int DrawIndexOf(const engine::Object* obj) const {
        const auto& cmds = engine.drawList().commands;
        for (std::size_t i = 0; i < cmds.size(); ++i)
            if (cmds[i].objectId == obj->handle().index) return static_cast<int>(i);
        return -1;
    }

    engine::Engine engine;

private:
    void Touch(platform::InputEventType type, float x, float y, int id) { mEvents.push_back(platform::TouchEvent(type, id, x, y)); }
    std::vector<platform::InputEvent> mEvents;
};

}  // namespace uitest
