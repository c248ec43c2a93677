// The world and UI steps of the frame: building the draw list and dispatching pointers.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/scroll_view.h"
#include "engine/sprite_renderer.h"
#include "engine/systems.h"
#include "engine/text_label.h"
#include "engine/ui_system.h"

namespace engine {
namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.14159265f;

// The part two rectangles share; false when they share nothing.
bool Overlap(const Rect& a, const Rect& b, Rect& out) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

Rect Scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

float AngleOf(Quat q) {
    if (q == Quat{}) return 0;
    const Vec3 x = q * Vec3{1, 0, 0};
    return std::atan2(x.y, x.x) * kDegreesPerRadian;
}

// --- world ------------------------------------------------------------------

struct WorldItem {
    int sortingOrder;
    std::uint64_t serial;
    const Component* component;
    bool particles;
};

void BuildWorld(Engine& engine, DrawList& out) {
    const Camera* camera = Camera::MainOf(engine);
    if (!camera) return;
    out.clearColor = camera->backgroundColor;
    const float ppu = camera->pixelsPerUnit();
    if (ppu <= 0) return;
    const float cameraAngle = WorldAngleZ(*camera->object());

    static std::vector<WorldItem> items;  // kept between frames: no allocation once warm
    static std::vector<WorldItem> lastItems;
    static std::vector<std::uint32_t> order;
    items.clear();
    for (Component* c : engine.ComponentsOfKind(ComponentKind::SpriteRenderer)) {
        const auto* r = static_cast<const SpriteRenderer*>(c);
        if (r->sprite && r->color.a > 0 && r->isActiveAndEnabled())
            items.push_back({r->sortingOrder, r->renderSerial(), r, false});
    }
    for (const ParticleEffect* p : ParticleEffect::All()) {
        if (p->object() && &p->object()->engine() == &engine && p->particleCount() > 0 && p->isActiveAndEnabled())
            items.push_back({p->sortingOrder, p->renderSerial(), p, true});
    }
    // The same drawables as last frame keep last frame's order; only a change sorts again.
    const bool same = items.size() == lastItems.size() &&
                      std::equal(items.begin(), items.end(), lastItems.begin(), [](const WorldItem& a, const WorldItem& b) {
                          return a.component == b.component && a.serial == b.serial && a.sortingOrder == b.sortingOrder &&
                                 a.particles == b.particles;
                      });
    if (!same) {
        order.resize(items.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [](std::uint32_t ia, std::uint32_t ib) {
            const WorldItem& a = items[ia];
            const WorldItem& b = items[ib];
            return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.serial < b.serial;
        });
        lastItems = items;
    }

    // The camera's transform, once for the frame.
    const Vec3 camPos = camera->object()->position();
    const Quat camInv = camera->object()->rotation().Inverse();
    const float halfW = static_cast<float>(engine.screen().width) * 0.5f;
    const float halfH = static_cast<float>(engine.screen().height) * 0.5f;
    auto toScreen = [&](Vec3 world) {
        const Vec3 local = camInv * (world - camPos);
        return Vec2{halfW + local.x * ppu, halfH + local.y * ppu};
    };

    for (std::uint32_t index : order) {
        const WorldItem& item = items[index];
        const Object& obj = *item.component->object();
        if (!item.particles) {
            const auto* r = static_cast<const SpriteRenderer*>(item.component);
            const Vec2 size = r->WorldSize() * ppu;
            const Vec2 centre = toScreen(obj.position());
            DrawCommand cmd;
            cmd.kind = DrawKind::Sprite;
            cmd.rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
            cmd.color = r->color;
            cmd.rotation = r->WorldAngle() - cameraAngle;
            cmd.texture = &r->sprite->texture;
            cmd.objectId = obj.handle().index;
            out.commands.push_back(cmd);
            continue;
        }
        const auto* p = static_cast<const ParticleEffect*>(item.component);
        float w = p->startSize * ppu, h = w;
        if (p->sprite && p->sprite->width > 0) h = w * static_cast<float>(p->sprite->height) / static_cast<float>(p->sprite->width);
        for (int i = 0; i < p->particleCount(); ++i) {
            const ParticleEffect::Particle& part = p->particle(i);
            const Color color = p->ColorOf(part);
            if (color.a <= 0) continue;
            const Vec2 centre = toScreen(part.position);
            DrawCommand cmd;
            cmd.kind = p->sprite ? DrawKind::Sprite : DrawKind::Rect;
            cmd.rect = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
            cmd.color = color;
            cmd.texture = p->sprite ? &p->sprite->texture : nullptr;
            cmd.objectId = obj.handle().index;
            out.commands.push_back(cmd);
        }
    }
}

// --- canvases ---------------------------------------------------------------

// Live canvases in drawing order: by sorting order, then creation order.
const std::vector<Canvas*>& SortedCanvases(const Engine& engine) {
    static std::vector<std::pair<int, std::size_t>> keys;
    static std::vector<Canvas*> sorted;
    const auto& all = engine.ComponentsOfKind(ComponentKind::Canvas);
    keys.clear();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->isActiveAndEnabled()) keys.emplace_back(static_cast<const Canvas*>(all[i])->sortingOrder, i);
    std::sort(keys.begin(), keys.end());
    sorted.clear();
    for (const auto& k : keys) sorted.push_back(static_cast<Canvas*>(all[k.second]));
    return sorted;
}

