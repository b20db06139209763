// Each built bundle (VST3 and LV2) under a rough host: every rate and block size, a new rate in the
// middle of the stream, the side-chain switched between blocks, automation and state calls from other
// threads while the audio plays, buffers with fewer channels than the buses.
#include "AbusHote.h"
#include "ChargeurVst3.h"
#include "Parametres.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace marelo::essais;
using marelo::hote::pomperMessages;
namespace ids = marelo::ids;

namespace
{
using Set = juce::AudioChannelSet;

/** The bundle loaded, prepared and released as a host does; the host's rate changes. */
class Bundle
{
public:
    void charger (const char* chemin)
    {
        plugin = chargerBundle (chemin);
        if (plugin != nullptr)
            appels = std::make_unique<AppelsEtat> (*plugin);
    }

    void liberer()
    {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
        pomperMessages (10);
    }

    /** Prepares at a new rate without releasing first, as a host that changes its rate mid-stream
        does, and checks the latency the host then shows. */
    void changerDeTaux (double taux, int bloc)
    {
        appels->executer ([&] { plugin->prepareToPlay (taux, bloc); });
        EXPECT_EQ (attendreLatence (*plugin, latenceAttendue (taux)), latenceAttendue (taux)) << taux;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<AppelsEtat> appels;
};

class AbusHote : public ::testing::TestWithParam<const char*>, protected Bundle
{
protected:
    void SetUp() override
    {
        charger (GetParam());
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override { liberer(); }
};
} // namespace

TEST_P (AbusHote, EveryRateAndBlockSizeOneAfterAnother)
{
    // Side-chain on and the band split in use, so the detector and the crossovers run at every rate,
    // even where the upper edge lies beyond what the rate can carry.
    plugin->enableAllBuses();
    reglerTexte (*plugin, ids::bande, "1");
    reglerTexte (*plugin, ids::bas, "100");
    reglerTexte (*plugin, ids::haut, "6000");

    const double taux[] = { 8000,  11025, 16000,  22050,  32000,  44100, 48000,
                            88200, 96000, 176400, 192000, 352800, 384000 };
    const Blocs decoupes[] = { { 1, false }, { 7, false }, { 4096, false }, { 8192, false }, { 8192, true } };

    int cas = 0;
    for (const double t : taux)
        for (const auto& d : decoupes)
        {
            SCOPED_TRACE (::testing::Message()
                          << t << " Hz, blocks of " << (d.auHasard ? "0 to " : "") << d.taille);
            // Both modes and every shape, one case after the other.
            parametre (*plugin, ids::mode).setValueNotifyingHost (cas % 2 == 0 ? 0.0f : 1.0f);
            parametre (*plugin, ids::forme).setValueNotifyingHost (static_cast<float> (cas % 7) / 6.0f);
            changerDeTaux (t, d.taille);

            Joueur joueur (*plugin, t, d, false, cas);
            const auto bilan =
                joueur.jouer (juce::jmax<juce::int64> (static_cast<juce::int64> (0.04 * t), 3 * d.taille));
            EXPECT_EQ (bilan.nonFinis, 0) << "of " << bilan.blocs << " blocks";
            // Nothing moves during a case: no click, whatever the rate and the cut.
            EXPECT_LT (bilan.crete, 1.0f);
            ++cas;
        }
}

TEST_P (AbusHote, AutomationAndStateFromOtherThreadsWhileTheAudioPlays)
{
    // The audio thread plays blocks of random sizes; another thread automates every parameter; a third
    // saves the state and restores some of its saves; the message thread meanwhile restores states
    // that each carry another drawn shape, and twice changes the rate under the running stream.
    plugin->enableAllBuses();
    reglerTexte (*plugin, ids::forme, "Perso");
    changerDeTaux (48000.0, 1024);
    const auto etats = etatsAvecFormes (*plugin);
    ASSERT_EQ (etats.size(), 4u);

    Bilan joue;
    Sauveur sauveur (*plugin, *appels);
    {
        Automate automate (*plugin);
        auto lecture = std::make_unique<Lecture> (*plugin, 48000.0, Blocs{ 1024, true });
        const double taux[] = { 96000.0, 22050.0 };
        for (int tour = 0; tour < 240; ++tour)
        {
            const auto& etat = etats[static_cast<size_t> (tour) % etats.size()];
            appels->executer (
                [&] { plugin->setStateInformation (etat.getData(), static_cast<int> (etat.getSize())); });
            pomperMessages (4);

            if (tour == 79 || tour == 159)
            {
                // The host stops its audio callback, prepares at the new rate and starts it again.
                joue.ajouter (lecture->arreter());
                const double t = taux[tour / 80];
                changerDeTaux (t, 1024);
                lecture = std::make_unique<Lecture> (*plugin, t, Blocs{ 1024, true });
            }
        }
        joue.ajouter (lecture->arreter());
    }
    sauveur.arreter();

    EXPECT_GT (joue.blocs, 100);
    EXPECT_EQ (joue.nonFinis, 0) << "of " << joue.blocs << " blocks";
    RecordProperty ("crete", std::to_string (joue.crete));
    EXPECT_GT (sauveur.sauvegardes(), 20);
    for (const auto& faute : sauveur.fautes())
        ADD_FAILURE() << "a save from another thread: " << faute;
}

INSTANTIATE_TEST_SUITE_P (Formats, AbusHote, ::testing::ValuesIn (bundles), nomDuCas);

//==============================================================================
namespace
{
/** The bus layouts a host switches between, each followed in the table by the one it switches to. */
struct Disposition
{
    const char* nom;
    Set principal, sidechain;
};

const Disposition dispositions[] = {
    { "stereo_sidechainStereo", Set::stereo(), Set::stereo() },
    { "stereo_sansSidechain", Set::stereo(), Set::disabled() },
    { "mono_sidechainStereo", Set::mono(), Set::stereo() },
    { "mono_sansSidechain", Set::mono(), Set::disabled() },
    { "stereo_sidechainMono", Set::stereo(), Set::mono() },
    { "mono_sidechainMono", Set::mono(), Set::mono() },
};

using CasDisposition = std::tuple<const char*, int>;

class AbusDispositions : public ::testing::TestWithParam<CasDisposition>, protected Bundle
{
protected:
    void SetUp() override
    {
        charger (std::get<0> (GetParam()));
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override { liberer(); }

    static juce::AudioProcessor::BusesLayout disposition (const Disposition& d)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (d.principal);
        l.inputBuses.add (d.sidechain);
        l.outputBuses.add (d.principal);
        return l;
    }

