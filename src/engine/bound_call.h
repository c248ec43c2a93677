#pragma once
// A member function of any class, kept as plain bytes with a small function that calls it on a
// target: what lets Event and Callback hold handlers of every class in one type.
#include <cstddef>
#include <cstring>

namespace engine {

// Target is the type the target is stored as: void for any object, Entity for a weak reference.
template <class Target, class... Args>
class BoundCall {
public:
    BoundCall() = default;

    template <class T>
    static BoundCall Of(void (T::*fn)(Args...)) {
        static_assert(sizeof(fn) <= sizeof(mKey), "member function pointer too large");
        BoundCall call;
        std::memcpy(call.mKey, &fn, sizeof(fn));
        call.mKeySize = sizeof(fn);
        call.mThunk = [](Target* target, const unsigned char* key, Args... args) {
            void (T::*f)(Args...);
            std::memcpy(&f, key, sizeof(f));
            (static_cast<T*>(target)->*f)(args...);
        };
        return call;
    }

    // The same member function, as Unsubscribe compares them.
    template <class T>
    bool Is(void (T::*fn)(Args...)) const {
        unsigned char key[sizeof(mKey)] = {};
        std::memcpy(key, &fn, sizeof(fn));
        return mKeySize == sizeof(fn) && std::memcmp(mKey, key, sizeof(fn)) == 0;
    }

    explicit operator bool() const { return mThunk != nullptr; }
    void operator()(Target* target, Args... args) const { mThunk(target, mKey, args...); }

private:
    unsigned char mKey[16] = {};
    std::size_t mKeySize = 0;
    void (*mThunk)(Target*, const unsigned char*, Args...) = nullptr;
};

}  // namespace engine
