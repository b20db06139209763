/*
 * Plays a looped test signal through a plug-in on its own thread, paced by the clock. preparer
 * sets the buses, builds the signal and play head and keeps a pointer to the plug-in; demarrer
 * starts the thread, run processes blocks until asked to stop, and arreter ends the thread and
 * lets go of the plug-in. The plug-in is not owned and must outlive the playing. After arreter,
 * preparer is needed before another demarrer.
 */
#include "LecteurTempsReel.h"

#include "Demo.h"
#include "TempsFil.h"

namespace marelo::charge
{
LecteurTempsReel::LecteurTempsReel()
    : juce::Thread ("audio")
{
}

LecteurTempsReel::~LecteurTempsReel()
{
    arreter();
}

bool LecteurTempsReel::preparer (juce::AudioPluginInstance& p, bool enLecture, bool coups,
                                 juce::String& erreur)
{
    auto l = p.getBusesLayout();
    if (l.inputBuses.isEmpty() || l.outputBuses.isEmpty())
    {
        erreur = "le plug-in n'a pas d'entrée ou de sortie principale";
        return false;
    }
    l.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    l.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (l.inputBuses.size() > 1)
        l.inputBuses.getReference (1) =
            coups ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    if (!p.setBusesLayout (l))
    {
        erreur = "le plug-in refuse la disposition stéréo";
        return false;
    }

    // Four bars loop without a seam: the kicks fall on every beat of the loop.
    const auto boucle = rendu::genererBoucle (taux, 120.0, 4);
    accord = boucle.accord;
    kick = boucle.kick;
    avecCoups = coups;

    rendu::Transport transport;
    transport.enLecture = enLecture;
    tete = std::make_unique<rendu::TeteLecture> (transport, taux);
    // Sized once the layout is accepted, because the channel totals depend on it. processBlock
    // works in place, so the buffer must hold the larger of the two counts.
    bloc.setSize (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), tailleBloc);

    plugin = &p;
    p.setPlayHead (tete.get());
    p.setNonRealtime (false);
    p.prepareToPlay (taux, tailleBloc);
    return true;
}

void LecteurTempsReel::demarrer()
{
    if (plugin != nullptr)
        startThread (juce::Thread::Priority::highest);
}

void LecteurTempsReel::arreter()
{
    // The thread must end before the release, since run uses plugin and tete without a lock. The
    // play head is detached because tete belongs to this object, and the null pointer makes a
    // second call skip the release.
    stopThread (2000);
    if (plugin != nullptr)
    {
        plugin->releaseResources();
        plugin->setPlayHead (nullptr);
        plugin = nullptr;
    }
}

void LecteurTempsReel::run()
{
    const double periodeMs = 1000.0 * tailleBloc / taux;
    const int longueur = accord.getNumSamples();
    juce::MidiBuffer midi;
    double echeance = juce::Time::getMillisecondCounterHiRes();

    while (!threadShouldExit())
    {
        bloc.clear();
        for (int fait = 0; fait < tailleBloc;)
        {
            // A block may straddle the end of the loop. With a loop of 1000 samples and position
            // 800, the first pass copies 200 and wraps to 0, the second copies the other 312.
            const int n = juce::jmin (tailleBloc - fait, longueur - position);
            for (int c = 0; c < 2; ++c)
                bloc.copyFrom (c, fait, accord, c, position, n);
            if (avecCoups && bloc.getNumChannels() >= 4)
                for (int c = 2; c < 4; ++c)
                    bloc.copyFrom (c, fait, kick, 0, position, n);
            fait += n;
            position = (position + n) % longueur;
        }

        midi.clear();
        plugin->processBlock (bloc, midi);
        tete->avancer (tailleBloc);
        cpu.store (tempsProcesseurDuFil(), std::memory_order_relaxed);

        // The next block is due one period after this one was, whatever this one took.
        echeance += periodeMs;
        // A period is 1000 * 512 / 48000 = 10.67 ms. The wait drops the fraction, but the absolute
        // due time keeps that from building up. Only positive remainders are waited for, as a
        // negative timeout would wait without limit.
        const double reste = echeance - juce::Time::getMillisecondCounterHiRes();
        if (reste > 0.0)
            wait (static_cast<int> (reste));
        else if (reste < -10.0 * periodeMs)
            echeance = juce::Time::getMillisecondCounterHiRes(); // fell far behind: start afresh
    }
}
} // namespace marelo::charge
