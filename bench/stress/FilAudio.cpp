#include "FilAudio.h"

#include "Interposition.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>

namespace marelo::stress
{
namespace
{
    using Horloge = std::chrono::steady_clock;

    std::int64_t ns (Horloge::duration d) noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (d).count();
    }

    struct Systeme
    {
        std::int64_t fautes = 0, preemptions = 0, blocages = 0;
    };

    /** Page faults, involuntary and voluntary switches of this thread so far. */
    Systeme systemeDuFil() noexcept
    {
        rusage u{};
        getrusage (RUSAGE_THREAD, &u);
        return { u.ru_minflt + u.ru_majflt, u.ru_nivcsw, u.ru_nvcsw };
    }

    /** A chain of a few thousand dependent multiply-adds: the same work every time. */
    float calculTemoin (float x) noexcept
    {
        for (int i = 0; i < 4000; ++i)
            x = x * 0.999f + 0.001f;
        return x;
    }

    volatile float puitsTemoin = 0.5f;
} // namespace

FilAudio::FilAudio (std::vector<juce::AudioPluginInstance*> liste, const juce::AudioBuffer<float>& s,
                    const ReglagesFil& r)
    : juce::Thread ("Audio stress")
    , instances (std::move (liste))
    , source (s)
    , reglages (r)
    , tete (rendu::Transport{}, r.taux)
    , blocs (instances.size())
    , periodesPires (instances.size(), 0)
{
    for (auto* instance : instances)
    {
        // Main pair and side-chain: three channels, or four where the side-chain is stereo only.
        tampons.emplace_back (
            juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
            reglages.tailleBloc);
        instance->setPlayHead (&tete);
    }
    midi.ensureSize (256);
}

FilAudio::~FilAudio()
{
    stopThread (5000);
    for (auto* instance : instances)
        instance->setPlayHead (nullptr);
}

bool FilAudio::demarrer()
{
    juce::Thread::RealtimeOptions options;
    options.priority = 8;
    if (startRealtimeThread (options))
        return true;
    startThread (juce::Thread::Priority::highest);
    return false;
}

void FilAudio::run()
{
    surveillerCeFil (true);

    etalonner();
    etapeCourante.store (Etape::pret, std::memory_order_release);
    while (!feuVert.load (std::memory_order_acquire) && !threadShouldExit())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    etapeCourante.store (Etape::lecture, std::memory_order_release);
    jouer();

    surveillerCeFil (false);
    etapeCourante.store (Etape::fini, std::memory_order_release);
}

void FilAudio::etalonner()
{
    // One allocation of our own, called through pointers the compiler cannot see through.
    void* (*volatile allouer) (std::size_t) = std::malloc;
    void (*volatile liberer) (void*) = std::free;
    liberer (allouer (64));

    // One call that allocates and locks inside the module: saving a state. The hosting side takes
    // the message manager's lock for it, so the message thread keeps running meanwhile.
    definirInstance (0);
    juce::MemoryBlock etat;
    instances.front()->getStateInformation (etat);
    definirInstance (-1);
}

void FilAudio::jouer()
{
    const int n = reglages.tailleBloc;
    const int longueur = source.getNumSamples();
    const auto periodeNs = static_cast<std::int64_t> (n * 1e9 / reglages.taux);
    const auto limiteLente = static_cast<std::int64_t> (partMaxEcheance * static_cast<double> (periodeNs));
    int lecture = 0;

    auto origine = Horloge::now();
    for (std::int64_t k = 0; k < reglages.periodes && !threadShouldExit(); ++k)
    {
        // Deadlines from the start, so that a late wake-up does not move the ones after it.
        auto debut = origine + std::chrono::nanoseconds ((k * n * 1'000'000'000LL) /
                                                         static_cast<std::int64_t> (reglages.taux));
        if (reglages.tempsReel)
        {
            std::this_thread::sleep_until (debut);
            const auto retard = ns (Horloge::now() - debut);
            reveil.ajouter (retard);
            if (retard > periodeNs)
            {
                // A sound card would have dropped these periods: start again from now.
                ++nbDecrochages;
                origine += std::chrono::nanoseconds (retard);
                debut += std::chrono::nanoseconds (retard);
            }
        }

        const auto systemeAvant = systemeDuFil();
        const auto debutPeriode = Horloge::now();
        std::int64_t compteurPeriode = 0;
        int lentes = 0;
        for (std::size_t i = 0; i < instances.size(); ++i)
        {
            auto& tampon = tampons[i];
            for (int c = 0; c < tampon.getNumChannels(); ++c)
                tampon.copyFrom (c, 0, source, juce::jmin (c, source.getNumChannels() - 1), lecture, n);
            midi.clear();

            prendreTempsDuCompteur();
            const auto avant = Horloge::now();
            definirInstance (static_cast<int> (i));
            instances[i]->processBlock (tampon, midi);
            definirInstance (-1);
            const auto apres = Horloge::now();
            const auto compteur = prendreTempsDuCompteur();
            const auto duree = ns (apres - avant) - compteur;
            compteurPeriode += compteur;

            if (k < periodesAmorce)
            {
                amorce = std::max (amorce, duree);
                continue;
            }
            if (duree > blocs[i].maximum())
                periodesPires[i] = k;
            if (duree > limiteLente)
                ++lentes;
            blocs[i].ajouter (duree);
        }

        // Every block of the period must be done before the next period starts.
        const auto fin = Horloge::now();
        puitsTemoin = calculTemoin (puitsTemoin);
        const auto finTemoin = Horloge::now();
        if (k >= periodesAmorce)
        {
            const auto systemeApres = systemeDuFil();
            const auto fautes = systemeApres.fautes - systemeAvant.fautes;
            const auto preemptions = systemeApres.preemptions - systemeAvant.preemptions;
            const auto blocages = systemeApres.blocages - systemeAvant.blocages;
            lenteurs.fautes += fautes;
            lenteurs.blocages += blocages;
            lenteurs.bloques += blocages > 0 ? lentes : 0;
            lenteurs.preemptions += preemptions;
            lenteurs.lents += lentes;
            lenteurs.avecFaute += fautes > 0 ? lentes : 0;
            lenteurs.preemptes += preemptions > 0 ? lentes : 0;

            periode.ajouter (ns (fin - debutPeriode) - compteurPeriode);
            temoin.ajouter (ns (finTemoin - fin));
            if (reglages.tempsReel && fin > debut + std::chrono::nanoseconds (periodeNs))
                ++nbDepassements;
        }

        tete.avancer (n);
        lecture = (lecture + n) % longueur;
        ++nbPeriodes;
    }
}
} // namespace marelo::stress
