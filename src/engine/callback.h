#pragma once
// A handler without arguments that survives Instantiate: a member function bound to
// a component or object through a weak reference, so that a copy's remapped reference
// calls the copy's own component.
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/handle.h"
#include "engine/ref.h"

namespace engine {

class Callback {
public:
    Callback() = default;

    template <class T>
    void Bind(T* target, void (T::*fn)()) {
        static_assert(std::is_base_of_v<Entity, T>, "bind to a component or an object");
        static_assert(sizeof(fn) <= sizeof(mKey), "member function pointer too large");
        mFunction = nullptr;
        mTarget = Ref<Entity>(target);
        std::memset(mKey, 0, sizeof mKey);
        std::memcpy(mKey, &fn, sizeof(fn));
        mThunk = [](Entity* e, const unsigned char* key) {
            void (T::*f)();
            std::memcpy(&f, key, sizeof(f));
            (static_cast<T*>(e)->*f)();
        };
    }

    // A plain function; it is copied as it is, so it must not capture parts of a template.
    void Set(std::function<void()> fn) {
        Clear();
        mFunction = std::move(fn);
    }

    void Clear() {
        mFunction = nullptr;
        mTarget = nullptr;
        mThunk = nullptr;
    }

    bool isSet() const { return mThunk != nullptr || static_cast<bool>(mFunction); }
    // Bound to a target that no longer exists.
    bool targetGone() const { return mThunk != nullptr && !mTarget; }
    Entity* target() const { return mTarget.get(); }

    // Calls the handler when there is one and its target is alive.
    void operator()() const {
        if (mThunk) {
            if (Entity* e = mTarget.get()) mThunk(e, mKey);
        } else if (mFunction) {
            mFunction();
        }
    }

    void Remap(const RefRemapper& remap) { remap(mTarget); }

private:
    Ref<Entity> mTarget;
    unsigned char mKey[16] = {};
    void (*mThunk)(Entity*, const unsigned char*) = nullptr;
    std::function<void()> mFunction;
};

}  // namespace engine
