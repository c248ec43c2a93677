#pragma once
// Objects and components come from size-class pools: made one after another, they lie
// side by side in memory, which keeps a frame over thousands of them in the cache.
#include <cstddef>

namespace engine::detail {

void* PoolAllocate(std::size_t bytes);
void PoolFree(void* p, std::size_t bytes) noexcept;

}  // namespace engine::detail
