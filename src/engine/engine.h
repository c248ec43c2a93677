#pragma once
// The engine: owns every object, runs the frame, loads scenes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/object.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/text.h"

namespace engine {

struct TimeState {
    float deltaTime = 0;  // frame time x time scale
    float unscaledDeltaTime = 0;
    float time = 0;  // game clock; stands still at time scale 0
    float unscaledTime = 0;
    float timeScale = 1;  // a change applies from the next frame on
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

using SceneBuilder = std::function<void(Engine&)>;

// The engine's parts, each in its own file pair; only the engine holds them.
class Scheduler;
class SceneRegistry;
class WorldRenderer;
class UiSystem;
class UiPointers;
class UiFocus;
class Button;
struct ResourceCache;
Object* UiRaycast(Engine& engine, Vec2 screenPoint);

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that static helpers (Time, Input, Instantiate, Ref) talk to.
    static Engine* Current();
    void MakeCurrent();

    // --- platform ---------------------------------------------------------
    void SetScreen(const platform::ScreenMetrics& m) { mScreen = m; }
    const platform::ScreenMetrics& screen() const { return mScreen; }
    void SetDisplay(platform::IDisplay* d) { mDisplay = d; }
    platform::IDisplay* display() const { return mDisplay; }
    void SetAudio(platform::IAudioOutput* a) { mAudio = a; }
    platform::IAudioOutput* audio() const { return mAudio; }
    void SetTextRasterizer(platform::ITextRasterizer* t) { mText = t; }
    platform::ITextRasterizer* textRasterizer() const { return mText; }
    void SetAssetsRoot(std::string root) { mAssetsRoot = std::move(root); }
    const std::string& assetsRoot() const { return mAssetsRoot; }
    // The pictures and sounds loaded for this engine (see Resources); they go with it.
    ResourceCache& resources() { return *mResources; }

    // --- scenes -----------------------------------------------------------
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    bool HasScene(int buildIndex) const;
    // Takes effect after the current frame (or at the next frame when called between frames).
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);
    int activeSceneIndex() const { return mActiveScene; }
    const std::string& activeSceneName() const;
    bool sceneLoadPending() const { return mPendingScene >= 0; }

    // --- objects ----------------------------------------------------------
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Deep copy with all components; Refs into the template's tree point into the copy.
    // Templates are kept inactive so they never run; the copy's root is active.
    Object* Instantiate(const Object* tmpl, Object* parent = nullptr);
    void Destroy(Object* obj, float delaySeconds = 0);
    void Destroy(Component* component);
    void MarkPersistent(Object* obj);
    Entity* Resolve(Handle h) const {
        if (h.index == 0 || h.index >= mSlots.size()) return nullptr;
        const Slot& s = mSlots[h.index];
        return s.generation == h.generation ? s.entity : nullptr;
    }
    // Every live root in creation order.
    const std::vector<Object*>& roots() const { return mRoots; }
    Object* FindObject(std::string_view name) const;
    std::size_t liveObjectCount() const { return mLiveObjects; }
    const std::vector<Component*>& ComponentsOfKind(ComponentKind k) const {
        return mByKind[static_cast<std::size_t>(k)];
    }

    // --- frame ------------------------------------------------------------
    // Boots: loads the scene at once (used before the first frame).
    void Start(int firstScene);
    // One whole frame: input, time, UI pointer, start/update, routines, end of frame, render.
    // A back end that runs several steps before it draws may leave out the draw list of all
    // but the last (Render then makes it for the picture).
    enum class Render : bool { Skip,
                               DrawList };
    void Frame(std::span<const platform::InputEvent> events, float frameSeconds, Render render = Render::DrawList);
    void BuildDrawList();
    // A back end at rest may skip frames in which nothing would happen: no start or scene load
    // pending, no input held, no update running but quiet ones, no routine waiting on the next
    // frame or a condition, and no timed wait, delayed call or delayed destroy over yet.
    // QuietFrames: how many of the next upTo frames of frameSeconds are such frames (0 while
    // anything is busy). QuietSeconds: about how long in real time until one is not (0 while
    // busy, infinity when nothing waits, as on a stopped clock), for sleeping.
    int QuietFrames(int upTo, float frameSeconds) const;
    double QuietSeconds() const;
    // The clock over frames that would have done nothing, exactly as that many frames move it,
    // so what comes after runs on the frames and times it would have.
    void SkipQuietFrames(int frames, float frameSeconds);
    void NotifyAppPause(bool paused);
    void NotifyAppQuit();
    void RequestQuit() { mQuitRequested = true; }
    bool quitRequested() const { return mQuitRequested || mInput.quitRequested(); }

