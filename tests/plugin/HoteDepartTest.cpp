// Each built bundle (VST3 and LV2) with settings given before playback: from its first sample the output
// is that of an instance that has had them for a long time (the band turned on long before over silence,
// the dip's gain settled), whether the settings were set before the preparation, brought by a state
// restored between the preparation and the first block, or there before a restart.
#include "ChargeurVst3.h"
#include "ReglagesHote.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double taux = 48000.0;
constexpr int bloc = 512;

/** A host playing at 120 BPM, at the position of its sample `echantillon`. */
struct TeteHote : juce::AudioPlayHead
{
    juce::int64 echantillon = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setIsPlaying (true);
        p.setBpm (120.0);
        p.setTimeInSamples (echantillon);
        p.setPpqPosition (static_cast<double> (echantillon) / taux * 2.0);
        return p;
    }
};

struct Bords
{
    const char* bas;
    const char* haut;
};

// The default edges (the upper one alone in use), both edges, the lower one alone.
const Bords bordsEssayes[] = { { "20", "150" }, { "150", "2000" }, { "300", "20000" } };

/** A loaded instance that plays blocks of a stereo signal with its play head. */
struct Instance
{
    explicit Instance (const char* b)
        : bundle (b)
    {
        juce::String erreur;
        plugin = marelo::hote::chargerPlugin (juce::File (bundle), taux, bloc, erreur);
        if (plugin == nullptr)
            ADD_FAILURE() << erreur;
        else
            plugin->setPlayHead (&tete);
    }

    ~Instance()
    {
        if (plugin == nullptr)
            return;
        plugin->releaseResources();
        plugin->setPlayHead (nullptr);
        plugin.reset();
        marelo::hote::pomperMessages (10);
    }

    void regler (const char* id, const char* valeur)
    {
        juce::String erreur;
        EXPECT_TRUE (marelo::rendu::appliquerReglage (*plugin, id, valeur, erreur)) << id << ": " << erreur;
    }

    void reglerTout (const Bords& b, bool bande)
    {
        regler ("forme", "5"); // Porte: a full-depth dip for half of each quarter note
        regler ("bande", bande ? "1" : "0");
        regler ("bas", b.bas);
        regler ("haut", b.haut);
    }

    /** Plays `n` samples of `signal (canal, i)` from the host's sample `depuis`; the output. */
    std::vector<float> jouer (juce::int64 depuis, int n, const std::function<float (int, int)>& signal)
    {
        std::vector<float> sortie;
        juce::AudioBuffer<float> tampon (plugin->getTotalNumInputChannels(), bloc);
        juce::MidiBuffer midi;
        for (int debut = 0; debut < n; debut += bloc)
        {
            tampon.clear();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < bloc; ++i)
                    tampon.setSample (c, i, signal (c, debut + i));
            tete.echantillon = depuis + debut;
            plugin->processBlock (tampon, midi);
            for (int c = 0; c < 2; ++c)
                sortie.insert (sortie.end(), tampon.getReadPointer (c), tampon.getReadPointer (c) + bloc);
        }
        return sortie;
    }

    const char* bundle;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    TeteHote tete;
};

float silence (int, int)
{
    return 0.0f;
}

/** How the instance under test starts with its settings. */
struct Depart
{
    const char* nom;
    const char* bundle;
    std::function<void (Instance&, const Bords&)> demarrer;
};

void PrintTo (const Depart& d, std::ostream* os)
{
    *os << d.nom;
}

/** Loud audio with other edges and another shape, up to a restart. */
void jouerFort (Instance& i)
{
    i.reglerTout ({ "80", "1200" }, true);
    i.regler ("forme", "2");
    i.plugin->prepareToPlay (taux, bloc);
    juce::Random aleas (3);
    i.jouer (777, 20 * bloc, [&] (int, int) { return aleas.nextFloat() * 1.8f - 0.9f; });
}

void neuve (Instance& i, const Bords& b)
{
    i.reglerTout (b, true);
    i.plugin->prepareToPlay (taux, bloc);
}

