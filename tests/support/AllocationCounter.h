#pragma once

#include <cstdint>

namespace Ferrox::test
{

/** Counts global operator new calls on every thread while an instance is alive.

    The test library replaces the global allocation functions; they count only while a counter is armed, so
    a test can prove that a processing call allocates nothing:
    @code
    Ferrox::test::AllocationCounter allocations;
    processor.process (in, out, 512);
    EXPECT_EQ (allocations.getCount(), 0);
    @endcode
    Counters do not nest.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    /** Allocations since construction. */
    [[nodiscard]] std::int64_t getCount() const noexcept;
};

} // namespace Ferrox::test
