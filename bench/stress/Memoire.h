#pragma once

#include <cstdint>

namespace marelo::stress
{
/** Resident memory of this process now, in bytes; 0 when the system does not tell. */
std::int64_t memoireResidente();

/** Highest resident memory of this process so far, in bytes; 0 when the system does not tell. */
std::int64_t memoireResidenteMax();
} // namespace marelo::stress
