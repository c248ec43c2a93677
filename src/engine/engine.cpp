// The engine: the current engine, faults, and the frame in its order. Its other jobs have their own
// files: object_store.cpp, instantiate.cpp, scene_registry.cpp, scheduler.cpp, component.cpp.
#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/resources.h"
#include "engine/scene_registry.h"
#include "engine/scheduler.h"
#include "engine/ui_focus.h"
#include "engine/ui_pointers.h"
#include "engine/ui_system.h"
#include "engine/world_renderer.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
}  // namespace

Entity* ResolveHandle(Handle h) { return gCurrent ? gCurrent->Resolve(h) : nullptr; }

Engine* Engine::Current() { return gCurrent; }
void Engine::MakeCurrent() { gCurrent = this; }

void Engine::Warn(const std::string& message) { std::fprintf(stderr, "blockfall: %s\n", message.c_str()); }

Engine::Engine()
    : mResources(std::make_unique<ResourceCache>()),
      mScheduler(std::make_unique<Scheduler>(*this)),
      mScenes(std::make_unique<SceneRegistry>()),
      mWorldRenderer(std::make_unique<WorldRenderer>()),
      mUi(std::make_unique<UiSystem>()),
      mPointers(std::make_unique<UiPointers>()),
      mFocus(std::make_unique<UiFocus>()) {
    mSlots.resize(1);  // slot 0 means "none"
    mSlots.reserve(4096);
    mObjects.reserve(1024);
    mComponents.reserve(2048);
    mDestroyQueue.reserve(64);
    gCurrent = this;
}

Engine::~Engine() {
    Engine* previous = gCurrent;
    gCurrent = this;
    for (Object* root : std::vector<Object*>(mRoots)) MarkDestroyed(root);
    mDelayedDestroys.clear();
    EndOfFrame();
    mScheduler.reset();  // what routines still hold dies with the objects
    gCurrent = previous == this ? nullptr : previous;
}

void Engine::SetFaultHook(FaultHook hook) { mFaultHook = std::move(hook); }

void Engine::Fault(const std::string& message) {
    Warn(message);
    if (mFaultHook) {
        mFaultHook(message);
        return;
    }
#ifndef NDEBUG
    std::abort();
#endif
}

// --- the frame ----------------------------------------------------------------

void Engine::RunStartsAndUpdates() {
    // Starts first, including those of components made by another start. Components not
    // live yet stay pending until they are. Only a component becoming live can start, so in a
    // frame where none did the list (long and cold with pooled objects) is not walked.
    const bool due = std::exchange(mStartsDue, false);
    std::size_t kept = due ? 0 : mPendingStart.size();
    const std::size_t updating = mUpdateList.size();
    for (std::size_t i = kept; i < mPendingStart.size(); ++i) {
        Component* c = mPendingStart[i];
        if (c->mStarted || c->mDestroying || !c->mObject) continue;
        if (!c->mEnabledCalled) {
            mPendingStart[kept++] = c;
            continue;
        }
        c->mStarted = true;
        mUpdateList.push_back(c);
        c->OnStart();
    }
    mPendingStart.resize(kept);
    // Only started components are on the update list, so a frame does not touch pooled ones that
    // never ran; the newly started join it in creation order, as they come out of the loop above.
    const auto byOrder = [](const Component* a, const Component* b) { return a->mOrder < b->mOrder; };
    if (updating > 0 && mUpdateList.size() > updating && byOrder(mUpdateList[updating], mUpdateList[updating - 1]))
        std::inplace_merge(mUpdateList.begin(), mUpdateList.begin() + static_cast<std::ptrdiff_t>(updating), mUpdateList.end(), byOrder);

    // Components made during updates wait for the next frame. A component whose class has
    // no update of its own leaves the list after its first call.
    const std::size_t n = mUpdateList.size();
    bool anyIdle = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = mUpdateList[i];
        if (!c->mEnabledCalled || c->mDestroying) continue;
        c->OnUpdate();
        anyIdle |= c->mNoUpdate;
    }
    if (anyIdle) std::erase_if(mUpdateList, [](const Component* c) { return c->mNoUpdate; });
}

