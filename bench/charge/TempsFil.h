#pragma once

namespace marelo::charge
{
/** Processor time the calling thread has used so far, in seconds (user and system). The framework
    has no per-thread clock: this is POSIX's; 0 where it is missing. */
double tempsProcesseurDuFil();

/** Processor time the whole process has used so far, every thread together, in seconds. */
double tempsProcesseurDuProcessus();
} // namespace marelo::charge
