#pragma once
// The one place that names the coroutine header: older libc++ (emscripten's) only ships the experimental one.
#if __has_include(<coroutine>) && !defined(BLOCKFALL_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
// clang 14 flags every coroutine body that falls back to std::experimental; without
// <coroutine> there is nothing else to use, so the warning only gets in the way.
#if defined(__clang__) && defined(__has_warning)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
