/*
 * Reads the kernel's /proc text files for this process afresh at each call and converts pages or
 * kibibytes to bytes, with no state kept between calls.
 */
#include "Memoire.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace marelo::stress
{
std::int64_t memoireResidente()
{
    // Second field: resident pages.
    std::ifstream statm ("/proc/self/statm");
    std::int64_t total = 0, residentes = 0;
    if (!(statm >> total >> residentes))
        return 0;
    return residentes * static_cast<std::int64_t> (sysconf (_SC_PAGESIZE));
}

std::int64_t memoireResidenteMax()
{
    std::ifstream status ("/proc/self/status");
    std::string mot;
    while (status >> mot)
        if (mot == "VmHWM:")
        {
            std::int64_t ko = 0;
            status >> ko;
            // The kernel writes this value in units of 1024 bytes: 2048 becomes 2097152.
            return ko * 1024;
        }
    return 0;
}
} // namespace marelo::stress
