#pragma once

namespace essais
{
/** Counts the heap allocations that the calling thread makes while the counter lives, to prove that
    an audio path allocates nothing. A program that links this helper has its global operator new
    replaced by a counting one; allocations by other threads (timers, network) are not counted.
    Create, use and read a counter on one thread. */
class CompteurAllocations
{
public:
    CompteurAllocations() noexcept;

    /** Allocations by this thread since the counter was made. */
    long nombre() const noexcept;

    CompteurAllocations (const CompteurAllocations&) = delete;
    CompteurAllocations& operator= (const CompteurAllocations&) = delete;

private:
    long depart;
};
} // namespace essais