    // The clock advances only with frames; its scale and the target rate are the settable parts.
    const TimeState& time() const { return mTime; }
    void SetTimeScale(float scale) { mTime.timeScale = scale; }
    void SetTargetFrameRate(int fps) { mTime.targetFrameRate = fps; }
    const InputState& input() const { return mInput; }
    void SetLiteralKeyReleases(bool literal) { mInput.SetLiteralReleases(literal); }
    // The button the keys would press (menus and dialogs); null in play.
    Button* focusedButton() const;
    // Touch screens: the focus outline only once the keys are used (see UiFocus).
    void SetFocusOutlineAfterKeysOnly(bool on);
    const DrawList& drawList() const { return mDrawList; }
    DrawList& drawList() { return mDrawList; }
    std::size_t runningRoutineCount() const;

    // Reports a misuse on stderr in one line; never throws.
    static void Warn(const std::string& message);
    // A bug in the game's own code (a copy left pointing into its template): warned, then handed to
    // the hook; without a hook it is fatal in debug builds. Tests set a hook to see it.
    using FaultHook = std::function<void(const std::string&)>;
    void SetFaultHook(FaultHook hook);
    void Fault(const std::string& message);

    // Bumped whenever a component of this kind comes or goes, so a system can keep what it built from the list.
    std::uint64_t kindVersion(ComponentKind k) const { return mKindVersion[static_cast<std::size_t>(k)]; }

private:
    // Objects and components tell the engine of their changes; the scheduler asks about owners; the
    // systems keep their state in the engine. Nothing else reaches these.
    friend class Object;
    friend class Component;
    friend class Scheduler;
    friend class UiFocus;   // takes the keys it uses from the input state
    friend class UiSystem;  // draws the focus
    friend Object* UiRaycast(Engine& engine, Vec2 screenPoint);
    struct Slot {
        Entity* entity = nullptr;
        std::uint32_t generation = 1;
    };
    struct DelayedDestroy {
        Handle object;
        float at = 0;
    };

