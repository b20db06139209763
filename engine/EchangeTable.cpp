#include "EchangeTable.h"

namespace marelo
{
EchangeTable::EchangeTable (const TableForme& initiale) noexcept
{
    tables_.fill (initiale);
}

void EchangeTable::publier (const TableForme& table)
{
    const std::lock_guard<std::mutex> verrou (ecrivains_);
    tables_[static_cast<std::size_t> (arriere_)] = table;
    // Release: the table's contents are visible to whoever takes this index over.
    arriere_ = milieu_.exchange (arriere_ | frais, std::memory_order_acq_rel) & ~frais;
}

const TableForme& EchangeTable::acquerir() noexcept
{
    if ((milieu_.load (std::memory_order_relaxed) & frais) != 0)
        avant_ = milieu_.exchange (avant_, std::memory_order_acq_rel) & ~frais;
    return tables_[static_cast<std::size_t> (avant_)];
}
} // namespace marelo
