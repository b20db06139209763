/*
 * Replaces the program's global new and delete with versions built on malloc and free that add to
 * a per-thread tally. A counter notes the tally when it is made and reports the difference later,
 * so several counters can overlap on one thread.
 */
#include "CompteurAllocations.h"

#include <cstdlib>
#include <new>

namespace
{
// A plain thread-local word: usable from operator new at any point of a thread's life.
thread_local long allocationsDuFil = 0;

void* allouer (std::size_t taille)
{
    // Counted before malloc, so a request that fails counts too.
    ++allocationsDuFil;
    // malloc (0) may return null, which would pass for exhausted memory here.
    if (void* p = std::malloc (taille == 0 ? 1 : taille))
        return p;
    throw std::bad_alloc();
}

void* allouerSansLancer (std::size_t taille) noexcept
{
    ++allocationsDuFil;
    return std::malloc (taille == 0 ? 1 : taille);
}
} // namespace

void* operator new (std::size_t taille)
{
    return allouer (taille);
}
void* operator new[] (std::size_t taille)
{
    return allouer (taille);
}
void* operator new (std::size_t taille, const std::nothrow_t&) noexcept
{
    return allouerSansLancer (taille);
}
void* operator new[] (std::size_t taille, const std::nothrow_t&) noexcept
{
    return allouerSansLancer (taille);
}
// Freeing leaves the tally alone: it counts requests, not live blocks.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace essais
{
CompteurAllocations::CompteurAllocations() noexcept
    : depart (allocationsDuFil)
{
}

long CompteurAllocations::nombre() const noexcept
{
    return allocationsDuFil - depart;
}
} // namespace essais
