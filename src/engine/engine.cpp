#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <unordered_map>

#include "engine/systems.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;

// Generations are unique across engines, so a handle kept from an earlier engine (a static event's
// subscriber, say) never resolves in a later one that happens to reuse the slot index.
std::uint32_t gNextGeneration = 1;
std::uint32_t NewGeneration() {
    if (gNextGeneration == 0) gNextGeneration = 1;
    return gNextGeneration++;
}
}  // namespace

Entity* ResolveHandle(Handle h) { return gCurrent ? gCurrent->Resolve(h) : nullptr; }

Engine* Engine::Current() { return gCurrent; }
void Engine::MakeCurrent() { gCurrent = this; }

void Engine::Warn(const std::string& message) { std::fprintf(stderr, "blockfall: %s\n", message.c_str()); }

Engine::Engine() {
    mSlots.resize(1);  // slot 0 means "none"
    mSlots.reserve(4096);
    mObjects.reserve(1024);
    mComponents.reserve(2048);
    mRoutines.reserve(64);
    mInvokes.reserve(64);
    mDestroyQueue.reserve(64);
    gCurrent = this;
}

Engine::~Engine() {
    Engine* previous = gCurrent;
    gCurrent = this;
    for (Object* root : std::vector<Object*>(mRoots)) MarkDestroyed(root);
    mDelayedDestroys.clear();
    EndOfFrame();
    for (RoutineEntry& e : mRoutines)
        if (e.handle) e.handle.destroy();
    mRoutines.clear();
    gCurrent = previous == this ? nullptr : previous;
}

// --- slots --------------------------------------------------------------------

Handle Engine::AllocSlot(Entity* e) {
    std::uint32_t index;
    if (!mFreeSlots.empty()) {
        index = mFreeSlots.back();
        mFreeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(mSlots.size());
        mSlots.push_back({nullptr, NewGeneration()});
    }
    mSlots[index].entity = e;
    const Handle h{index, mSlots[index].generation};
    e->mHandle = h;
    return h;
}

void Engine::FreeSlot(Handle h) {
    if (!h || h.index >= mSlots.size() || mSlots[h.index].generation != h.generation) return;
    mSlots[h.index].entity = nullptr;
    mSlots[h.index].generation = NewGeneration();
    mFreeSlots.push_back(h.index);
}

// --- scenes -------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    for (SceneEntry& s : mScenes) {
        if (s.index == buildIndex) {
            s.name = std::move(name);
            s.builder = std::move(builder);
            return;
        }
    }
    mScenes.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool Engine::HasScene(int buildIndex) const {
    return std::any_of(mScenes.begin(), mScenes.end(), [&](const SceneEntry& s) { return s.index == buildIndex; });
}

void Engine::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Warn("LoadScene: no scene is registered with build index " + std::to_string(buildIndex));
        return;
    }
    mPendingScene = buildIndex;
}

void Engine::LoadScene(const std::string& name) {
    for (const SceneEntry& s : mScenes) {
        if (s.name == name) {
            mPendingScene = s.index;
            return;
        }
    }
    Warn("LoadScene: no scene is registered with the name '" + name + "'");
}

const std::string& Engine::activeSceneName() const {
    static const std::string kNone;
    for (const SceneEntry& s : mScenes)
        if (s.index == mActiveScene) return s.name;
    return kNone;
}

void Engine::DoLoadScene(int index) {
    const SceneEntry* scene = nullptr;
    for (const SceneEntry& s : mScenes)
        if (s.index == index) scene = &s;
    if (!scene) return;
    for (Object* root : std::vector<Object*>(mRoots))
        if (!root->mPersistent) MarkDestroyed(root);
    mDelayedDestroys.erase(std::remove_if(mDelayedDestroys.begin(), mDelayedDestroys.end(),
                                          [this](const DelayedDestroy& d) { return Resolve(d.object) == nullptr; }),
                           mDelayedDestroys.end());
    EndOfFrame();
    mActiveScene = index;
    SceneBuilder build = scene->builder;  // the builder may register scenes
    if (build) build(*this);
}

void Engine::Start(int firstScene) {
    if (!HasScene(firstScene)) {
        Warn("Start: no scene is registered with build index " + std::to_string(firstScene));
        return;
    }
    DoLoadScene(firstScene);
}

// --- objects ------------------------------------------------------------------

