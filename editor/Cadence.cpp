/*
 * Counts calm ticks up to ticsAvantRepos; one active tick restores the fast interval.
 */
#include "Cadence.h"

int Cadence::apres (bool actif) noexcept
{
    if (actif)
        ticsCalmes = 0;
    else if (ticsCalmes < ticsAvantRepos)
        ++ticsCalmes;
    return ticsCalmes >= ticsAvantRepos ? lenteMs : rapideMs;
}
