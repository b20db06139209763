#pragma once

#include "Formes.h"

#include <array>
#include <atomic>
#include <mutex>

namespace marelo
{
/** Hands a rebuilt shape table from the thread that edits the shape to the audio thread.

    Triple buffer: three preallocated tables, each owned by one side at a time. The writer fills
    its back table, then swaps it with the middle one through one atomic exchange that also sets a
    "fresh" flag; the table it gets back becomes its new back table. The reader, at the start of a
    block, swaps its front table with the middle one only when the flag is set. Neither side ever
    waits for the other, the reader never sees a table that is being filled (the writer only
    touches the back table, which the reader does not hold), and any number of rebuilds during one
    block simply replace the middle table, the reader taking the newest at its next block. Nothing
    is allocated or freed after construction. Writers are serialised by a lock that the reader
    never takes.
*/
class EchangeTable
{
public:
    /** All three tables start as `initiale`. */
    explicit EchangeTable (const TableForme& initiale) noexcept;

    /** Writer side: publishes a new table. Never blocks the reader. */
    void publier (const TableForme& table);

    /** Reader side (one thread): the newest published table, taken over when one is waiting.
        The reference stays valid and unchanged until the next call. Wait-free. */
    const TableForme& acquerir() noexcept;

private:
    static constexpr int frais = 4; // flag bit next to the index (0..2) in milieu_

    std::array<TableForme, 3> tables_;
    std::atomic<int> milieu_{ 1 };
    int arriere_ = 0; // writer's table
    int avant_ = 2;   // reader's table
    std::mutex ecrivains_;

    static_assert (std::atomic<int>::is_always_lock_free);
};
} // namespace marelo