    /** Switches to `d` between blocks and plays: the kick carves a dip only when the side-chain
        reaches the plug-in. */
    void jouerAvec (const Disposition& d)
    {
        SCOPED_TRACE (d.nom);
        // A host changes buses only while the plug-in is not playing.
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (disposition (d)));
        changerDeTaux (48000.0, 512);

        Joueur joueur (*plugin, 48000.0, { 512, false }, true);
        const auto bilan = joueur.jouer (9600, latenceAttendue (48000.0) + 512);
        EXPECT_EQ (bilan.nonFinis, 0);
        if (d.sidechain.isDisabled())
            EXPECT_EQ (bilan.plusBas, 0.5f) << "no side-chain, yet the sound dipped";
        else
            EXPECT_LT (bilan.plusBas, 0.05f) << "the side-chain's kick made no dip";
    }
};
} // namespace

TEST_P (AbusDispositions, SideChainSwitchedOnAndOffBetweenBlocks)
{
    // A constant on the main input and a kick at the start on the side-chain, in Sidechain mode; this
    // layout and the next the format offers, one after the other, three times.
    const auto& d = dispositions[std::get<1> (GetParam())];
    const auto possible = [this] (const Disposition& autre)
    { return !estLv2 (*plugin) || plugin->checkBusesLayoutSupported (disposition (autre)); };
    if (!possible (d))
        GTEST_SKIP() << "an LV2 plug-in's ports are fixed (stereo in and out, the side-chain stereo or "
                        "unconnected): JUCE's LV2 hosting cannot give it "
                     << d.nom;

    const auto nb = static_cast<int> (std::size (dispositions));
    const Disposition* suivante = nullptr;
    for (int i = 1; i < nb && suivante == nullptr; ++i)
        if (const auto& autre = dispositions[(std::get<1> (GetParam()) + i) % nb]; possible (autre))
            suivante = &autre;
    ASSERT_NE (suivante, nullptr);

    reglerTexte (*plugin, ids::mode, "Sidechain");
    for (int tour = 0; tour < 3; ++tour)
    {
        SCOPED_TRACE (::testing::Message() << "round " << tour);
        jouerAvec (d);
        jouerAvec (*suivante);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Formats, AbusDispositions,
    ::testing::Combine (::testing::ValuesIn (bundles),
                        ::testing::Range (0, static_cast<int> (std::size (dispositions)))),
    [] (const ::testing::TestParamInfo<CasDisposition>& cas)
    { return nomDuFormat (std::get<0> (cas.param)) + "_" + dispositions[std::get<1> (cas.param)].nom; });

TEST_P (AbusHote, FewerChannelsInTheBufferThanOnTheBuses)
{
    // A host that hands fewer channels than the buses carry: the side-chain's, then the main input's
    // second, then none. The missing channels reach the plug-in as null or missing buffers.
    plugin->enableAllBuses();
    reglerTexte (*plugin, ids::mode, "Sidechain");
    changerDeTaux (48000.0, 512);
    juce::MidiBuffer midi;
    for (const int canaux : { 3, 2, 1, 0, 4 })
    {
        SCOPED_TRACE (::testing::Message() << canaux << " channels");
        juce::AudioBuffer<float> tampon (canaux, 512);
        juce::int64 nonFinis = 0;
        for (int bloc = 0; bloc < 40; ++bloc)
        {
            for (int c = 0; c < canaux; ++c)
                juce::FloatVectorOperations::fill (tampon.getWritePointer (c), c < 2 ? 0.5f : 0.9f, 512);
            traiterBloc (*plugin, tampon, midi);
            for (int c = 0; c < juce::jmin (canaux, 2); ++c)
                for (int i = 0; i < 512; ++i)
                    nonFinis += std::isfinite (tampon.getSample (c, i)) ? 0 : 1;
        }
        EXPECT_EQ (nonFinis, 0);
    }
}
