#pragma once

/** How often the window looks at the processor. Thirty times a second while what it shows moves or
    the pointer is over it; ten times a second once it has been still for a second, so that a window
    left open on a stopped track hardly wakes the host's message thread. After a still spell the
    first change shows within a tenth of a second, and from then on at the full rate. */
class Cadence
{
public:
    static constexpr int rapideMs = 33;
    static constexpr int lenteMs = 100;
    static constexpr int ticsAvantRepos = 30;

    /** After a tick: whether it changed anything on screen or the user is at the window. Gives the
        interval until the next tick, in milliseconds. */
    int apres (bool actif) noexcept;

private:
    int ticsCalmes = 0;
};
