#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/pool_alloc.h"
#include "engine/math.h"

namespace engine {

class Engine;

// A scene object: a transform, a name, an active flag, components and ordered children.
class Object : public Entity {
public:
    ~Object() override;
    static void* operator new(std::size_t bytes) { return detail::PoolAllocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { detail::PoolFree(p, bytes); }

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

    // Transform. World values are derived from the parent chain.
    Vec3 localPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vec3 p) {
        mLocalPosition = p;
        Moved();
    }
    Quat localRotation() const { return mLocalRotation; }
    void SetLocalRotation(Quat q) {
        mLocalRotation = q;
        Moved();
    }
    Vec3 localScale() const { return mLocalScale; }
    void SetLocalScale(Vec3 s) {
        mLocalScale = s;
        Moved();
    }
    // Roots answer from their own fields; children keep the last answer until something on their
    // parent chain moves: drawing asks these of every sprite every frame, and most never move.
    Vec3 position() const {
        if (!mParent) return mLocalPosition;
        if (!(mWorldKnown & kWorldPosition)) {
            mWorldPosition = mParent->TransformPoint(mLocalPosition);
            mWorldKnown |= kWorldPosition;
        }
        return mWorldPosition;
    }
    void SetPosition(Vec3 worldPosition);
    Quat rotation() const {
        if (!mParent) return mLocalRotation;
        if (!(mWorldKnown & kWorldRotation)) {
            mWorldRotation = mParent->rotation() * mLocalRotation;
            mWorldKnown |= kWorldRotation;
        }
        return mWorldRotation;
    }
    void SetRotation(Quat worldRotation);
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 localEulerAngles() const { return mLocalRotation.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 lossyScale() const {
        if (!mParent) return mLocalScale;
        if (!(mWorldKnown & kWorldScale)) {
            mWorldScale = Scale(mParent->lossyScale(), mLocalScale);
            mWorldKnown |= kWorldScale;
        }
        return mWorldScale;
    }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { SetLocalPosition(mLocalPosition + delta); }

    // Hierarchy.
    Object* parent() const { return mParent; }
    // Keeps the world position by default, like moving a node in an editor.
    void SetParent(Object* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Object* GetChild(int index) const;
    // Direct child by name; "a/b" walks down a path.
    Object* FindChild(std::string_view path) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Object* ancestor) const;
    const std::vector<Object*>& children() const { return mChildren; }

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);
    bool destroyed() const { return mDestroyed; }
    bool persistent() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // GetComponent for a UI part whose byte names exactly its class (T is final): no dynamic_cast,
    // which costs a type-name compare for every component that is not one.
    template <class T>
    T* GetUiPart() const {
        static_assert(std::is_final_v<T>);
        for (const auto& c : mComponents)
            if (c->mUiPart == T::kUiPart && !c->mDestroying) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->mDestroying) return t;
        return nullptr;
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Object* child : mChildren)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (const auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->mDestroying) out.push_back(t);
        for (Object* child : mChildren) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->mParent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    Engine& engine() const { return *mEngine; }

private:
    friend class Engine;
    Object() = default;
    void Attach(std::unique_ptr<Component> c);
    // A local transform or the parent changed: the world values kept here and below are stale.
    void Moved() {
        if (mWorldKnown || !mChildren.empty()) ForgetWorld();
    }
    void ForgetWorld();

    static constexpr std::uint8_t kWorldPosition = 1, kWorldRotation = 2, kWorldScale = 4;

    // Hot fields first: a frame reads the transform and the flags of every object.
    Engine* mEngine = nullptr;
    Vec3 mLocalPosition;
    Quat mLocalRotation;
    Vec3 mLocalScale{1, 1, 1};
    Object* mParent = nullptr;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mDestroyed = false;   // marked; freed at the end of the frame
    bool mPersistent = false;  // root kept across scene loads
    bool mEverActive = false;
    mutable std::uint8_t mWorldKnown = 0;  // which of the three below are current
    mutable Vec3 mWorldPosition;
    mutable Quat mWorldRotation;
    mutable Vec3 mWorldScale;
    std::vector<Object*> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::string mName;
};

}  // namespace engine
