// A host that stops and restarts the plug-in (Ardour does at each export and relocation) gets a fresh
// start: from its first sample, the output after a restart is that of an instance just made, with
// nothing of the sound before it (the look-ahead delay, the smoothing, the filters).
#include "ChargeurVst3.h"
#include "Lv2Brut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace
{
constexpr double taux = 48000.0;
constexpr int bloc = 512;

/** A loaded instance, played block by block and restarted as one kind of host restarts it. */
struct Instance
{
    virtual ~Instance() = default;
    virtual void jouer (juce::AudioBuffer<float>& tampon) = 0;
    virtual void redemarrer() = 0;
};

/** Through JUCE's hosting, restarted as `redemarrer` says. */
struct InstanceJuce : Instance
{
    InstanceJuce (const char* bundle, std::function<void (juce::AudioPluginInstance&)> r)
        : redemarrage (std::move (r))
    {
        juce::String erreur;
        plugin = marelo::hote::chargerPlugin (juce::File (bundle), taux, bloc, erreur);
        if (plugin == nullptr)
            throw std::runtime_error (erreur.toStdString());
        plugin->prepareToPlay (taux, bloc);
    }

    ~InstanceJuce() override
    {
        plugin->releaseResources();
        plugin.reset();
        marelo::hote::pomperMessages (10);
    }

    void jouer (juce::AudioBuffer<float>& tampon) override
    {
        juce::AudioBuffer<float> tous (plugin->getTotalNumInputChannels(), tampon.getNumSamples());
        tous.clear();
        for (int c = 0; c < 2; ++c)
            tous.copyFrom (c, 0, tampon, c, 0, tampon.getNumSamples());
        juce::MidiBuffer midi;
        plugin->processBlock (tous, midi);
        for (int c = 0; c < 2; ++c)
            tampon.copyFrom (c, 0, tous, c, 0, tampon.getNumSamples());
    }

    void redemarrer() override { redemarrage (*plugin); }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::function<void (juce::AudioPluginInstance&)> redemarrage;
};

/** Through the plain LV2 interface: deactivated and activated again, the same instance kept. */
struct InstanceLv2 : Instance
{
    InstanceLv2()
        : lv2 (juce::File (MARELO_LV2), taux, bloc)
    {
        if (!lv2.valide())
            throw std::runtime_error (lv2.erreur.toStdString());
        lv2.activer();
    }

    void jouer (juce::AudioBuffer<float>& tampon) override { lv2.traiter (tampon); }

    void redemarrer() override
    {
        lv2.desactiver();
        lv2.activer();
    }

    marelo::essais::Lv2Brut lv2;
};

struct Cas
{
    const char* nom;
    std::function<std::unique_ptr<Instance>()> creer;
};

void PrintTo (const Cas& c, std::ostream* os)
{
    *os << c.nom;
}

void parLaPreparation (juce::AudioPluginInstance& p)
{
    p.releaseResources();
    p.prepareToPlay (taux, bloc);
}

void parRemiseAZero (juce::AudioPluginInstance& p)
{
    p.reset();
}

const Cas cas[] = {
    // The VST3 wrapper: setProcessing off and setActive off, then on again.
    { "vst3_prepare", [] { return std::make_unique<InstanceJuce> (MARELO_VST3, parLaPreparation); } },
    { "vst3_reset", [] { return std::make_unique<InstanceJuce> (MARELO_VST3, parRemiseAZero); } },
    // JUCE's LV2 hosting makes a new instance, restored from the old one's state, when it prepares.
    { "lv2_prepare", [] { return std::make_unique<InstanceJuce> (MARELO_LV2, parLaPreparation); } },
    // What other LV2 hosts do: deactivate then activate.
    { "lv2_activate", [] { return std::make_unique<InstanceLv2>(); } },
};

class Redemarrage : public ::testing::TestWithParam<Cas>
{
protected:
    /** Plays `nbBlocs` blocks of `signal (canal, echantillon)` and returns the output. */
    static juce::AudioBuffer<float> jouer (Instance& instance, int nbBlocs,
                                           const std::function<float (int, int)>& signal)
    {
        juce::AudioBuffer<float> sortie (2, nbBlocs * bloc), tampon (2, bloc);
        for (int b = 0; b < nbBlocs; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < bloc; ++i)
                    tampon.setSample (c, i, signal (c, b * bloc + i));
            instance.jouer (tampon);
            for (int c = 0; c < 2; ++c)
                sortie.copyFrom (c, b * bloc, tampon, c, 0, bloc);
        }
        return sortie;
    }
};
} // namespace

TEST_P (Redemarrage, RepartCommeUneInstanceNeuve)
{
    juce::Random aleas (7);
    const auto fort = [&] (int, int) { return aleas.nextFloat() * 1.8f - 0.9f; };
    // Silence, then a tone: the first block shows what was left in the delay, the rest the dip's
    // clock, smoothing and phase.
    const auto apres = [] (int c, int i)
    { return i < bloc ? 0.0f : 0.5f * std::sin (0.02f * float (i)) * (c == 0 ? 1.0f : 0.7f); };

    auto redemarree = GetParam().creer();
    const auto avant = jouer (*redemarree, 30, fort);
    ASSERT_GT (avant.getMagnitude (0, 29 * bloc, bloc), 0.1f); // loud up to the restart
    redemarree->redemarrer();
    const auto obtenu = jouer (*redemarree, 8, apres);

    auto neuve = GetParam().creer();
    const auto attendu = jouer (*neuve, 8, apres);
    ASSERT_GT (attendu.getMagnitude (0, 7 * bloc, bloc), 0.1f); // the tone comes through

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < attendu.getNumSamples(); ++i)
            ASSERT_EQ (obtenu.getSample (c, i), attendu.getSample (c, i))
                << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Formats, Redemarrage, ::testing::ValuesIn (cas),
                          [] (const auto& essai) { return std::string (essai.param.nom); });
