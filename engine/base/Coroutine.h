#pragma once
// The one door to the coroutine library, so a toolchain that only has <experimental/coroutine> can map it.
#if defined(ZD_EXPERIMENTAL_COROUTINES)
#include <experimental/coroutine>
namespace eng {
namespace coro = std::experimental;
}
#else
#include <coroutine>
namespace eng {
namespace coro = std;
}
#endif
