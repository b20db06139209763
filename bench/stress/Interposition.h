#pragma once

#include <cstdint>

/** Counts what a watched thread must never do: take memory from the heap, give it back, take a
    lock, wait for one. The executable defines malloc, calloc, realloc, free, the aligned forms,
    operator new and delete, the blocking calls of mutexes and read-write locks, the condition waits and
    sem_wait itself and exports them, so every shared object of the process, the VST3 module loaded
    later included, calls these. Only a thread that asked to be watched is counted; the others go
    straight to the C library. */
namespace marelo::stress
{
/** What a watched thread did. */
enum class Sorte : int
{
    allocation, ///< malloc, calloc, realloc, aligned forms, operator new
    liberation, ///< free of a non-null pointer, operator delete
    verrou,     ///< a mutex or read-write lock (or a semaphore) taken at once
    attente     ///< one found taken, so the thread had to wait; or a wait on a condition
};
inline constexpr int nombreSortes = 4;

/** Instances counted apart; counts made outside any instance go to the index -1. */
inline constexpr int maxInstances = 64;

/** Starts or stops counting on the calling thread. */
void surveillerCeFil (bool oui) noexcept;

/** The instance the watched thread is working for, -1 for none: its counts go there. */
void definirInstance (int indice) noexcept;

/** Time the calling thread spent taking stacks since the last call, in nanoseconds: the
    counter's own cost, to be taken off what it measured. */
std::int64_t prendreTempsDuCompteur() noexcept;

/** Count of one kind for one instance (-1: outside any instance). */
std::uint64_t compte (Sorte sorte, int instance) noexcept;

/** Count of one kind, all instances and outside. */
std::uint64_t total (Sorte sorte) noexcept;

/** Count of one kind whose call stack went through the module named to reperesModule (as far as
    the stacks taken tell, see SiteBrut). */
std::uint64_t totalDansModule (Sorte sorte) noexcept;

/** Clears every count and every site. Only while no watched thread runs. */
void remettreAZero() noexcept;

/** Remembers where the loaded object whose path contains nom lies in memory; false when no loaded
    object matches. */
bool reperesModule (const char* nom);

/** The path of that object as the loader gives it; empty before reperesModule found it. */
const char* cheminModule() noexcept;

/** Loads the stack unwinder and makes its first allocations now, on this unwatched thread. */
void prechauffer();

/** One call site seen: a kind and a call stack, the counter's own frames left out. Past the first
    256 events from one immediate caller, one stack in 256 is taken and the others count with the
    last stack taken from that caller. */
struct SiteBrut
{
    Sorte sorte;
    std::uint64_t nombre;
    int profondeur;
    void* const* pile;
};

/** The call sites seen since the last reset, in order of appearance; plus, per kind, the events
    beyond the table's capacity (hors). Only while no watched thread runs. */
int nombreDeSites() noexcept;
SiteBrut site (int i) noexcept;
std::uint64_t horsSites (Sorte sorte) noexcept;

/** Whether an address lies in the module named to reperesModule. */
bool dansLeModule (const void* adresse) noexcept;
} // namespace marelo::stress
