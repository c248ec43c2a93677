#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/handle.h"
#include "engine/pool_alloc.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Object;

// Kinds the engine keeps separate lists of, so drawing never searches.
enum class ComponentKind : std::uint8_t { Generic, SpriteRenderer, Camera, Canvas, Count };

// Every component class says ENGINE_COMPONENT(ClassName) so that Instantiate can copy it.
#define ENGINE_COMPONENT(T) \
public:                      \
    std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<T>(*this); }

class Component : public Entity {
public:
    Component() = default;
    ~Component() override = default;
    static void* operator new(std::size_t bytes) { return detail::PoolAllocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { detail::PoolFree(p, bytes); }

    Object* object() const { return mObject; }
    bool enabled() const { return mEnabled; }
    void SetEnabled(bool on);
    // Enabled, on an active object, and not being destroyed.
    bool isActiveAndEnabled() const;

    // Entry points; all optional.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnStart() {}
    // The default marks the component as having no update, so the engine stops calling it;
    // an override must not call it.
    virtual void OnUpdate() { mNoUpdate = true; }
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}

    virtual std::unique_ptr<Component> Clone() const = 0;
    // Components list their Ref fields here so that copies point into the copy.
    virtual void RemapRefs(const RefRemapper& /*remap*/) {}

    // Routines are owned by this component's object: they stop when it is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls fn after the given seconds of game time, unless this component is destroyed first.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvokes();

    ComponentKind kind() const { return mKind; }

protected:
    Component(const Component& other) : Entity(other), mEnabled(other.mEnabled), mKind(other.mKind) {}
    Component& operator=(const Component&) = delete;
    explicit Component(ComponentKind kind) : mKind(kind) {}

private:
    friend class Engine;
    friend class Object;
    Object* mObject = nullptr;
    bool mEnabled = true;
    ComponentKind mKind = ComponentKind::Generic;
    bool mCreatedCalled = false;
    bool mEnabledCalled = false;  // OnEnabled ran and OnDisabled has not yet
    bool mStarted = false;
    bool mDestroying = false;
    bool mNoUpdate = false;
    std::uint32_t mOrder = 0;  // creation order
};

}  // namespace engine