// What a subtree inherits from above.
struct Inherited {
    float alpha = 1;
    bool blocksRaycasts = true;
    float angle = 0;
    Rect clip;  // canvas units; width 0: none
};

struct Parts {
    const RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    const CanvasGroup* group = nullptr;
    const ScrollView* scroll = nullptr;
    const Canvas* canvas = nullptr;
};

Parts PartsOf(const Object& obj) {
    Parts p;
    for (const auto& owned : obj.components()) {
        const Component* c = owned.get();
        if (auto* rt = dynamic_cast<const RectTransform*>(c)) {
            if (!p.rect) p.rect = rt;  // layout holds even when disabled
        } else if (!c->isActiveAndEnabled()) {
            continue;
        } else if (auto* img = dynamic_cast<const Image*>(c)) {
            if (!p.image) p.image = img;
        } else if (auto* label = dynamic_cast<const TextLabel*>(c)) {
            if (!p.label) p.label = label;
        } else if (auto* group = dynamic_cast<const CanvasGroup*>(c)) {
            if (!p.group) p.group = group;
        } else if (auto* scroll = dynamic_cast<const ScrollView*>(c)) {
            if (!p.scroll) p.scroll = scroll;
        } else if (auto* canvas = dynamic_cast<const Canvas*>(c)) {
            if (!p.canvas) p.canvas = canvas;
        }
    }
    return p;
}

// Depth first in child order, the order things are drawn in. A canvas nested in
// another one is left to its own pass.
template <class Visitor>
void Walk(const Object& obj, const UiSpace& parentSpace, Inherited in, Visitor& visit, bool isRoot) {
    if (!obj.activeInHierarchy()) return;
    const Parts parts = PartsOf(obj);
    if (!isRoot && parts.canvas) return;
    const UiSpace space = isRoot ? parentSpace : RectTransform::Place(parentSpace, obj, parts.rect);
    if (parts.group) {
        in.alpha *= parts.group->alpha;
        in.blocksRaycasts = in.blocksRaycasts && parts.group->blocksRaycasts;
    }
    if (!visit.Wants(in)) return;
    if (!isRoot) in.angle += AngleOf(obj.localRotation());
    visit.Visit(obj, space, in, parts);
    if (parts.scroll) {
        const Rect view = space.CanvasRect();
        if (in.clip.width > 0) {
            if (!Overlap(in.clip, view, in.clip)) return;  // scrolled entirely out of sight
        } else {
            if (view.width <= 0 || view.height <= 0) return;
            in.clip = view;
        }
    }
    for (const Object* child : obj.children()) Walk(*child, space, in, visit, false);
}

struct DrawVisitor {
    DrawList& out;
    float scale;  // pixels per canvas unit

    bool Wants(const Inherited& in) const { return in.alpha > 0; }

    void Visit(const Object& obj, const UiSpace& space, const Inherited& in, const Parts& parts) {
        if (!parts.image && !parts.label) return;
        const Rect r = space.CanvasRect();
        Rect shown;
        if (in.clip.width > 0 && !Overlap(in.clip, r, shown)) return;  // scrolled out of the viewport
        DrawCommand cmd;
        cmd.ui = true;
        cmd.rect = Scaled(r, scale);
        if (in.clip.width > 0) cmd.clip = Scaled(in.clip, scale);
        cmd.rotation = in.angle;
        cmd.objectId = obj.handle().index;
        if (parts.image) {
            Color c = parts.image->DrawColor();
            c.a *= in.alpha;
            if (c.a > 0) {
                DrawCommand img = cmd;
                img.kind = parts.image->sprite ? DrawKind::Sprite : DrawKind::Rect;
                img.color = c;
                img.texture = parts.image->sprite ? &parts.image->sprite->texture : nullptr;
                out.commands.push_back(img);
            }
        }
        if (parts.label && !parts.label->text.empty()) {
            Color c = parts.label->color;
            c.a *= in.alpha;
            const long px = std::lround(parts.label->fontSize * scale * std::fabs(space.scale.y));
            if (c.a > 0 && px > 0) {
                DrawCommand text = cmd;
                text.kind = DrawKind::Text;
                text.color = c;
                text.text = &parts.label->text;
                text.fontSize = static_cast<int>(px);
                text.align = parts.label->alignment;
                out.commands.push_back(text);
            }
        }
    }
};

struct RaycastVisitor {
    Vec2 point;  // canvas units
    const Object* hit = nullptr;