    // Called by Object.
    void OnComponentAttached(Component* c);
    void OnActiveChanged(Object* obj);
    // Called by Component: routines and delayed calls owned by a component.
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component* owner);
    void Invoke(Component* owner, std::function<void()> fn, float seconds);
    void CancelInvokesOf(const Component* owner);

    Handle AllocSlot(Entity* e);
    void FreeSlot(Handle h);
    Object* NewObject(std::string name, Object* parent);
    struct RefCopies;
    Object* CopyTree(const Object* src, Object* parent, std::vector<std::pair<Handle, Entity*>>& map, RefCopies* log);
    void DestroyNow(Object* obj);
    void UpdateActive(Object* obj, bool parentActive);
    void Refresh(Component* c);
    void MarkDestroyed(Object* obj);
    void EndOfFrame();
    bool Soonest(float& gameAt, float& realAt) const;  // false while anything is busy
    void AdvanceClock(float frameSeconds);             // one frame's step of every clock
    void FreeObject(Object* obj);
    // The first frame whose routine step may run something asked for now: never the asking frame.
    std::uint64_t NextStepFrame() const { return mInFrame ? mTime.frameCount + 1 : mTime.frameCount; }
    void DoLoadScene(int index);
    void RunStartsAndUpdates();

    // First, so it goes last: every object and part may hold its pictures and sounds.
    std::unique_ptr<ResourceCache> mResources;
    std::vector<Slot> mSlots;
    std::vector<std::uint32_t> mFreeSlots;
    std::vector<std::unique_ptr<Object>> mObjects;  // owned; freed only at the end of a frame
    // Destroyed components and objects whose memory waits for the end of a frame: a destroy between
    // frames may come from an entry point of the very thing destroyed, still on the stack.
    std::vector<std::unique_ptr<Component>> mGraveyard;
    std::vector<std::unique_ptr<Object>> mObjectGraveyard;
    std::vector<Object*> mRoots;
    std::vector<Component*> mComponents;    // creation order
    std::vector<Component*> mPendingStart;  // not started yet, creation order
    bool mStartsDue = false;                // a component became live since the starts last ran
    std::vector<Component*> mUpdateList;    // started and may have an update, creation order
    std::vector<Component*> mByKind[static_cast<std::size_t>(ComponentKind::Count)];
    std::vector<Object*> mDestroyQueue;
    std::vector<Component*> mComponentDestroyQueue;
    std::vector<DelayedDestroy> mDelayedDestroys;
    std::uint64_t mKindVersion[static_cast<std::size_t>(ComponentKind::Count)] = {};
    std::unique_ptr<Scheduler> mScheduler;
    std::unique_ptr<SceneRegistry> mScenes;
    std::unique_ptr<WorldRenderer> mWorldRenderer;
    std::unique_ptr<UiSystem> mUi;
    std::unique_ptr<UiPointers> mPointers;
    std::unique_ptr<UiFocus> mFocus;
    std::size_t mLiveObjects = 0;
    std::uint32_t mNextOrder = 1;
    int mActiveScene = -1;
    int mPendingScene = -1;
    bool mInFrame = false;
    bool mEnding = false;  // in EndOfFrame: destroys asked for by its notifications join its loop
    bool mQuitRequested = false;
    bool mComponentsDirty = false;
    bool mBuilding = false;  // copying a tree: no entry points until it is whole

    TimeState mTime;
    InputState mInput;
    DrawList mDrawList;
    platform::ScreenMetrics mScreen;
    platform::IDisplay* mDisplay = nullptr;
    platform::IAudioOutput* mAudio = nullptr;
    platform::ITextRasterizer* mText = nullptr;
    std::string mAssetsRoot;
    FaultHook mFaultHook;
};

// Static helpers over the current engine, as game code reads them.
Object* Instantiate(const Object* tmpl, Object* parent = nullptr);
void Destroy(Object* obj, float delaySeconds = 0);
void Destroy(Component* component);

namespace Time {
inline float deltaTime() { return Engine::Current()->time().deltaTime; }
inline float unscaledDeltaTime() { return Engine::Current()->time().unscaledDeltaTime; }
inline float time() { return Engine::Current()->time().time; }
inline float unscaledTime() { return Engine::Current()->time().unscaledTime; }
inline float timeScale() { return Engine::Current()->time().timeScale; }
inline void SetTimeScale(float s) { Engine::Current()->SetTimeScale(s); }
inline std::uint64_t frameCount() { return Engine::Current()->time().frameCount; }
inline int targetFrameRate() { return Engine::Current()->time().targetFrameRate; }
inline void SetTargetFrameRate(int fps) { Engine::Current()->SetTargetFrameRate(fps); }
}  // namespace Time

namespace Input {
inline bool GetKeyDown(Key k) { return Engine::Current()->input().GetKeyDown(k); }
inline bool GetKey(Key k) { return Engine::Current()->input().GetKey(k); }
inline bool GetKeyUp(Key k) { return Engine::Current()->input().GetKeyUp(k); }
inline bool focusLost() { return Engine::Current()->input().focusLost(); }
inline int touchCount() { return Engine::Current()->input().touchCount(); }
inline const Touch& GetTouch(int i) { return Engine::Current()->input().GetTouch(i); }
}  // namespace Input

namespace Screen {
inline int width() { return Engine::Current()->screen().width; }
inline int height() { return Engine::Current()->screen().height; }
inline float dpi() { return Engine::Current()->screen().dpi; }
inline platform::DeviceOrientation orientation() { return Engine::Current()->screen().orientation; }
inline platform::SafeArea safeArea() { return Engine::Current()->screen().safeArea; }
void SetKeepAwake(bool on);
}  // namespace Screen

namespace SceneManager {
inline void LoadScene(int index) { Engine::Current()->LoadScene(index); }
inline int activeSceneIndex() { return Engine::Current()->activeSceneIndex(); }
inline const std::string& activeSceneName() { return Engine::Current()->activeSceneName(); }
}  // namespace SceneManager

}  // namespace engine
