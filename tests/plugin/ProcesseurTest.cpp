/*
 * Checks what the processor declares to a host: its identity and buses, the layouts it accepts,
 * its latency and the track name it keeps. No audio is processed here; the latency test only calls
 * prepareToPlay several times and counts the notifications sent to a listener.
 */
#include "MareloProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Without a value for sidechain the layout has a single input bus; with a disabled set it has a
// second one with no channels. Both forms are tested. The main input must be added first, as buses
// are known by index.
juce::AudioProcessor::BusesLayout disposition (Set principal, Set sortie, std::optional<Set> sidechain)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (principal);
    l.outputBuses.add (sortie);
    if (sidechain)
        l.inputBuses.add (*sidechain);
    return l;
}

struct CompteurLatence : juce::AudioProcessorListener
{
    int changements = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        if (d.latencyChanged)
            ++changements;
    }
};
} // namespace

TEST (Processeur, Identite)
{
    MareloProcessor p;
    EXPECT_EQ (p.getName(), "Marelo");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    // There is one fixed, unnamed program, and renaming it has no effect.
    p.changeProgramName (0, "x");
    EXPECT_TRUE (p.getProgramName (0).isEmpty());

    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Sortie");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_FALSE (p.getBus (true, 1)->isEnabledByDefault());
    EXPECT_EQ (p.getBus (true, 1)->getDefaultLayout(), Set::stereo());
}

TEST (Processeur, DispositionsDeBus)
{
    // The main input and output must match and be mono or stereo. The side-chain may be absent,
    // disabled, mono or stereo, whatever the width of the track.
    const struct
    {
        const char* nom;
        juce::AudioProcessor::BusesLayout l;
        bool acceptee;
    } cas[] = {
        { "stereo", disposition (Set::stereo(), Set::stereo(), std::nullopt), true },
        { "mono/mono", disposition (Set::mono(), Set::mono(), std::nullopt), true },
        { "mono/stereo", disposition (Set::mono(), Set::stereo(), std::nullopt), false },
        { "stereo/mono", disposition (Set::stereo(), Set::mono(), std::nullopt), false },
        { "5.1", disposition (Set::create5point1(), Set::create5point1(), std::nullopt), false },
        { "aucun canal", disposition (Set::disabled(), Set::disabled(), std::nullopt), false },
        { "sidechain desactive", disposition (Set::stereo(), Set::stereo(), Set::disabled()), true },
        { "sidechain mono", disposition (Set::stereo(), Set::stereo(), Set::mono()), true },
        { "sidechain stereo, piste mono", disposition (Set::mono(), Set::mono(), Set::stereo()), true },
        { "sidechain 5.1", disposition (Set::stereo(), Set::stereo(), Set::create5point1()), false },
        { "sidechain LCR", disposition (Set::stereo(), Set::stereo(), Set::createLCR()), false },
    };

    MareloProcessor p;
    for (const auto& c : cas)
        EXPECT_EQ (p.isBusesLayoutSupported (c.l), c.acceptee) << c.nom;
}

TEST (Processeur, LatenceNotifieeUneFois)
{
    MareloProcessor p;
    CompteurLatence compteur;
    p.addListener (&compteur);

    p.prepareToPlay (48000.0, 512);
    // The expected values amount to 6 ms: 48000 * 0.006 = 288, and 44100 * 0.006 = 264.6, rounded
    // to 265.
    EXPECT_EQ (p.getLatencySamples(), 288);
    p.prepareToPlay (48000.0, 256);
    // Still one: the second call changed only the block size, which leaves the latency as it was.
    EXPECT_EQ (compteur.changements, 1);

    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 265);
    EXPECT_EQ (compteur.changements, 2);

    p.prepareToPlay (500.0, 512); // not a usable rate: 48 kHz is assumed
    EXPECT_EQ (p.getLatencySamples(), 288);
    // The listener is destroyed before the processor, being declared after it, so it has to be
    // removed first.
    p.removeListener (&compteur);
}

TEST (Processeur, ProprietesDePiste)
{
    MareloProcessor p;
    juce::AudioProcessor::TrackProperties piste;
    piste.name = "Basse";
    p.updateTrackProperties (piste);
    EXPECT_EQ (p.getNomPiste(), "Basse");

    // An update that carries only a colour must not erase the known name.
    juce::AudioProcessor::TrackProperties sansNom;
    sansNom.colour = juce::Colours::red;
    p.updateTrackProperties (sansNom);
    EXPECT_EQ (p.getNomPiste(), "Basse");
}
