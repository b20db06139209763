#include "Cadence.h"

#include <gtest/gtest.h>

#include <string>

// Each character is one tick: '+' changed something or the user is at the window, '.' did not.
// The answer is the interval asked for before the next tick.
TEST (Cadence, SlowsAfterASecondStillAndComesBackAtTheFirstChange)
{
    const std::string calme (Cadence::ticsAvantRepos - 1, '.');
    struct Cas
    {
        std::string tics;
        int dernierIntervalle;
        const char* quoi;
    };
    for (const auto& c : { Cas{ "", Cadence::rapideMs, "a new window looks at full rate" },
                           Cas{ calme, Cadence::rapideMs, "not yet a second still" },
                           Cas{ calme + ".", Cadence::lenteMs, "a second still" },
                           Cas{ calme + "..........", Cadence::lenteMs, "and from then on" },
                           Cas{ calme + "..+", Cadence::rapideMs, "a change brings it back at once" },
                           Cas{ calme + "..+" + calme, Cadence::rapideMs, "and counts the second again" },
                           Cas{ calme + "+" + calme + ".", Cadence::lenteMs, "a second still again" } })
    {
        Cadence cadence;
        int intervalle = Cadence::rapideMs;
        for (char t : c.tics)
            intervalle = cadence.apres (t == '+');
        EXPECT_EQ (intervalle, c.dernierIntervalle) << c.quoi;
    }
}
