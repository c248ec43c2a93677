#pragma once
// The one place that names the coroutine header: libc++ 14 only ships the experimental one.
#if __has_include(<coroutine>) && !defined(BLOCKFALL_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
