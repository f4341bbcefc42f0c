#pragma once
// Counts every global operator new in the benchmark process, so a benchmark can show that its
// steady state allocates nothing: take the count before and after the timed loop.
#include <cstdint>

namespace Bench {
uint64_t AllocCount();
}
