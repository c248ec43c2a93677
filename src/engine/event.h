#pragma once
// Multicast events: handlers are member functions bound to an object.
#include <type_traits>
#include <vector>

#include "engine/bound_call.h"
#include "engine/handle.h"
#include "engine/ref.h"

namespace engine {

template <class... Args>
class Event {
public:
    template <class T>
    void Subscribe(T* target, void (T::*fn)(Args...)) {
        Sub s;
        s.target = target;
        if constexpr (std::is_base_of_v<Entity, T>) s.owner = static_cast<Entity*>(target)->handle();
        s.call = BoundCall<void, Args...>::Of(fn);
        mSubs.push_back(s);
    }

    // Removes the most recent subscription of this handler on this object.
    template <class T>
    void Unsubscribe(T* target, void (T::*fn)(Args...)) {
        for (std::size_t i = mSubs.size(); i-- > 0;) {
            Sub& s = mSubs[i];
            if (!s.removed && s.target == target && s.call.Is(fn)) {
                if (mRaising > 0) {
                    s.removed = true;  // compacted once the raise is over
                    mDirty = true;
                } else {
                    mSubs.erase(mSubs.begin() + static_cast<long>(i));
                }
                return;
            }
        }
    }

    // Handlers added while raising wait for the next raise; handlers removed are not called.
    // A subscriber whose object is gone is dropped, so a long-lived event does not fill up.
    void Raise(Args... args) {
        ++mRaising;
        const std::size_t n = mSubs.size();
        for (std::size_t i = 0; i < n; ++i) {
            Sub s = mSubs[i];  // the vector may grow under us
            if (s.removed) continue;
            if (s.owner && !ResolveHandle(s.owner)) {
                mSubs[i].removed = true;
                mDirty = true;
                continue;
            }
            s.call(s.target, args...);
        }
        if (--mRaising == 0 && mDirty) {
            std::erase_if(mSubs, [](const Sub& s) { return s.removed; });
            mDirty = false;
        }
    }

    std::size_t count() const {
        std::size_t n = 0;
        for (const Sub& s : mSubs) n += s.removed ? 0 : 1;
        return n;
    }
    void Clear() {
        if (mRaising > 0) {
            for (Sub& s : mSubs) s.removed = true;
            mDirty = true;
        } else {
            mSubs.clear();
        }
    }

private:
    struct Sub {
        void* target = nullptr;
        Handle owner;
        BoundCall<void, Args...> call;
        bool removed = false;
    };
    std::vector<Sub> mSubs;
    int mRaising = 0;
    bool mDirty = false;
};

}  // namespace engine