void parEtat (Instance& i, const Bords& b)
{
    // The settings saved by another instance of the same format, restored between the preparation
    // and the first block. An LV2 host hands a plug-in its parameters' changes in its next block.
    Instance autre (i.bundle);
    autre.reglerTout (b, true);
    autre.plugin->prepareToPlay (taux, bloc);
    autre.jouer (0, bloc, silence);
    juce::MemoryBlock etat;
    autre.plugin->getStateInformation (etat);
    i.plugin->prepareToPlay (taux, bloc);
    i.plugin->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
}

void parRemiseAZero (Instance& i, const Bords& b)
{
    jouerFort (i);
    i.reglerTout (b, true);
    i.plugin->reset();
}

void parPreparation (Instance& i, const Bords& b)
{
    jouerFort (i);
    i.reglerTout (b, true);
    i.plugin->releaseResources();
    i.plugin->prepareToPlay (taux, bloc);
}

const Depart departs[] = {
    { "vst3_neuve", MARELO_VST3, neuve },
    { "vst3_etat", MARELO_VST3, parEtat },
    { "vst3_reset", MARELO_VST3, parRemiseAZero },
    { "vst3_prepare", MARELO_VST3, parPreparation },
    { "lv2_neuve", MARELO_LV2, neuve },
    { "lv2_etat", MARELO_LV2, parEtat },
    // JUCE's LV2 hosting makes a new instance, restored from the old one's state, when it prepares;
    // deactivate and activate on the same instance are the Redemarrage tests' lv2_activate.
    { "lv2_prepare", MARELO_LV2, parPreparation },
};

class HoteDepart : public ::testing::TestWithParam<Depart>
{
};
} // namespace

TEST_P (HoteDepart, LesReglagesSonnentDesLePremierEchantillon)
{
    // Noise at 0.3 from the middle of a dip (a quarter note is 24000 samples at 120 BPM).
    const juce::int64 debut = 10 * 24000 + 6000;
    const int n = 12 * bloc;
    const auto signal = [] (int c, int i)
    {
        juce::Random aleas (static_cast<juce::int64> (i) * 2 + c);
        return aleas.nextFloat() * 0.6f - 0.3f;
    };

    for (const auto& b : bordsEssayes)
    {
        // What these settings sound like: the band turned on 0.4 s before, over silence.
        Instance ancienne (GetParam().bundle);
        ASSERT_NE (ancienne.plugin, nullptr);
        ancienne.reglerTout (b, false);
        ancienne.plugin->prepareToPlay (taux, bloc);
        const int avance = 40 * bloc;
        ancienne.jouer (debut - avance, bloc, silence);
        ancienne.regler ("bande", "1");
        ancienne.jouer (debut - avance + bloc, avance - bloc, silence);
        const auto attendu = ancienne.jouer (debut, n, signal);

        Instance essai (GetParam().bundle);
        ASSERT_NE (essai.plugin, nullptr);
        GetParam().demarrer (essai, b);
        const auto obtenu = essai.jouer (debut, n, signal);

        float ecart = 0.0f, crete = 0.0f;
        std::size_t ou = 0;
        for (std::size_t i = 0; i < attendu.size(); ++i)
        {
            crete = std::max (crete, std::fabs (attendu[i]));
            if (std::fabs (obtenu[i] - attendu[i]) > ecart)
            {
                ecart = std::fabs (obtenu[i] - attendu[i]);
                ou = i;
            }
        }
        EXPECT_GT (crete, 0.1f) << b.bas << "-" << b.haut << ": the noise comes through";
        EXPECT_LE (ecart, 1.0e-6f) << b.bas << "-" << b.haut << " Hz: at channel "
                                   << ou / std::size_t (bloc) % 2 << ", sample "
                                   << ou / std::size_t (2 * bloc) * bloc + ou % std::size_t (bloc);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HoteDepart, ::testing::ValuesIn (departs),
                          [] (const auto& essai) { return std::string (essai.param.nom); });
