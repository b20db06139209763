#include "BiquadsQuatre.h"

namespace marelo
{
bool avxDisponible() noexcept
{
#if MARELO_AVX
    // Checks the system's support for the wide registers too, not only the processor's.
    return __builtin_cpu_supports ("avx");
#else
    return false;
#endif
}
} // namespace marelo
