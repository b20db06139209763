/*
 * Runs a small table of periodic tasks against the hosted instances whenever the caller polls it.
 * commencer sets the first due time of each task and clears the counts, then avancer compares the
 * given time with those due times and calls the member functions that are due. Each completed
 * round raises its own count, and the counts for parameters, automation and shapes also choose
 * what the next round sends. The instances and the leader are borrowed, so they must outlive this
 * object.
 */
#include "Agitation.h"

#include "EtatHote.h"
#include "Messages.h"
#include "NomsEtat.h"
#include "Parametres.h"
#include "TexteForme.h"

#include <cmath>

namespace marelo::stress
{
namespace
{
    /** Rounds a late task may run at once before the rest is dropped. */
    constexpr int rattrapageMax = 8;

    std::chrono::nanoseconds intervalle (double parSeconde)
    {
        // 200 per second gives 5,000,000 ns. The floor of 0.001 turns a rate of zero or less into
        // one round per 1000 s instead of dividing by zero.
        return std::chrono::nanoseconds (static_cast<std::int64_t> (1e9 / juce::jmax (0.001, parSeconde)));
    }

    /** Shape number k: 2 to 32 points, levels and bends that move from one shape to the next. */
    std::vector<PointForme> formeNumero (int k)
    {
        // k % 31 lies in 0 to 30, so n is at least 2 and the division by n - 1 below is valid.
        // Shape 30 has 32 points and shape 31 is back to 2.
        const int n = 2 + k % 31;
        std::vector<PointForme> points;
        for (int i = 0; i < n; ++i)
        {
            const float x = static_cast<float> (i) / static_cast<float> (n - 1);
            const float y =
                0.5f + 0.5f * std::sin (0.37f * static_cast<float> (k) + 1.3f * static_cast<float> (i));
            const float arrondi = 0.8f * std::sin (0.11f * static_cast<float> (k) + static_cast<float> (i));
            points.push_back ({ x, y, arrondi });
        }
        return points;
    }
} // namespace

Agitation::Agitation (std::vector<juce::AudioPluginInstance*> liste, solvane::reseau::Chef& c,
                      const Cadences& cadences)
    : instances (std::move (liste))
    , chef (c)
    , pistes (instances.size())
{
    taches = { { intervalle (cadences.reglages), {}, &Agitation::reglerLesMembres },
               { intervalle (cadences.formes), {}, &Agitation::changerForme },
               { intervalle (cadences.etats), {}, &Agitation::sauverEtRestaurer },
               { intervalle (cadences.pistes), {}, &Agitation::renommerPistes } };
    // A zero rate must leave the task out altogether: commencer makes each listed task due at
    // once, so it would otherwise still run.
    if (cadences.automations > 0.0)
        taches.push_back ({ intervalle (cadences.automations), {}, &Agitation::automatiser });
}

void Agitation::commencer (Instant debut)
{
    for (auto& tache : taches)
        tache.prochaine = debut;
    // Track names, their round number, the expected shape and the random sequence are kept; only
    // the counts restart.
    resultats = {};
}

void Agitation::avancer (Instant t)
{
    for (auto& tache : taches)
    {
        // Stepping the due time by the interval keeps the average rate. A 5 ms task due at 0 and
        // polled at 20 ms runs five times; polled at 100 ms it runs eight times and is next due at
        // 105 ms.
        for (int tour = 0; t >= tache.prochaine && tour < rattrapageMax; ++tour)
        {
            (this->*tache.action)();
            tache.prochaine += tache.intervalle;
        }
        if (t >= tache.prochaine)
            tache.prochaine = t + tache.intervalle;
    }
}

void Agitation::reglerLesMembres()
{
    // One parameter per round, each in turn, each member its own value: all ten move several times a
    // second, the mode and the band switch included.
    const auto* id = ids::tous[static_cast<std::size_t> (resultats.reglages %
                                                         static_cast<std::int64_t> (ids::tous.size()))];
    for (const auto& [client, info] : chef.getMembres())
        chef.envoyerA (client, solvane::reseau::messageReglerValeur (id, hasard.nextDouble()));
    ++resultats.reglages;
}

void Agitation::automatiser()
{
    // Each instance its own parameter and value; the ten in turn.
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        const auto& parametres = instances[i]->getParameters();
        const auto k = static_cast<int> ((resultats.automations + static_cast<std::int64_t> (i)) %
                                         static_cast<std::int64_t> (ids::tous.size()));
        // The index wraps on the size of ids::tous, not on this instance's own list, so a shorter
        // list simply skips the round.
        if (k < parametres.size())
            parametres[k]->setValue (hasard.nextFloat());
    }
    ++resultats.automations;
}

void Agitation::changerForme()
{
    auto& instance = *instances.front();
    juce::MemoryBlock etat;
    instance.getStateInformation (etat);
    auto xml = hote::etatDuPlugin (etat);
    if (xml == nullptr)
    {
        // Leaving before the count of shapes goes up means the next round tries the same shape
        // number again.
        ++resultats.etatsIllisibles;
        return;
    }

    const auto texte = texteDePoints (formeNumero (static_cast<int> (resultats.formes)));
    xml->setAttribute (etat::proprieteForme, juce::String (texte));
    const auto nouvel = hote::etatPourHote (etat, *xml);
    instance.setStateInformation (nouvel.getData(), static_cast<int> (nouvel.getSize()));

    // The text is parsed and written back to get the cleaned form to expect. If it does not parse,
    // the previous expectation stays.
    if (const auto nettoyes = pointsDeTexte (texte))
        formeAttendue = juce::String (texteDePoints (*nettoyes));
    ++resultats.formes;
}

void Agitation::sauverEtRestaurer()
{
    const auto debut = juce::Time::getMillisecondCounterHiRes();
    for (auto* instance : instances)
    {
        juce::MemoryBlock etat;
        instance->getStateInformation (etat);
        instance->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
    }
    resultats.pireRondeEtats =
        juce::jmax (resultats.pireRondeEtats, juce::Time::getMillisecondCounterHiRes() - debut);
    ++resultats.etats;
}

void Agitation::renommerPistes()
{
    // Kept apart from resultats.pistes, which commencer resets: a renaming before the run is round
    // 1, and the first one during it is round 2.
    ++tourPistes;
    for (std::size_t i = 0; i < instances.size(); ++i)
    {
        juce::AudioProcessor::TrackProperties proprietes;
        proprietes.name = juce::String::fromUTF8 ("Piste ") + juce::String (i + 1) +
                          juce::String::fromUTF8 (" \xc2\xb7 prise ") + juce::String (tourPistes);
        instances[i]->updateTrackProperties (proprietes);
        pistes[i] = proprietes.name;
    }
    ++resultats.pistes;
}
} // namespace marelo::stress
