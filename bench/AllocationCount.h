#pragma once
// Heap allocations (operator new) made by the benchmark binary so far; counted by the replaced
// operator new in TweenBench.cpp.
#include <cstdint>

namespace zdbench {
uint64_t AllocationCount();
}
