#pragma once
// A handler without arguments that survives Instantiate: a member function bound to
// a component or object through a weak reference, so that a copy's remapped reference
// calls the copy's own component.
#include <functional>
#include <type_traits>

#include "engine/bound_call.h"
#include "engine/handle.h"
#include "engine/ref.h"

namespace engine {

class Callback {
public:
    Callback() = default;

    template <class T>
    void Bind(T* target, void (T::*fn)()) {
        static_assert(std::is_base_of_v<Entity, T>, "bind to a component or an object");
        mFunction = nullptr;
        mTarget = Ref<Entity>(target);
        mCall = BoundCall<Entity>::Of(fn);
    }

    // A plain function; it is copied as it is, so it must not capture parts of a template.
    void Set(std::function<void()> fn) {
        Clear();
        mFunction = std::move(fn);
    }

    void Clear() {
        mFunction = nullptr;
        mTarget = nullptr;
        mCall = {};
    }

    bool isSet() const { return static_cast<bool>(mCall) || static_cast<bool>(mFunction); }
    // Bound to a target that no longer exists.
    bool targetGone() const { return static_cast<bool>(mCall) && !mTarget; }
    Entity* target() const { return mTarget.get(); }

    // Calls the handler when there is one and its target is alive.
    void operator()() const {
        if (mCall) {
            if (Entity* e = mTarget.get()) mCall(e);
        } else if (mFunction) {
            mFunction();
        }
    }

    void Remap(const RefRemapper& remap) { remap(mTarget); }

private:
    Ref<Entity> mTarget;
    BoundCall<Entity> mCall;
    std::function<void()> mFunction;
};

}  // namespace engine
