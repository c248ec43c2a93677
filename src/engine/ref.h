#pragma once
// Weak references that read as null once their target is destroyed.
#include <cstddef>
#include <type_traits>

#include "engine/handle.h"

namespace engine {

Entity* ResolveHandle(Handle h);

class RefBase;

namespace detail {
// Set only while Instantiate copies a template's components: every Ref copied then is noted, so that
// a reference the component did not declare is still found if it points into the template afterwards.
class RefCopyLog {
public:
    virtual void Note(const RefBase* ref) = 0;
    virtual void Forget(const RefBase* ref) = 0;

protected:
    ~RefCopyLog() = default;
};
inline RefCopyLog* gRefCopyLog = nullptr;
}  // namespace detail

class RefBase {
public:
    Handle handle;
    Entity* ResolveEntity() const { return handle ? ResolveHandle(handle) : nullptr; }

    RefBase() = default;
    RefBase(const RefBase& other) noexcept : handle(other.handle) {
        if (detail::gRefCopyLog && handle) detail::gRefCopyLog->Note(this);
    }
    RefBase& operator=(const RefBase& other) noexcept {
        handle = other.handle;
        if (detail::gRefCopyLog && handle) detail::gRefCopyLog->Note(this);
        return *this;
    }
    ~RefBase() {
        if (detail::gRefCopyLog) detail::gRefCopyLog->Forget(this);
    }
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

// Visits the reference fields a component declares with ENGINE_REFS (see component.h): single Refs,
// anything iterable of them (arrays, vectors), and anything with a Remap(const RefRemapper&) of its
// own (a Callback). Instantiate uses it to point a copy's references into the copy.
class RefRemapper {
public:
    virtual ~RefRemapper() = default;
    virtual void Remap(RefBase& ref) const = 0;

    template <class... Fields>
    void Each(Fields&... fields) const {
        (Visit(fields), ...);
    }
    template <class T>
    void operator()(Ref<T>& ref) const { Remap(ref); }

private:
    template <class Field>
    void Visit(Field& field) const {
        if constexpr (std::is_base_of_v<RefBase, Field>) {
            Remap(field);
        } else if constexpr (requires { field.Remap(*this); }) {
            field.Remap(*this);
        } else {
            static_assert(
                requires { field.begin(); field.end(); },
                "ENGINE_REFS takes Refs, containers of Refs, and fields with Remap(const RefRemapper&)");
            for (auto& element : field) Visit(element);
        }
    }
};

}  // namespace engine
