#pragma once

#include "Histogramme.h"
#include "TeteLecture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace marelo::stress
{
/** Share of the deadline one instance's block may take: the target of every block. */
inline constexpr double partMaxEcheance = 0.10;

/** How the audio thread plays. */
struct ReglagesFil
{
    double taux = 48000.0;
    int tailleBloc = 64;
    /** Periods to play; each period runs one block through every instance. */
    std::int64_t periodes = 0;
    /** Waits for each period's start like a sound card would; otherwise runs back to back. */
    bool tempsReel = true;
};

/** One dedicated audio thread, like a host's: every period it runs one block through each
    instance in turn, timing each call. The whole thread is watched by the counters of
    Interposition.h. Before playing it proves that the counters see calls made inside the module
    (etalonnage) and waits for lancer(). */
class FilAudio : public juce::Thread
{
public:
    enum class Etape
    {
        etalonnage,
        pret,
        lecture,
        fini
    };

    /** instances: prepared, with a stereo main bus and a mono side-chain. source: three channels
        (left, right, side-chain) read in a loop; its length is a multiple of the block size. */
    FilAudio (std::vector<juce::AudioPluginInstance*> instances, const juce::AudioBuffer<float>& source,
              const ReglagesFil& reglages);
    ~FilAudio() override;

    /** Starts with real-time scheduling when the system grants it, else at the highest ordinary
        priority; true when real-time. */
    bool demarrer();

    Etape etape() const noexcept { return etapeCourante.load (std::memory_order_acquire); }

    /** Starts playing once the calibration is read (message thread). */
    void lancer() noexcept { feuVert.store (true, std::memory_order_release); }

    /** Measures, to be read once the thread is fini. Block times leave out the time the counter
        spent taking stacks. */
    const Histogramme& tempsBloc (int instance) const { return blocs[static_cast<std::size_t> (instance)]; }
    /** A fixed computation of a few microseconds run every period on the same thread: its spread is
        the machine's, since nothing in it changes from one period to the next. */
    const Histogramme& tempsTemoin() const noexcept { return temoin; }
    /** The first periods, played before the measures start: the first call of every function
        (lazy binding, thread-local storage, buffers growing) is not a block's usual cost. */
    static constexpr std::int64_t periodesAmorce = 8;
    /** Longest block of the first periods. */
    std::int64_t pireAmorce() const noexcept { return amorce; }

    /** Blocks over the target share of the deadline, and how many of them ran in a period during
        which the thread took a page fault, was preempted, or gave the processor up itself (it
        waited for something: a lock the counters do not see, a futex). */
    struct BlocsLents
    {
        std::int64_t lents = 0, avecFaute = 0, preemptes = 0, bloques = 0;
        /** Page faults, involuntary and voluntary switches of the whole run, after the first periods. */
        std::int64_t fautes = 0, preemptions = 0, blocages = 0;
    };
    const BlocsLents& blocsLents() const noexcept { return lenteurs; }

    /** Period during which an instance's longest block ran. */
    std::int64_t periodeDuPire (int instance) const
    {
        return periodesPires[static_cast<std::size_t> (instance)];
    }
    const Histogramme& tempsPeriode() const noexcept { return periode; }
    const Histogramme& retardReveil() const noexcept { return reveil; }
    /** Periods whose blocks ended after the period's deadline. */
    std::int64_t depassements() const noexcept { return nbDepassements; }
    /** Times the thread woke more than a whole period late and skipped ahead. */
    std::int64_t decrochages() const noexcept { return nbDecrochages; }
    std::int64_t periodesJouees() const noexcept { return nbPeriodes; }

private:
    void run() override;
    void etalonner();
    void jouer();

    std::vector<juce::AudioPluginInstance*> instances;
    const juce::AudioBuffer<float>& source;
    ReglagesFil reglages;

    rendu::TeteLecture tete;
    std::vector<juce::AudioBuffer<float>> tampons;
    juce::MidiBuffer midi;

    std::vector<Histogramme> blocs;
    std::vector<std::int64_t> periodesPires;
    Histogramme periode, reveil, temoin;
    std::int64_t nbDepassements = 0, nbDecrochages = 0, nbPeriodes = 0, amorce = 0;
    BlocsLents lenteurs;

    std::atomic<Etape> etapeCourante{ Etape::etalonnage };
    std::atomic<bool> feuVert{ false };
};
} // namespace marelo::stress