    bool Wants(const Inherited& in) const { return in.blocksRaycasts; }

    void Visit(const Object& obj, const UiSpace& space, const Inherited& in, const Parts& parts) {
        const bool target = (parts.image && parts.image->raycastTarget) || (parts.label && parts.label->raycastTarget);
        if (!target) return;
        if (in.clip.width > 0 && !in.clip.Contains(point)) return;
        if (space.CanvasRect().Contains(point)) hit = &obj;  // later ones are drawn over earlier ones
    }
};

// --- pointers ---------------------------------------------------------------

template <class T>
T* FirstUp(Object* obj) {
    for (Object* o = obj; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

struct Pointer {
    bool used = false;
    int fingerId = 0;
    Vec2 start;
    Vec2 last;
    Handle button;
    Handle scroll;
    bool dragging = false;
};

struct PointerTable {
    const Engine* engine = nullptr;
    std::uint64_t frame = 0;
    std::array<Pointer, 10> pointers{};

    Pointer* Find(int fingerId) {
        for (Pointer& p : pointers)
            if (p.used && p.fingerId == fingerId) return &p;
        return nullptr;
    }
    Pointer* Claim(int fingerId) {
        if (Pointer* p = Find(fingerId)) return p;
        for (Pointer& p : pointers)
            if (!p.used) return &p;
        return nullptr;
    }
};

PointerTable& Pointers() {
    static PointerTable table;
    return table;
}

template <class T>
T* Live(Engine& engine, Handle h) {
    return h ? static_cast<T*>(engine.Resolve(h)) : nullptr;
}

void Unpress(Engine& engine, Pointer& p) {
    if (Button* b = Live<Button>(engine, p.button)) b->SetPressed(false);
    p.button = {};
}

// Turns a press into a drag of its list once it has wandered far enough; then the list follows.
void Track(Engine& engine, Pointer& p, Vec2 position) {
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
        list->ScrollBy((position.y - p.last.y) / (canvas ? canvas->pixelsPerUnit() : 1));
    }
    p.last = position;
}

}  // namespace

Object* UiRaycast(Engine& engine, Vec2 screenPoint) {
    const Object* hit = nullptr;
    for (const Canvas* canvas : SortedCanvases(engine)) {
        const float s = canvas->pixelsPerUnit();
        RaycastVisitor visit{{screenPoint.x / s, screenPoint.y / s}};
        Walk(*canvas->object(), RectTransform::CanvasSpace(*canvas), Inherited{}, visit, true);
        if (visit.hit) hit = visit.hit;
    }
    return const_cast<Object*>(hit);
}

void BuildDrawList(Engine& engine, DrawList& out) {
    out.Clear();
    BuildWorld(engine, out);
    for (const Canvas* canvas : SortedCanvases(engine)) {
        DrawVisitor visit{out, canvas->pixelsPerUnit()};
        Walk(*canvas->object(), RectTransform::CanvasSpace(*canvas), Inherited{}, visit, true);
    }
}

void DispatchUiPointer(Engine& engine) {
    PointerTable& table = Pointers();
    // A new engine (or a new run of one) inherits no half-finished presses.
    if (table.engine != &engine || engine.time().frameCount < table.frame) table = PointerTable{};
    table.engine = &engine;
    table.frame = engine.time().frameCount;

    const InputState& input = engine.input();
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: {
                Pointer* p = table.Claim(t.fingerId);
                if (!p) break;  // more fingers than anyone needs
                if (p->used) Unpress(engine, *p);
                *p = Pointer{};
                p->used = true;
                p->fingerId = t.fingerId;
                p->start = p->last = t.position;
                Object* hit = UiRaycast(engine, t.position);
                if (Button* b = FirstUp<Button>(hit)) {
                    p->button = b->handle();
                    if (b->IsInteractable()) b->SetPressed(true);
                }
                if (ScrollView* list = FirstUp<ScrollView>(hit)) p->scroll = list->handle();
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (Pointer* p = table.Find(t.fingerId)) Track(engine, *p, t.position);
                break;
            case TouchPhase::Ended: {
                Pointer* p = table.Find(t.fingerId);
                if (!p) break;
                Track(engine, *p, t.position);
                Button* pressed = Live<Button>(engine, p->button);
                Unpress(engine, *p);
                const bool click = !p->dragging && pressed && FirstUp<Button>(UiRaycast(engine, t.position)) == pressed;
                p->used = false;
                if (click) pressed->Click();  // last: the handler may change anything
                break;
            }
            case TouchPhase::Cancelled:
                if (Pointer* p = table.Find(t.fingerId)) {
                    Unpress(engine, *p);
                    p->used = false;
                }
                break;
        }
    }

    if (input.wheel() != 0) {
        if (ScrollView* list = FirstUp<ScrollView>(UiRaycast(engine, input.wheelPosition())))
            list->ScrollBy(-input.wheel() * list->scrollSensitivity);
    }
}

}  // namespace engine
