#pragma once
#include <cstdint>

namespace engine {

// World drawables (sprites and particle effects) are ordered by sorting order,
// then by when they were made; both kinds take their tie-break from this one counter.
// A copy is a new drawable, made later, so it takes a new number.
struct RenderSerial {
    std::uint64_t value = Next();
    RenderSerial() = default;
    RenderSerial(const RenderSerial&) : value(Next()) {}
    RenderSerial& operator=(const RenderSerial&) { return *this; }

private:
    static std::uint64_t Next() {
        static std::uint64_t next = 0;
        return ++next;
    }
};

}  // namespace engine
