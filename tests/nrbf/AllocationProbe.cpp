/*
 * Replaces the global operator new to add up the sizes requested while a probe lives; frees
 * subtract nothing. The counters are shared, so probes must not overlap: a second one would reset
 * the first.
 */
#include "tests/nrbf/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {
bool s_active = false;
size_t s_total = 0;
size_t s_largest = 0;
}  // namespace

void* operator new(size_t size) {
    if (s_active) {
        s_total += size;
        if (size > s_largest) s_largest = size;
    }
    // malloc(0) may return null, which would look like a failure.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace NrbfTest {

AllocationProbe::AllocationProbe() {
    s_total = 0;
    s_largest = 0;
    s_active = true;
}
AllocationProbe::~AllocationProbe() { s_active = false; }
size_t AllocationProbe::TotalBytes() const { return s_total; }
size_t AllocationProbe::LargestBlock() const { return s_largest; }

}  // namespace NrbfTest
