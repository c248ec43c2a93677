/*
 * Serves blocks of up to 1024 bytes from 64 size classes and passes larger requests to operator
 * new. PoolAllocate reuses a freed block of the class if there is one, and otherwise cuts the next
 * from the class's current chunk. PoolFree finds the class from bytes alone, so it must be given
 * the size used to allocate. Chunks are kept for the life of the process.
 */
#include "engine/pool_alloc.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

namespace engine::detail {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 1024;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

// The link is stored in the freed block itself, so free lists need no memory of their own.
struct FreeNode {
    FreeNode* next;
};

// Main thread only, like every object and component.
struct Pools {
    std::array<FreeNode*, kClasses> freeLists{};
    std::array<char*, kClasses> cursor{};
    std::array<char*, kClasses> end{};
    std::vector<std::unique_ptr<char[]>> chunks;
};

Pools& pools() {
    static Pools* p = new Pools();  // never destroyed: objects may outlive static teardown
    return *p;
}

// Class 0 takes 1 to 16 bytes, class 1 takes 17 to 32: 24 bytes give (24 + 15) / 16 - 1 = 1. Zero
// would wrap around, so callers raise it to 1 first.
std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBypass = true;  // let the address sanitizer see every object on its own
#else
constexpr bool kBypass = false;
#endif

void* PoolAllocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (kBypass || bytes > kMaxPooled) return ::operator new(bytes);
    Pools& p = pools();
    const std::size_t c = ClassOf(bytes);
    if (FreeNode* n = p.freeLists[c]) {
        p.freeLists[c] = n->next;
        return n;
    }
    const std::size_t size = (c + 1) * kGranule;
    if (p.cursor[c] == nullptr || p.cursor[c] + size > p.end[c]) {
        p.chunks.emplace_back(new char[kChunkBytes]);
        p.cursor[c] = p.chunks.back().get();
        p.end[c] = p.cursor[c] + kChunkBytes;
    }
    void* out = p.cursor[c];
    p.cursor[c] += size;
    return out;
}

void PoolFree(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (bytes == 0) bytes = 1;
    if (kBypass || bytes > kMaxPooled) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = pools();
    const std::size_t c = ClassOf(bytes);
    auto* n = static_cast<FreeNode*>(ptr);
    n->next = p.freeLists[c];
    p.freeLists[c] = n;
}

}  // namespace engine::detail
