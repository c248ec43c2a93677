/*
 * Turns sprite renderers and particle effects into draw commands as the main camera sees them. The
 * item list lives on between frames: Build refills it through Collect and Sort when a component
 * version has moved, and otherwise walks it in the last order, checking that order as it goes. On
 * the first item out of place it throws away what it appended, sorts and walks again. Sprite sizes
 * are cached in the items, so they are lost with each Collect.
 */
#include "engine/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particle_effect.h"
#include "engine/sprite_renderer.h"

namespace engine {
namespace {

// The flag must match the component's real type, as the casts are unchecked. The order is read
// afresh each time, which is how Build notices a change.
int SortingOrderOf(const Component* c, bool particles) {
    return particles ? static_cast<const ParticleEffect*>(c)->sortingOrder : static_cast<const SpriteRenderer*>(c)->sortingOrder;
}

}  // namespace

void WorldRenderer::Collect(const Engine& engine) {
    mItems.clear();
    for (const Component* c : engine.ComponentsOfKind(ComponentKind::SpriteRenderer))
        mItems.push_back({c, static_cast<const SpriteRenderer*>(c)->renderSerial(), false});
    for (const Component* c : engine.ComponentsOfKind(ComponentKind::ParticleEffect))
        mItems.push_back({c, static_cast<const ParticleEffect*>(c)->renderSerial(), true});
    // The list holds raw pointers; these versions tell the next Build whether it may still use
    // them.
    mSpriteVersion = engine.kindVersion(ComponentKind::SpriteRenderer);
    mParticleVersion = engine.kindVersion(ComponentKind::ParticleEffect);
}

void WorldRenderer::Sort() {
    // Serials are unique, so the order is total and the same on every run.
    std::sort(mItems.begin(), mItems.end(), [](const Item& a, const Item& b) {
        const int oa = SortingOrderOf(a.component, a.particles), ob = SortingOrderOf(b.component, b.particles);
        return oa != ob ? oa < ob : a.serial < b.serial;
    });
}

void WorldRenderer::Build(const Engine& engine, DrawList& out) {
    const Camera* camera = Camera::MainOf(engine);
    if (!camera) return;
    // Set before the check of ppu, so the background colour holds even when nothing can be
    // projected.
    out.clearColor = camera->backgroundColor;
    const float ppu = camera->pixelsPerUnit();
    if (ppu <= 0) return;
    const float cameraAngle = WorldAngleZ(*camera->object());

    bool sorted = false;
    if (mSpriteVersion != engine.kindVersion(ComponentKind::SpriteRenderer) ||
        mParticleVersion != engine.kindVersion(ComponentKind::ParticleEffect)) {
        Collect(engine);
        Sort();
        sorted = true;
    }

    // The camera's transform, once for the frame.
    const Vec3 camPos = camera->object()->position();
    const Quat camInv = camera->object()->rotation().Inverse();
    const float halfW = static_cast<float>(engine.screen().width) * 0.5f;
    const float halfH = static_cast<float>(engine.screen().height) * 0.5f;
    // Depth is dropped and the camera sits at the middle of the screen: on 1080 x 1920 at 192
    // pixels per unit, local (1, 2) lands at (732, 1344).
    auto toScreen = [&](Vec3 world) {
        const Vec3 local = camInv * (world - camPos);
        return Vec2{halfW + local.x * ppu, halfH + local.y * ppu};
    };

    // Commands already in the list are not ours; a restart cuts back to here and no further.
    const std::size_t start = out.commands.size();
    for (;;) {
        bool inOrder = true;
        int lastOrder = std::numeric_limits<int>::min();
        std::uint64_t lastSerial = 0;
        for (Item& item : mItems) {
            const int order = SortingOrderOf(item.component, item.particles);
            // Checked before the visibility tests, so hidden items count too. After a sort the
            // check is off, which limits the loop to two passes at most.
            if (!sorted && (order < lastOrder || (order == lastOrder && item.serial < lastSerial))) {
                inOrder = false;  // a sorting order changed since the last sort
                break;
            }
            lastOrder = order;
            lastSerial = item.serial;
            const Object& obj = *item.component->object();
            if (!item.particles) {
                const auto* r = static_cast<const SpriteRenderer*>(item.component);
                if (!r->sprite || r->color.a <= 0 || !r->isActiveAndEnabled()) continue;
                const Sprite* sprite = r->sprite;
                // The numbers are compared as well as the pointer, so a sprite that changes size
                // in place is noticed.
                if (item.sprite != sprite || item.width != sprite->width || item.height != sprite->height ||
                    item.pixelsPerUnit != sprite->pixelsPerUnit) {
                    item.sprite = sprite;
                    item.width = sprite->width;
                    item.height = sprite->height;
                    item.pixelsPerUnit = sprite->pixelsPerUnit;
                    // Without a positive pixelsPerUnit the size is 0 instead of a division by
                    // zero; 128 pixels at 100 per unit give 1.28.
                    const bool sized = sprite->pixelsPerUnit > 0;
                    item.unitWidth = sized ? static_cast<float>(sprite->width) / sprite->pixelsPerUnit : 0;
                    item.unitHeight = sized ? static_cast<float>(sprite->height) / sprite->pixelsPerUnit : 0;
                }
                // As SpriteRenderer::WorldSize, in the same order of operations.
                const Vec3 scale = obj.lossyScale();
                // A mirrored object has a negative scale; the rect still needs positive sides.
                const Vec2 size = Vec2{item.unitWidth * std::fabs(scale.x), item.unitHeight * std::fabs(scale.y)} * ppu;
                const Vec2 centre = toScreen(obj.position());
                DrawCommand& cmd = out.commands.emplace_back();
                cmd.kind = DrawKind::Sprite;
                cmd.rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
                cmd.color = r->color;
                cmd.rotation = r->WorldAngle() - cameraAngle;
                cmd.texture = &r->sprite->texture;
                cmd.objectId = obj.handle().index;
                continue;
            }
            const auto* p = static_cast<const ParticleEffect*>(item.component);
            if (p->particleCount() <= 0 || !p->isActiveAndEnabled()) continue;
            // startSize gives the width and the height follows the picture, so 50 pixels across
            // with a 64 x 32 sprite is 25 high. Without a picture the particle is a square.
            float w = p->startSize * ppu, h = w;
            if (p->sprite && p->sprite->width > 0)
                h = w * static_cast<float>(p->sprite->height) / static_cast<float>(p->sprite->width);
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
        if (inOrder) return;
        out.commands.resize(start);
        Sort();
        sorted = true;
    }
}

}  // namespace engine
