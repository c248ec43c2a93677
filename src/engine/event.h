#pragma once
// Multicast events: handlers are member functions bound to an object.
#include <cstring>
#include <type_traits>
#include <vector>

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
        static_assert(sizeof(fn) <= sizeof(s.key), "member function pointer too large");
        std::memcpy(s.key, &fn, sizeof(fn));
        s.keySize = sizeof(fn);
        s.thunk = [](void* obj, const unsigned char* key, Args... args) {
            void (T::*f)(Args...);
            std::memcpy(&f, key, sizeof(f));
            (static_cast<T*>(obj)->*f)(args...);
        };
        mSubs.push_back(s);
    }

    // Removes the most recent subscription of this handler on this object.
    template <class T>
    void Unsubscribe(T* target, void (T::*fn)(Args...)) {
        unsigned char key[sizeof(Sub::key)] = {};
        std::memcpy(key, &fn, sizeof(fn));
        for (std::size_t i = mSubs.size(); i-- > 0;) {
            Sub& s = mSubs[i];
            if (!s.removed && s.target == target && s.keySize == sizeof(fn) && std::memcmp(s.key, key, sizeof(fn)) == 0) {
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
    void Raise(Args... args) {
        ++mRaising;
        const std::size_t n = mSubs.size();
        for (std::size_t i = 0; i < n; ++i) {
            Sub s = mSubs[i];  // the vector may grow under us
            if (s.removed) continue;
            if (s.owner && !ResolveHandle(s.owner)) continue;  // bound object is gone
            s.thunk(s.target, s.key, args...);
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
        unsigned char key[16] = {};
        std::size_t keySize = 0;
        void (*thunk)(void*, const unsigned char*, Args...) = nullptr;
        bool removed = false;
    };
    std::vector<Sub> mSubs;
    int mRaising = 0;
    bool mDirty = false;
};

}  // namespace engine
