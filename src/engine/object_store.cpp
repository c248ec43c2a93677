// The object store: handle slots, making objects and attaching components, activation, and
// destruction through the queues that the end of the frame empties.
#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

namespace {
// Generations are unique across engines, so a handle kept from an earlier engine (a static event's
// subscriber, say) never resolves in a later one that happens to reuse the slot index.
std::uint32_t gNextGeneration = 1;
std::uint32_t NewGeneration() {
    if (gNextGeneration == 0) gNextGeneration = 1;
    return gNextGeneration++;
}
}  // namespace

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
    if (c->mKind != ComponentKind::Generic) {
        mByKind[static_cast<std::size_t>(c->mKind)].push_back(c);
        ++mKindVersion[static_cast<std::size_t>(c->mKind)];
    }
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
        if (!c->mStarted) mStartsDue = true;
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
        for (std::size_t k = 0; k < std::size(mByKind); ++k)
            if (std::erase_if(mByKind[k], dead) > 0) ++mKindVersion[k];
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

}  // namespace engine