Object* Engine::NewObject(std::string name, Object* parent) {
    auto obj = std::unique_ptr<Object>(new Object());
    Object* raw = obj.get();
    raw->mEngine = this;
    raw->mName = std::move(name);
    AllocSlot(raw);
    mObjects.push_back(std::move(obj));
    ++mLiveObjects;
    raw->mParent = parent;
    (parent ? parent->mChildren : mRoots).push_back(raw);
    return raw;
}

Object* Engine::CreateObject(std::string name, Object* parent) {
    if (parent && parent->mDestroyed) {
        Warn("CreateObject: the parent of '" + name + "' is destroyed; made at the root instead");
        parent = nullptr;
    }
    Object* obj = NewObject(std::move(name), parent);
    UpdateActive(obj, parent ? parent->mActiveInHierarchy : true);
    return obj;
}

void Engine::OnComponentAttached(Component* c) {
    if (!Resolve(c->mObject->handle())) {
        // The object is gone but for its memory; the component goes with it, never having run.
        Warn("AddComponent: '" + c->mObject->mName + "' is destroyed; the component will never run");
        return;
    }
    AllocSlot(c);
    c->mOrder = mNextOrder++;
    mComponents.push_back(c);
    mPendingStart.push_back(c);
    mUpdateList.push_back(c);
    if (c->mKind != ComponentKind::Generic) mByKind[static_cast<std::size_t>(c->mKind)].push_back(c);
    if (!mBuilding) Refresh(c);
}

void Engine::Refresh(Component* c) {
    Object* obj = c->mObject;
    const bool objActive = obj && obj->mActiveInHierarchy && !c->mDestroying;
    if (objActive && !c->mCreatedCalled) {
        c->mCreatedCalled = true;
        obj->mEverActive = true;
        c->OnCreated();
    }
    const bool live = obj && obj->mActiveInHierarchy && c->mEnabled && !c->mDestroying && c->mCreatedCalled;
    if (live && !c->mEnabledCalled) {
        c->mEnabledCalled = true;
        c->OnEnabled();
    } else if (!live && c->mEnabledCalled) {
        c->mEnabledCalled = false;
        c->OnDisabled();
    }
}

void Engine::OnActiveChanged(Object* obj) {
    UpdateActive(obj, obj->mParent ? obj->mParent->mActiveInHierarchy : true);
}

void Engine::UpdateActive(Object* obj, bool parentActive) {
    const bool active = parentActive && obj->mActiveSelf;
    if (active == obj->mActiveInHierarchy) return;
    obj->mActiveInHierarchy = active;
    // Entry points may add components or children; walk by index and re-read sizes.
    for (std::size_t i = 0; i < obj->mComponents.size(); ++i) {
        Component* c = obj->mComponents[i].get();
        if (!active) StopRoutinesOf(c);
        Refresh(c);
        if (obj->mActiveInHierarchy != active) return;  // an entry point flipped it back; that call did the rest
    }
    for (std::size_t i = 0; i < obj->mChildren.size(); ++i) UpdateActive(obj->mChildren[i], obj->mActiveInHierarchy);
}

// Every Ref the components' copy constructors made, with the template component being copied.
struct Engine::RefCopies final : detail::RefCopyLog {
    struct Entry {
        const RefBase* ref;
        const Component* from;
    };
    std::vector<Entry> entries;
    const Component* cloning = nullptr;
    void Note(const RefBase* ref) override { entries.push_back({ref, cloning}); }
    void Forget(const RefBase* ref) override {
        // Temporaries of a copy constructor go soon after they came: look from the back.
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].ref == ref) {
                entries.erase(entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }
};

Object* Engine::CopyTree(const Object* src, Object* parent, std::vector<std::pair<Handle, Entity*>>& map, RefCopies* log) {
    Object* copy = NewObject(src->mName, parent);
    copy->mLocalPosition = src->mLocalPosition;
    copy->mLocalRotation = src->mLocalRotation;
    copy->mLocalScale = src->mLocalScale;
    copy->mActiveSelf = src->mActiveSelf;
    map.emplace_back(src->handle(), copy);
    for (const auto& c : src->mComponents) {
        if (c->mDestroying) continue;
        if (log) log->cloning = c.get();
        std::unique_ptr<Component> clone = c->Clone();
        Component* raw = clone.get();
        copy->Attach(std::move(clone));
        map.emplace_back(c->handle(), raw);
    }
    for (const Object* child : src->mChildren)
        if (!child->mDestroyed) CopyTree(child, copy, map, log);
    return copy;
}

