/*
 * Reads the POSIX processor-time clocks of the calling thread and of the process, joining seconds
 * and nanoseconds into one double: 2 s and 500000000 ns give 2.5. A failed read gives 0.0.
 */
#include "TempsFil.h"

#include <ctime>

namespace marelo::charge
{
double tempsProcesseurDuFil()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    if (clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
#endif
    return 0.0;
}
} // namespace marelo::charge

namespace marelo::charge
{
double tempsProcesseurDuProcessus()
{
#if defined(CLOCK_PROCESS_CPUTIME_ID)
    timespec t{};
    if (clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t) == 0)
        return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
#endif
    return 0.0;
}
} // namespace marelo::charge
