// marelo-banc-page: hosts instances of the built bundle for the page's browser test and measurements,
// as a DAW would, and obeys one JSON command per line on its input, answering one JSON line each:
//   {"cmd": "ajouter", "piste": "Basse"}                         -> {"index": 0}
//   {"cmd": "lire", "index": 0, "parametre": "quantite"}         -> {"valeur": 0.4, "texte": "40 %"}
//   {"cmd": "regler", "index": 0, "parametre": "quantite", "valeur": 0.3}  a change made host-side
//   {"cmd": "piste", "index": 0, "nom": "Voix"}
//   {"cmd": "retirer", "index": 0}
//   {"cmd": "agiter", "ms": 250}    every instance changes one parameter every ms (0: stop)
//   {"cmd": "fin"}
// The leader is a separate program (marelo-chef), found on the ports of SOLVANE_PORT_ESSAI.

#include "ChargeurVst3.h"
#include "EntreeLignes.h"
#include "Json.h"
#include "Parametres.h"

#include <deque>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
/** A hosted parameter by the plug-in's id: the host sees them in the order of the ids. */
juce::AudioProcessorParameter* parametre (juce::AudioPluginInstance& p, const juce::String& id)
{
    for (size_t i = 0; i < marelo::ids::tous.size(); ++i)
        if (id == marelo::ids::tous[i] && static_cast<int> (i) < p.getParameters().size())
            return p.getParameters()[static_cast<int> (i)];
    return nullptr;
}

void repondre (const juce::var& v)
{
    std::cout << solvane::reseau::ecrireJson (v) << std::endl;
}

juce::var objet (std::initializer_list<std::pair<const char*, juce::var>> cles)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [k, v] : cles)
        o->setProperty (k, v);
    return o;
}

/** Runs the instances a little as a host does, and moves their parameters when asked to. */
struct Banc : juce::Timer
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    int agitation = 0, tour = 0;
    juce::uint32 dernier = 0;
    juce::AudioBuffer<float> tampon{ 2, 512 };
    juce::MidiBuffer midi;

    Banc() { startTimer (20); }
    ~Banc() override { stopTimer(); }

    void timerCallback() override
    {
        for (auto& p : instances)
            if (p != nullptr)
            {
                tampon.clear();
                p->processBlock (tampon, midi);
            }

        const auto maintenant = juce::Time::getMillisecondCounter();
        if (agitation > 0 && maintenant - dernier >= static_cast<juce::uint32> (agitation))
        {
            dernier = maintenant;
            ++tour;
            for (auto& p : instances)
                if (p != nullptr)
                    if (auto* q = parametre (*p, "quantite"))
                    {
                        q->beginChangeGesture();
                        q->setValueNotifyingHost (static_cast<float> (tour % 100) / 100.0f);
                        q->endChangeGesture();
                    }
        }
    }

    juce::var executer (const juce::var& c)
    {
        const auto cmd = c["cmd"].toString();
        const int index = c["index"];
        auto* instance = index >= 0 && index < static_cast<int> (instances.size())
                             ? instances[static_cast<size_t> (index)].get()
                             : nullptr;

        if (cmd == "ajouter")
        {
            juce::String erreur;
            auto p = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
            if (p == nullptr)
                return objet ({ { "erreur", erreur } });
            juce::AudioProcessor::TrackProperties proprietes;
            proprietes.name = c["piste"].toString();
            if (c.hasProperty ("piste"))
                p->updateTrackProperties (proprietes);
            p->prepareToPlay (48000.0, 512);
            instances.push_back (std::move (p));
            return objet ({ { "index", static_cast<int> (instances.size()) - 1 } });
        }
        if (cmd == "agiter")
        {
            agitation = c["ms"];
            return objet ({ { "ok", true } });
        }
        if (instance == nullptr)
            return objet ({ { "erreur", "pas d'instance " + juce::String (index) } });

        if (cmd == "retirer")
        {
            instances[static_cast<size_t> (index)]->releaseResources();
            instances[static_cast<size_t> (index)].reset();
            return objet ({ { "ok", true } });
        }
        if (cmd == "piste")
        {
            juce::AudioProcessor::TrackProperties proprietes;
            proprietes.name = c["nom"].toString();
            instance->updateTrackProperties (proprietes);
            return objet ({ { "ok", true } });
        }

        auto* q = parametre (*instance, c["parametre"].toString());
        if (q == nullptr)
            return objet ({ { "erreur", "parametre inconnu" } });
        if (cmd == "regler")
        {
            q->beginChangeGesture();
            q->setValueNotifyingHost (static_cast<float> (static_cast<double> (c["valeur"])));
            q->endChangeGesture();
            return objet ({ { "ok", true }, { "t", juce::Time::currentTimeMillis() } });
        }
        if (cmd == "lire")
            return objet ({ { "valeur", q->getValue() }, { "texte", q->getCurrentValueAsText() } });
        return objet ({ { "erreur", "commande inconnue" } });
    }
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    Banc banc;
    marelo::chef::EntreeLignes entree;
    repondre (objet ({ { "pret", true } }));

    for (;;)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        std::string ligne;
        while (entree.prendre (ligne))
        {
            const auto c = solvane::reseau::lireJson (ligne.data(), ligne.size());
            if (c["cmd"].toString() == "fin")
            {
                banc.instances.clear();
                return 0;
            }
            repondre (banc.executer (c));
        }
        if (entree.estFinie())
            break;
    }
    banc.instances.clear();
    return 0;
}