namespace {
class MapRemapper final : public RefRemapper {
public:
    explicit MapRemapper(const std::unordered_map<std::uint64_t, Entity*>& m) : mMap(m) {}
    void Remap(RefBase& ref) const override {
        auto it = mMap.find(Key(ref.handle));
        if (it != mMap.end()) ref.handle = it->second->handle();
    }
    static std::uint64_t Key(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

private:
    const std::unordered_map<std::uint64_t, Entity*>& mMap;
};

void CollectComponents(Object* obj, std::vector<Component*>& out) {
    for (const auto& c : obj->components()) out.push_back(c.get());
    for (Object* child : obj->children()) CollectComponents(child, out);
}

std::string TypeName(const Component& c) {
    const char* raw = typeid(c).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : raw;
    std::free(readable);
    return name;
}
}  // namespace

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

Object* Engine::Instantiate(const Object* tmpl, Object* parent) {
    if (!tmpl || tmpl->mEngine != this || !Resolve(tmpl->handle())) {
        Warn("Instantiate: the template is missing or already destroyed; nothing was made");
        return nullptr;
    }
    if (tmpl->mDestroyed) {
        Warn("Instantiate: the template '" + tmpl->mName + "' is destroyed; nothing was made");
        return nullptr;
    }
    if (parent && parent->mDestroyed) {
        Warn("Instantiate: the parent of '" + tmpl->mName + "' is destroyed; made at the root instead");
        parent = nullptr;
    }
    std::vector<std::pair<Handle, Entity*>> pairs;
    const bool wasBuilding = mBuilding;
    mBuilding = true;
    // Made at the root and hung under the parent afterwards: the parent may lie in the template's tree.
    RefCopies copies;
    detail::RefCopyLog* const outerLog = detail::gRefCopyLog;
    detail::gRefCopyLog = &copies;
    Object* root = CopyTree(tmpl, nullptr, pairs, &copies);
    detail::gRefCopyLog = outerLog;
    mBuilding = wasBuilding;
    if (parent) {
        mRoots.pop_back();
        root->mParent = parent;
        parent->mChildren.push_back(root);
    }
    root->mActiveSelf = true;

    std::unordered_map<std::uint64_t, Entity*> map;
    map.reserve(pairs.size());
    for (auto& [from, to] : pairs) map.emplace(MapRemapper::Key(from), to);
    const MapRemapper remapper(map);
    std::vector<Component*> made;
    CollectComponents(root, made);
    for (Component* c : made) c->RemapRefs(remapper);
    // Whatever still points into the template was left out of a component's ENGINE_REFS.
    for (const RefCopies::Entry& e : copies.entries) {
        if (!map.contains(MapRemapper::Key(e.ref->handle))) continue;
        Fault("Instantiate: a copy of '" + tmpl->mName + "' keeps a reference into the template in " +
              (e.from ? TypeName(*e.from) + " on '" + e.from->object()->mName + "'" : std::string("a component")) +
              "; list the field in ENGINE_REFS");
    }

    if (!mBuilding) UpdateActive(root, parent ? parent->mActiveInHierarchy : true);
    return root;
}

void Engine::MarkDestroyed(Object* obj) {
    if (obj->mDestroyed) return;
    // Mark the whole tree so that nothing below it is destroyed twice.
    struct Mark {
        static void Tree(Object* o) {
            o->mDestroyed = true;
            for (Object* c : o->mChildren) Tree(c);
        }
    };
    Mark::Tree(obj);
    mDestroyQueue.push_back(obj);
}

void Engine::Destroy(Object* obj, float delaySeconds) {
    if (!obj || obj->mEngine != this || !Resolve(obj->handle())) {
        Warn("Destroy: the object is missing or already destroyed; nothing changed");
        return;
    }
    if (obj->mDestroyed) return;  // already on its way out
    if (delaySeconds > 0) {
        mDelayedDestroys.push_back({obj->handle(), mTime.time + delaySeconds});
        return;
    }
    MarkDestroyed(obj);
    if (!mInFrame && !mEnding) EndOfFrame();
}

void Engine::Destroy(Component* component) {
    if (!component || !Resolve(component->handle())) {
        Warn("Destroy: the component is missing or already destroyed; nothing changed");
        return;
    }
    if (component->mDestroying) return;
    // It goes with its object, whose destruction gives it the notifications.
    if (component->mObject && component->mObject->mDestroyed) return;
    component->mDestroying = true;
    mComponentDestroyQueue.push_back(component);
    if (!mInFrame && !mEnding) EndOfFrame();
}

void Engine::MarkPersistent(Object* obj) {
    if (!obj || !Resolve(obj->handle()) || obj->mDestroyed) {
        Warn("MarkPersistent: the object is missing or destroyed");
        return;
    }
    if (obj->mParent) {
        Warn("MarkPersistent: '" + obj->mName + "' is not a root object; it is moved to the root to be kept");
        obj->SetParent(nullptr, true);
    }
    obj->mPersistent = true;
}

Object* Engine::FindObject(std::string_view name) const {
    // An object marked for destruction is still there until the end of the frame.
    for (const auto& o : mObjects)
        if (o->mName == name && Resolve(o->handle())) return o.get();
    return nullptr;
}

void Engine::DestroyNow(Object* obj) {
    // Children first, then this object's components: disabled, then destroyed.
    // By index: a notification may still add components to the object.
    for (std::size_t i = obj->mChildren.size(); i-- > 0;) DestroyNow(obj->mChildren[i]);
    for (std::size_t i = 0; i < obj->mComponents.size(); ++i) {
        Component* c = obj->mComponents[i].get();
        StopRoutinesOf(c);
        CancelInvokesOf(c);
        if (c->mEnabledCalled) {
            c->mEnabledCalled = false;
            c->OnDisabled();
        }
    }
    for (std::size_t i = 0; i < obj->mComponents.size(); ++i) {
        Component* c = obj->mComponents[i].get();
        if (c->mCreatedCalled && !c->mDestroying) {
            c->mDestroying = true;
            c->OnDestroyed();
        }
        c->mDestroying = true;
    }
}

void Engine::FreeObject(Object* obj) {
    for (std::size_t i = obj->mChildren.size(); i-- > 0;) FreeObject(obj->mChildren[i]);
    for (const auto& c : obj->mComponents) {
        FreeSlot(c->handle());
        c->mObject = nullptr;
    }
    mComponentsDirty = true;
    FreeSlot(obj->handle());
    --mLiveObjects;
}

void Engine::EndOfFrame() {
    const bool wasEnding = mEnding;
    mEnding = true;
    for (std::size_t i = 0; i < mDelayedDestroys.size();) {
        const DelayedDestroy d = mDelayedDestroys[i];
        Entity* e = Resolve(d.object);
        if (!e) {
            mDelayedDestroys.erase(mDelayedDestroys.begin() + static_cast<long>(i));
        } else if (mTime.time >= d.at) {
            mDelayedDestroys.erase(mDelayedDestroys.begin() + static_cast<long>(i));
            MarkDestroyed(static_cast<Object*>(e));
        } else {
            ++i;
        }
    }

    // Entry points run during destruction may destroy more; go until nothing is left.
    while (!mDestroyQueue.empty() || !mComponentDestroyQueue.empty()) {
        if (!mComponentDestroyQueue.empty()) {
            std::vector<Component*> comps;
            comps.swap(mComponentDestroyQueue);
            for (Component* c : comps) {
                if (!Resolve(c->handle())) continue;
                StopRoutinesOf(c);
                CancelInvokesOf(c);
                if (c->mEnabledCalled) {
                    c->mEnabledCalled = false;
                    c->OnDisabled();
                }
                if (c->mCreatedCalled) c->OnDestroyed();
                Object* owner = c->mObject;
                FreeSlot(c->handle());
                c->mObject = nullptr;
                mComponentsDirty = true;
                if (owner) {
                    auto& list = owner->mComponents;
                    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
                    if (it != list.end()) {
                        // The pointer lists are compacted below; keep the memory alive until then.
                        mGraveyard.push_back(std::move(*it));
                        list.erase(it);
                    }
                }
            }
        }
        if (!mDestroyQueue.empty()) {
            std::vector<Object*> roots;
            roots.swap(mDestroyQueue);
            for (Object* obj : roots) DestroyNow(obj);
            for (Object* obj : roots) {
                if (!Resolve(obj->handle())) continue;  // freed with an ancestor queued before it
                auto& siblings = obj->mParent ? obj->mParent->mChildren : mRoots;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), obj), siblings.end());
                obj->mParent = nullptr;
                FreeObject(obj);
            }
        }
    }

    if (mComponentsDirty) {
        auto dead = [this](Component* c) { return c->mObject == nullptr || !Resolve(c->handle()); };
        std::erase_if(mComponents, dead);
        std::erase_if(mPendingStart, dead);
        std::erase_if(mUpdateList, dead);
        for (auto& list : mByKind) std::erase_if(list, dead);
        for (auto& o : mObjects)
            if (!Resolve(o->handle())) mObjectGraveyard.push_back(std::move(o));
        std::erase(mObjects, nullptr);
        mComponentsDirty = false;
    }
    if (mInFrame) {
        mGraveyard.clear();
        mObjectGraveyard.clear();
    }
    mEnding = wasEnding;
}

