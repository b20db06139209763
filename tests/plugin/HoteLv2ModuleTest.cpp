// The LV2 module driven through the format's C interface, as hosts other than JUCE's may drive it:
// run before its ports are connected, ports connected to null or late, states of the wrong type or
// unreadable handed to its state interface. No crash, and the output stays finite.
#include "ModuleLv2.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <lv2/atom/atom.h>

#include <cmath>
#include <limits>
#include <set>

using marelo::essais::ModuleLv2;

namespace
{
constexpr int blocMax = 512;

/** The host's buffers for every port, and what the outputs gave. */
class Hote
{
public:
    /** Nothing is connected yet. */
    explicit Hote (ModuleLv2& m)
        : module (m)
    {
        for (const auto& port : module.ports())
            aNull.insert (port.first);
    }

    /** Connects every port of the description to its buffer. */
    void brancherTout()
    {
        for (const auto& [symbole, indice] : module.ports())
            module.connecter (indice, tampon (symbole));
        aNull.clear();
    }

    void brancherANull (const juce::String& symbole)
    {
        module.connecter (module.port (symbole), nullptr);
        aNull.insert (symbole);
    }

    /** A buffer for this port, or nullptr for a port the description has not. */
    void* tampon (const juce::String& symbole)
    {
        if (symbole == "in")
            return module.sequenceEntree();
        if (symbole == "out")
            return module.sequenceSortie();
        if (symbole == "latency")
            return &latence;
        if (symbole == "freeWheeling")
            return &rouesLibres;
        if (symbole == "enabled")
            return &actif;
        if (symbole.startsWith ("audio_in_"))
            return entrees.getWritePointer (symbole.getTrailingIntValue() - 1);
        if (symbole.startsWith ("audio_out_"))
            return sorties.getWritePointer (symbole.getTrailingIntValue() - 1);
        return nullptr;
    }

    /** Runs blocks of the given sizes: a chord on the main inputs, a kick every quarter of a second on
        the side-chain's. Counts the output samples that are not finite. */
    void jouer (std::initializer_list<int> tailles, int fois = 1)
    {
        for (int f = 0; f < fois; ++f)
            for (const int n : tailles)
            {
                for (int i = 0; i < n; ++i)
                {
                    const double t = static_cast<double> (position + i) / 48000.0;
                    const double dansLeTemps = std::fmod (t, 0.25);
                    const auto accord = static_cast<float> (0.3 * std::sin (2.0 * M_PI * 220.0 * t) +
                                                            0.2 * std::sin (2.0 * M_PI * 330.0 * t));
                    const auto kick = static_cast<float> (0.9 * std::sin (2.0 * M_PI * 60.0 * dansLeTemps) *
                                                          std::exp (-dansLeTemps / 0.04));
                    for (int c = 0; c < entrees.getNumChannels(); ++c)
                        entrees.setSample (c, i, c < 2 ? accord : kick);
                }
                // Poisoned outputs: a sample the plug-in leaves unwritten is caught too.
                for (int c = 0; c < sorties.getNumChannels(); ++c)
                    juce::FloatVectorOperations::fill (sorties.getWritePointer (c),
                                                       std::numeric_limits<float>::quiet_NaN(), blocMax);
                if (aNull.count ("out") == 0)
                    module.sequenceSortie(); // the output's room given back, as hosts do before each block
                module.lancer (n);
                for (int c = 0; c < sorties.getNumChannels(); ++c)
                    for (int i = 0; i < n && aNull.count ("audio_out_" + juce::String (c + 1)) == 0; ++i)
                    {
                        const float x = sorties.getSample (c, i);
                        nonFinis += std::isfinite (x) ? 0 : 1;
                        if (std::isfinite (x))
                            crete = juce::jmax (crete, std::abs (x));
                    }
                position += n;
            }
    }

    ModuleLv2& module;
    juce::AudioBuffer<float> entrees{ 4, blocMax }, sorties{ 2, blocMax };
    float latence = -1.0f, rouesLibres = 0.0f, actif = 1.0f;
    juce::int64 position = 0;
    int nonFinis = 0;
    float crete = 0.0f;

private:
    std::set<juce::String> aNull;
};

class HoteLv2Module : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (module.estPret()) << module.erreur(); }

    ModuleLv2 module{ juce::File (MARELO_LV2), 48000.0, blocMax };
    Hote hote{ module };
};
} // namespace

// A host that runs the plug-in before it connects anything, then connects its ports between blocks.
TEST_F (HoteLv2Module, LanceAvantQueSesPortsSoientBranches)
{
    module.activer();
    hote.jouer ({ blocMax, 64 });
    hote.brancherTout();
    hote.jouer ({ blocMax }, 100);
    EXPECT_EQ (hote.nonFinis, 0);
    // The sound passes once connected, and the look-ahead shows on the latency port.
    EXPECT_GT (hote.crete, 0.3f);
    EXPECT_EQ (hote.latence, 288.0f);
}

// Ports connected to null after a few blocks, played that way, then connected again: the other outputs
// stay finite throughout and the sound comes back.
TEST_F (HoteLv2Module, PortsBranchesANull)
{
    const struct
    {
        const char* nom;
        std::vector<const char*> symboles;
    } cas[] = {
        { "side-chain", { "audio_in_3", "audio_in_4" } },
        { "one side-chain channel", { "audio_in_4" } },
        { "main inputs", { "audio_in_1", "audio_in_2" } },
        { "one output", { "audio_out_2" } },
        { "control input", { "in" } },
        { "control output", { "out" } },
        { "latency, free-wheeling, enabled", { "latency", "freeWheeling", "enabled" } },
    };

    module.activer();
    hote.brancherTout();
    hote.jouer ({ blocMax }, 10);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        for (const auto* symbole : c.symboles)
        {
            ASSERT_GE (module.port (symbole), 0) << symbole;
            hote.brancherANull (symbole);
        }
        hote.jouer ({ blocMax, 1, 0, 300 }, 20);
        EXPECT_EQ (hote.nonFinis, 0);

        hote.brancherTout();
        hote.crete = 0.0f;
        hote.jouer ({ blocMax }, 20);
        EXPECT_EQ (hote.nonFinis, 0);
        EXPECT_GT (hote.crete, 0.3f) << "no sound once connected again";
    }
}
