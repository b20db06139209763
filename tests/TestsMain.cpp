#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
/** Every processor made by a test runs a network member: keep those members away from the ports a
    user's leader listens on. Tests that need a leader choose their own range before this matters. */
void eloignerDesPortsDeLUtilisateur()
{
    if (std::getenv ("SOLVANE_PORT_ESSAI") != nullptr)
        return;
    setenv ("SOLVANE_PORT_ESSAI", "29000", 0);
}
} // namespace

// JUCE is initialised once for the whole program so parameter trees, timers and components work.
int main (int argc, char** argv)
{
    eloignerDesPortsDeLUtilisateur();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
