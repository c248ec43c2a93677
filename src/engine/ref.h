#pragma once
// Weak references that read as null once their target is destroyed.
#include "engine/handle.h"

namespace engine {

Entity* ResolveHandle(Handle h);

class RefBase {
public:
    Handle handle;
    Entity* ResolveEntity() const { return handle ? ResolveHandle(handle) : nullptr; }
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): a Ref reads like a pointer
        if (target) handle = static_cast<const Entity*>(target)->handle();
    }
    T* get() const { return static_cast<T*>(ResolveEntity()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.handle == b.handle; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
};

// Given to components after a copy so that references into the template point into the copy.
class RefRemapper {
public:
    virtual ~RefRemapper() = default;
    virtual void Remap(RefBase& ref) const = 0;
    template <class T>
    void operator()(Ref<T>& ref) const { Remap(ref); }
    template <class Container>
    void All(Container& refs) const {
        for (auto& r : refs) Remap(r);
    }
};

}  // namespace engine