// --- routines and delayed calls ---------------------------------------------------

void Routine::promise_type::unhandled_exception() noexcept {
    Engine::Warn("a routine stopped on an error it did not handle");
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::GameSeconds, Engine::Current()->time().time + seconds, {}};
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = {WaitKind::RealSeconds, Engine::Current()->time().unscaledTime + seconds, {}};
}

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !Resolve(owner->handle()) || owner->mDestroying || !owner->mObject ||
        !owner->mObject->mActiveInHierarchy || owner->mObject->mDestroyed) {
        Warn("StartRoutine: the owner is inactive or destroyed; the routine was not started");
        h.destroy();
        return {};
    }
    RoutineEntry e;
    e.handle = h;
    e.owner = owner;
    e.ownerHandle = owner->handle();
    e.id = mNextRoutineId++;
    mRoutines.push_back(e);
    const unsigned id = mRoutines.back().id;
    ResumeRoutine(mRoutines.back());  // runs up to its first wait, like a call
    return {id};
}

void Engine::ResumeRoutine(RoutineEntry& entry) {
    const std::size_t index = static_cast<std::size_t>(&entry - mRoutines.data());
    mRoutines[index].running = true;
    Routine::Handle h = mRoutines[index].handle;
    h.resume();
    RoutineEntry& e = mRoutines[index];  // the vector may have grown
    e.running = false;
    e.resumeFrame = NextStepFrame();
    if (e.dead || h.done()) {
        h.destroy();
        e.handle = {};
        e.dead = true;
    }
}

