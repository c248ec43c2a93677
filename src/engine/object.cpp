/*
 * Places objects in a tree and converts between local and world space by walking the parent chain.
 * Only local values are authoritative; world setters convert to local first, and cached world
 * values are dropped when something above changes. An object is listed either in its parent's
 * children or in the engine's roots, and the order of that list is its sibling order. Changes of
 * activity and new components are passed on to the engine, which may run component code before
 * returning.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

Object::~Object() = default;

Vec3 Object::TransformPoint(Vec3 local) const {
    const Vec3 inParent = mLocalPosition + mLocalRotation * Scale(mLocalScale, local);
    return mParent ? mParent->TransformPoint(inParent) : inParent;
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    // Undoes the outermost ancestor first, then this object's offset, rotation and scale, the
    // reverse of TransformPoint(). An axis scaled to 0 has no inverse and yields 0.
    const Vec3 inParent = mParent ? mParent->InverseTransformPoint(world) : world;
    const Vec3 unrotated = mLocalRotation.Inverse() * (inParent - mLocalPosition);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(unrotated.x, mLocalScale.x), div(unrotated.y, mLocalScale.y), div(unrotated.z, mLocalScale.z)};
}

void Object::SetPosition(Vec3 world) { SetLocalPosition(mParent ? mParent->InverseTransformPoint(world) : world); }

void Object::SetRotation(Quat q) { SetLocalRotation(mParent ? mParent->rotation().Inverse() * q : q); }

void Object::ForgetWorld() {
    mWorldKnown = 0;
    // The walk can't stop at a child with nothing cached: TransformPoint() caches nothing on the
    // way up, so a grandchild may hold a world position while its parent holds none.
    for (Object* child : mChildren) child->ForgetWorld();
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == mParent || mDestroyed) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Engine::Warn("SetParent: '" + mName + "' cannot become a child of its own descendant");
        return;
    }
    // Read before relinking, since these come from the old parent chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    auto& siblings = mParent ? mParent->mChildren : mEngine->mRoots;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    mParent = newParent;
    // Only a root's own flag counts, so any move clears it, even one to the root; MarkPersistent()
    // sets it after its SetParent() call.
    mPersistent = false;
    (newParent ? newParent->mChildren : mEngine->mRoots).push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        mLocalScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // The scale was written directly, and without worldPositionStays no setter ran, so the caches
    // must be dropped here.
    ForgetWorld();
    // Comes last because it can run component callbacks, which should find the links and transform
    // finished.
    mEngine->OnActiveChanged(this);
}

Object* Object::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return mChildren[static_cast<std::size_t>(index)];
}

Object* Object::FindChild(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        // Takes the first child of that name and never backtracks to a later namesake. An empty
        // path returns this object.
        for (Object* c : at->mChildren) {
            if (c->mName == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

int Object::siblingIndex() const {
    const auto& siblings = mParent ? mParent->mChildren : mEngine->mRoots;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Object::SetSiblingIndex(int index) {
    auto& siblings = mParent ? mParent->mChildren : mEngine->mRoots;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after removal: with four siblings three remain, so 3 or anything larger means last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Object::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* p = mParent; p; p = p->mParent)
        if (p == ancestor) return true;
    return false;
}

void Object::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    mEngine->OnActiveChanged(this);
}

bool Object::persistent() const {
    const Object* root = this;
    while (root->mParent) root = root->mParent;
    return root->mPersistent;
}

void Object::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set and the component stored before the engine hears of it, as it reads
    // the owner and may run OnCreated() at once.
    raw->mObject = this;
    mComponents.push_back(std::move(c));
    mEngine->OnComponentAttached(raw);
}

}  // namespace engine
