#pragma once
// The one place that picks the coroutine header: g++ and current libc++ have <coroutine>,
// older libc++ (the web build) only <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