void Engine::StopRoutine(RoutineId id) {
    for (RoutineEntry& e : mRoutines) {
        if (e.id == id.id && !e.dead) {
            e.dead = true;
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

void Engine::StopRoutinesOf(const Component* owner) {
    for (RoutineEntry& e : mRoutines) {
        if (e.owner == owner && !e.dead) {
            e.dead = true;
            if (!e.running && e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
        }
    }
}

std::size_t Engine::runningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(mRoutines.begin(), mRoutines.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

void Engine::Invoke(Component* owner, std::function<void()> fn, float seconds) {
    if (!owner || !Resolve(owner->handle()) || owner->mDestroying) {
        Warn("Invoke: the owner is destroyed; the call was dropped");
        return;
    }
    mInvokes.push_back({owner, owner->handle(), mTime.time + seconds, std::move(fn), NextStepFrame(), false});
}

void Engine::CancelInvokesOf(const Component* owner) {
    for (InvokeEntry& e : mInvokes)
        if (e.owner == owner) e.dead = true;
}

void Engine::RunRoutines() {
    const std::size_t n = mRoutines.size();
    bool anyDead = false;
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = mRoutines[i];
        if (e.dead) {
            anyDead = true;
            continue;
        }
        if (mTime.frameCount < e.resumeFrame) continue;  // suspended in this very frame
        RoutineWait& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::GameSeconds: ready = mTime.time >= w.until; break;
            case WaitKind::RealSeconds: ready = mTime.unscaledTime >= w.until; break;
            case WaitKind::Until: ready = !w.condition || w.condition(); break;
        }
        if (ready && !mRoutines[i].dead) {
            mRoutines[i].handle.promise().wait = {};
            ResumeRoutine(mRoutines[i]);
        }
    }
    if (anyDead || std::any_of(mRoutines.begin(), mRoutines.end(), [](const RoutineEntry& e) { return e.dead; }))
        std::erase_if(mRoutines, [](const RoutineEntry& e) { return e.dead; });

    const std::size_t m = mInvokes.size();
    bool anyInvokeDead = false;
    for (std::size_t i = 0; i < m; ++i) {
        if (mInvokes[i].dead) {
            anyInvokeDead = true;
            continue;
        }
        if (mTime.frameCount < mInvokes[i].firstFrame || mTime.time < mInvokes[i].at) continue;
        mInvokes[i].dead = true;
        anyInvokeDead = true;
        if (!Resolve(mInvokes[i].ownerHandle) || mInvokes[i].owner->mDestroying) continue;
        std::function<void()> fn = std::move(mInvokes[i].fn);
        fn();
    }
    if (anyInvokeDead) std::erase_if(mInvokes, [](const InvokeEntry& e) { return e.dead; });
}

// --- the frame ----------------------------------------------------------------

void Engine::RunStartsAndUpdates() {
    // Starts first, including those of components made by another start. Components not
    // live yet stay pending until they are.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mPendingStart.size(); ++i) {
        Component* c = mPendingStart[i];
        if (c->mStarted || c->mDestroying || !c->mObject) continue;
        if (!c->mEnabledCalled) {
            mPendingStart[kept++] = c;
            continue;
        }
        c->mStarted = true;
        c->OnStart();
    }
    mPendingStart.resize(kept);

    // Components made during updates wait for the next frame. A component whose class has
    // no update of its own leaves the list after its first call.
    const std::size_t n = mUpdateList.size();
    bool anyIdle = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = mUpdateList[i];
        if (!c->mStarted || !c->mEnabledCalled || c->mDestroying) continue;
        c->OnUpdate();
        anyIdle |= c->mNoUpdate;
    }
    if (anyIdle) std::erase_if(mUpdateList, [](const Component* c) { return c->mNoUpdate; });
}

void Engine::Frame(std::span<const platform::InputEvent> events, float frameSeconds) {
    MakeCurrent();
    mInFrame = true;
    mInput.BeginFrame(events);
    for (const platform::InputEvent& e : events) {
        if (e.type == platform::InputEventType::FocusLost) NotifyAppPause(true);
        if (e.type == platform::InputEventType::FocusGained) NotifyAppPause(false);
    }

    mTime.unscaledDeltaTime = frameSeconds;
    mTime.deltaTime = frameSeconds * mTime.timeScale;
    mTime.time += mTime.deltaTime;
    mTime.unscaledTime += frameSeconds;

    DispatchUiPointer(*this);
    RunStartsAndUpdates();
    RunRoutines();

    EndOfFrame();
    if (mPendingScene >= 0) {
        const int index = mPendingScene;
        mPendingScene = -1;
        DoLoadScene(index);
    }
    ++mTime.frameCount;
    mInFrame = false;

    BuildDrawList(*this, mDrawList);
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

// --- component helpers -----------------------------------------------------------

void Component::SetEnabled(bool on) {
    if (mEnabled == on) return;
    mEnabled = on;
    if (mObject) mObject->engine().Refresh(this);
}

bool Component::isActiveAndEnabled() const {
    // OnEnabled has run and OnDisabled not yet: the flags say it without touching the object.
    return mEnabledCalled && !mDestroying;
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!mObject) {
        Engine::Warn("StartRoutine: the component is destroyed; the routine was not started");
        return {};
    }
    return mObject->engine().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (mObject) mObject->engine().StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (mObject) mObject->engine().StopRoutinesOf(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
    if (!mObject) {
        Engine::Warn("Invoke: the component is destroyed; the call was dropped");
        return;
    }
    mObject->engine().Invoke(this, std::move(fn), seconds);
}

void Component::CancelInvokes() {
    if (mObject) mObject->engine().CancelInvokesOf(this);
}

// --- static helpers ---------------------------------------------------------------

Object* Instantiate(const Object* tmpl, Object* parent) { return Engine::Current()->Instantiate(tmpl, parent); }
void Destroy(Object* obj, float delaySeconds) { Engine::Current()->Destroy(obj, delaySeconds); }
void Destroy(Component* component) { Engine::Current()->Destroy(component); }

void Screen::SetKeepAwake(bool on) {
    if (auto* d = Engine::Current()->display()) d->SetKeepAwake(on);
}

}  // namespace engine