// The steps are numbered as in docs/ARCHITECTURE.md ("The frame"); step 8, pacing, is the
// back end's.
void Engine::Frame(std::span<const platform::InputEvent> events, float frameSeconds, Render render) {
    MakeCurrent();
    mInFrame = true;
    // Step 1: this frame's input.
    mInput.BeginFrame(events);
    for (const platform::InputEvent& e : events) {
        if (e.type == platform::InputEventType::FocusLost) NotifyAppPause(true);
        if (e.type == platform::InputEventType::FocusGained) NotifyAppPause(false);
    }

    AdvanceClock(frameSeconds);  // step 2

    mPointers->Dispatch(*this);  // step 3: touches, then keys, to the UI
    mFocus->Dispatch(*this);
    RunStartsAndUpdates();  // step 4
    mScheduler->Run();      // step 5

    // Step 6: destruction, then the requested scene.
    EndOfFrame();
    if (mPendingScene >= 0) {
        const int index = mPendingScene;
        mPendingScene = -1;
        DoLoadScene(index);
    }
    ++mTime.frameCount;
    mInFrame = false;

    mFocus->Settle(*this);
    if (render == Render::DrawList) BuildDrawList();  // step 7
}

bool Engine::Soonest(float& gameAt, float& realAt) const {
    gameAt = realAt = std::numeric_limits<float>::infinity();
    if (mPendingScene >= 0 || !mDestroyQueue.empty() || !mComponentDestroyQueue.empty() || !mInput.still()) return false;
    if (mStartsDue)
        for (const Component* c : mPendingStart)
            if (!c->mStarted && !c->mDestroying && c->mObject && c->mEnabledCalled) return false;
    for (const Component* c : mUpdateList)
        if (c->mEnabledCalled && !c->mDestroying && !c->mNoUpdate && !c->quiet()) return false;
    for (const DelayedDestroy& d : mDelayedDestroys) gameAt = std::min(gameAt, d.at);
    return mScheduler->Soonest(gameAt, realAt);
}

double Engine::QuietSeconds() const {
    float gameAt = 0, realAt = 0;
    if (!Soonest(gameAt, realAt)) return 0;
    double seconds = static_cast<double>(realAt) - mTime.unscaledTime;
    if (mTime.timeScale > 0)
        seconds = std::min(seconds, (static_cast<double>(gameAt) - mTime.time) / mTime.timeScale);
    return std::max(seconds, 0.0);
}

int Engine::QuietFrames(int upTo, float frameSeconds) const {
    float gameAt = 0, realAt = 0;
    if (upTo <= 0 || !Soonest(gameAt, realAt)) return 0;
    // The clock's own float sums, frame by frame: a wait is over in the first frame whose
    // clock has reached it, and every frame before that one may go unrun.
    float time = mTime.time, unscaled = mTime.unscaledTime;
    const float delta = frameSeconds * mTime.timeScale;
    for (int frame = 0; frame < upTo; ++frame) {
        time += delta;
        unscaled += frameSeconds;
        if (time >= gameAt || unscaled >= realAt) return frame;
    }
    return upTo;
}

void Engine::AdvanceClock(float frameSeconds) {
    mTime.unscaledDeltaTime = frameSeconds;
    mTime.deltaTime = frameSeconds * mTime.timeScale;
    mTime.time += mTime.deltaTime;
    mTime.unscaledTime += frameSeconds;
}

void Engine::SkipQuietFrames(int frames, float frameSeconds) {
    // Frame's own sums, one frame at a time, so the clock reads bit for bit the same.
    for (int i = 0; i < frames; ++i) {
        AdvanceClock(frameSeconds);
        mScheduler->Skip(mTime);
        ++mTime.frameCount;
    }
}

Button* Engine::focusedButton() const { return mFocus->focused(*this); }
void Engine::SetFocusOutlineAfterKeysOnly(bool on) { mFocus->outlineAfterKeysOnly = on; }

void Engine::BuildDrawList() {
    mDrawList.Clear();
    mWorldRenderer->Build(*this, mDrawList);
    mUi->Draw(*this, mDrawList);
}

void Engine::NotifyAppPause(bool paused) {
    for (std::size_t i = 0; i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c->mEnabledCalled && !c->mDestroying) c->OnAppPause(paused);
    }
}

void Engine::NotifyAppQuit() {
    for (std::size_t i = 0; i < mComponents.size(); ++i) {
        Component* c = mComponents[i];
        if (c->mCreatedCalled && !c->mDestroying) c->OnAppQuit();
    }
}

// --- static helpers ---------------------------------------------------------------

void Destroy(Object* obj, float delaySeconds) { Engine::Current()->Destroy(obj, delaySeconds); }
void Destroy(Component* component) { Engine::Current()->Destroy(component); }

void Screen::SetKeepAwake(bool on) {
    if (auto* d = Engine::Current()->display()) d->SetKeepAwake(on);
}

}  // namespace engine
