#pragma once
// Measures the heap requests of a stretch of code in this test program (it replaces the global
// operator new), so a test can show a hostile file cannot make the reader allocate much.
#include <cstddef>

namespace NrbfTest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    size_t TotalBytes() const;
    size_t LargestBlock() const;
};

}  // namespace NrbfTest
