#pragma once
#include <cstdint>

namespace engine {

// Slot and generation of a live object or component; index 0 is "none".
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(Handle a, Handle b) = default;
};

class Engine;

// Common base of objects and components: what a weak reference can point at.
class Entity {
public:
    Entity() = default;
    Entity(const Entity&) {}  // a copy is a new entity: it gets its own handle
    Entity& operator=(const Entity&) { return *this; }
    virtual ~Entity() = default;
    Handle handle() const { return mHandle; }

private:
    friend class Engine;
    Handle mHandle;
};

}  // namespace engine
