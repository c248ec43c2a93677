/*
 * Drives the engine without a window or sound device, standing in as its display, audio output and
 * text rasterizer. Input gathers in a pending list until Step hands it to one engine frame at a
 * fixed time step. Sounds are logged rather than played, and the draw queries read the list the
 * engine built last, so they need a Step first.
 */
#include "backends/headless/headless_backend.h"

namespace backends::headless {

// The engine receives plain pointers to this object, so it must stay alive and in place while the
// engine uses them.
HeadlessBackend::HeadlessBackend(engine::Engine& engine) : mEngine(engine) {
    mPending.reserve(16);
    mFrameEvents.reserve(16);
    mEngine.SetDisplay(this);
    mEngine.SetAudio(this);
    mEngine.SetTextRasterizer(this);
    mEngine.SetScreen(mMetrics);
}

void HeadlessBackend::SetScreen(int width, int height, float dpi) {
    mMetrics.width = width;
    mMetrics.height = height;
    mMetrics.dpi = dpi;
    // A square screen counts as landscape.
    mMetrics.orientation = width >= height ? platform::DeviceOrientation::LandscapeLeft : platform::DeviceOrientation::Portrait;
    mMetrics.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void HeadlessBackend::Tap(float x, float y, int id) {
    TouchDown(id, x, y);
    Step();
    TouchUp(id, x, y);
    Step();
}

void HeadlessBackend::PressKey(platform::Key k) {
    KeyDown(k);
    Step();
    KeyUp(k);
    Step();
}

void HeadlessBackend::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        mEngine.SetScreen(mMetrics);
        // Swapping empties the pending list before the engine runs, so input pushed during the
        // frame waits for the next one.
        mFrameEvents.swap(mPending);
        mPending.clear();
        if (mOverlay) {
            mOverlay->SetScreen(mMetrics);
            mOverlay->Tick(mFrames, kStep);
            mOverlayInput.Route(*mOverlay, mFrameEvents);
        }
        mEngine.Frame(mFrameEvents, kStep);
        mFrameEvents.clear();
        if (mOverlay) mOverlay->Collect(mOverlayItems);
        ++mFrames;
    }
}

float HeadlessBackend::ClipLength(const std::string&) { return 0.5f; }

void HeadlessBackend::PlayOnce(const std::string& clipPath, float volume) {
    // Dropping the older half at a time keeps the cost per sound constant.
    if (mPlayed.size() >= 2 * MAX_PLAYED) mPlayed.erase(mPlayed.begin(), mPlayed.begin() + MAX_PLAYED);
    // mFrames rises only after the engine's frame, so a sound played in the first frame is stamped
    // 0.
    mPlayed.push_back({clipPath, volume, mFrames});
    ++mPlayedCount;
}

// Width counts bytes, not characters: "Play" at 20 px gives 44 by 24, and a multi-byte UTF-8
// letter measures wider.
platform::TextSize HeadlessBackend::Measure(std::string_view text, int fontSizePx) {
    return {0.55f * static_cast<float>(fontSizePx) * static_cast<float>(text.size()), 1.2f * static_cast<float>(fontSizePx)};
}

// The pointers lead into the engine's own draw list, so fetch them again after each Step.
std::vector<const engine::DrawCommand*> HeadlessBackend::DrawsOf(const engine::Object* obj) const {
    std::vector<const engine::DrawCommand*> out;
    if (!obj) return out;
    for (const engine::DrawCommand& c : mEngine.drawList().commands)
        if (c.objectId == obj->handle().index) out.push_back(&c);
    return out;
}

std::vector<const engine::DrawCommand*> HeadlessBackend::DrawsNamed(const std::string& objectName) const {
    std::vector<const engine::DrawCommand*> out;
    // Draw commands carry the slot only; match names through the live objects.
    for (const engine::Object* root : mEngine.roots()) {
        // Depth-first with the last child first, so matches from several objects need not come in
        // draw order.
        std::vector<const engine::Object*> stack{root};
        while (!stack.empty()) {
            const engine::Object* o = stack.back();
            stack.pop_back();
            if (o->name() == objectName)
                for (const auto* c : DrawsOf(o)) out.push_back(c);
            for (const engine::Object* ch : o->children()) stack.push_back(ch);
        }
    }
    return out;
}

const engine::DrawCommand* HeadlessBackend::FindText(const std::string& text) const {
    for (const engine::DrawCommand& c : mEngine.drawList().commands)
        if (c.kind == engine::DrawKind::Text && c.text && *c.text == text) return &c;
    return nullptr;
}

bool HeadlessBackend::HasTextContaining(const std::string& part) const {
    // An empty part matches the first text command that has a string.
    for (const engine::DrawCommand& c : mEngine.drawList().commands)
        if (c.kind == engine::DrawKind::Text && c.text && c.text->find(part) != std::string::npos) return true;
    return false;
}

}  // namespace backends::headless
