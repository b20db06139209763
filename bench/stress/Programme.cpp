#include "Programme.h"

#include "Agitation.h"
#include "ChargeurVst3.h"
#include "Demo.h"
#include "EtatHote.h"
#include "FilAudio.h"
#include "Interposition.h"
#include "Memoire.h"
#include "NomsEtat.h"
#include "Options.h"
#include "Ports.h"
#include "Rapport.h"
#include "Sites.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

namespace marelo::stress
{
namespace
{
    constexpr double taux = 48000.0;
    constexpr int tailleBloc = 64;

    using Horloge = std::chrono::steady_clock;
    using Instances = std::vector<std::unique_ptr<juce::AudioPluginInstance>>;

    int echec (const juce::String& message)
    {
        std::cerr << "marelo-stress : " << message << "\n";
        return 3;
    }

    void pomper (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    bool attendreQue (const std::function<bool()>& condition, int delaiMs)
    {
        const auto fin = Horloge::now() + std::chrono::milliseconds (delaiMs);
        while (!condition())
        {
            if (Horloge::now() > fin)
                return false;
            pomper (5);
        }
        return true;
    }

    /** Listens on the first free port of the six, as any leader does. */
    bool ecouter (solvane::reseau::Chef& chef)
    {
        const int base = solvane::reseau::portDeBase();
        for (int i = 0; i < solvane::reseau::nombrePorts; ++i)
            if (chef.beginWaitingForSocket (base + i))
                return true;
        return false;
    }

    /** Stereo main bus and a mono side-chain, prepared for real-time blocks of 64. */
    bool preparer (juce::AudioPluginInstance& instance)
    {
        auto disposition = instance.getBusesLayout();
        if (disposition.inputBuses.size() < 2)
            return false;
        disposition.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        disposition.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        // A mono side-chain, or a stereo one where the format fixes it (LV2).
        disposition.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
        if (!instance.setBusesLayout (disposition))
        {
            disposition.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
            if (!instance.setBusesLayout (disposition))
                return false;
        }

        instance.setNonRealtime (false);
        instance.prepareToPlay (taux, tailleBloc);
        return instance.getTotalNumInputChannels() >= 3;
    }

    /** A chord on the main bus and a kick on every beat on the side-chain, two bars at 120 BPM. */
    juce::AudioBuffer<float> sourceDeLaSession()
    {
        const auto boucle = rendu::genererBoucle (taux, 120.0, 1);
        const int n = boucle.accord.getNumSamples() / tailleBloc * tailleBloc;
        juce::AudioBuffer<float> source (3, n);
        source.copyFrom (0, 0, boucle.accord, 0, 0, n);
        source.copyFrom (1, 0, boucle.accord, 1, 0, n);
        source.copyFrom (2, 0, boucle.kick, 0, 0, n);
        return source;
    }

    int pistesConnues (const solvane::reseau::Chef& chef, const std::vector<juce::String>& pistes)
    {
        int connues = 0;
        for (const auto& nom : pistes)
            for (const auto& [client, info] : chef.getMembres())
                if (info.piste == nom)
                {
                    ++connues;
                    break;
                }
        return connues;
    }

    bool formeGardee (juce::AudioPluginInstance& instance, const juce::String& attendue)
    {
        juce::MemoryBlock etat;
        instance.getStateInformation (etat);
        const auto xml = hote::etatDuPlugin (etat);
        return xml != nullptr && xml->getStringAttribute (etat::proprieteForme) == attendue;
    }

    /** The file name of the bundle's shared library: a VST3 bundle's is named after the bundle, an LV2
        bundle's is the one its folder holds. */
    juce::String nomDuModule (const juce::File& bundle)
    {
        if (!bundle.hasFileExtension ("lv2"))
            return bundle.getFileNameWithoutExtension() + ".so";
        const auto modules = bundle.findChildFiles (juce::File::findFiles, false, "*.so");
        return modules.isEmpty() ? juce::String() : modules.getFirst().getFileName();
    }

    /** Makes `nombre` prepared instances of the bundle's plug-in (VST3 or LV2), noting the resident memory
       after the first and after all; an error text when one cannot be made. */
    juce::String chargerInstances (const juce::File& bundle, int nombre, Resultats& r, Instances& possedees,
                                   std::vector<juce::AudioPluginInstance*>& instances)
    {
        juce::String erreur;
        for (int i = 0; i < nombre; ++i)
        {
            auto instance = hote::chargerPlugin (bundle, taux, tailleBloc, erreur);
            if (instance == nullptr || !preparer (*instance))
                return "instance " + juce::String (i + 1) + " : " +
                       (erreur.isEmpty() ? "buses refuses" : erreur);
            instances.push_back (instance.get());
            possedees.push_back (std::move (instance));
            if (i == 0)
                r.memoireUne = memoireResidente();
        }
        r.memoireToutes = memoireResidente();
        return {};
    }

    /** Waits for the audio thread's calibration, then checks that what it did inside the module was
        counted and told apart: the state is written by the plug-in's own code, through the
        framework, and both must be seen or the report could not be trusted. An error text when not. */
    juce::String verifierEtalonnage (const FilAudio& fil)
    {
        if (!attendreQue ([&] { return fil.etape() != FilAudio::Etape::etalonnage; }, 10000))
            return "l'etalonnage du fil audio ne finit pas";

        const auto sitesEtalonnage = lireSites (cheminModule());
        std::uint64_t parProvenance[3] = {};
        for (const auto& site : sitesEtalonnage)
            if (site.sorte == Sorte::allocation)
                parProvenance[static_cast<int> (site.provenance)] += site.nombre;
        const auto verrousModule = totalDansModule (Sorte::verrou) + totalDansModule (Sorte::attente);
        std::cout << "Etalonnage : allocations vues " << compte (Sorte::allocation, -1) << " hors instance, "
                  << parProvenance[static_cast<int> (Provenance::plugin)] << " par le code du plug-in, "
                  << parProvenance[static_cast<int> (Provenance::cadre)]
                  << " par le cadre ; mutex vus dans le module " << verrousModule << std::endl;
        if (compte (Sorte::allocation, -1) == 0 ||
            parProvenance[static_cast<int> (Provenance::plugin)] == 0 || verrousModule == 0)
        {
            for (const auto& site : sitesEtalonnage)
                std::cerr << nomSorte (site.sorte) << " " << site.nombre << " fois, "
                          << nomProvenance (site.provenance)
                          << (site.cadres.empty() ? std::string() : ", " + site.cadres.front()) << "\n";
            return "le comptage ne voit pas, ou ne reconnait pas, les appels faits dans le module";
        }
        remettreAZero();
        return {};
    }

    /** The measured run: the audio thread plays while the message thread stirs everything, then
        what the message thread sent last is given time to arrive. */
    void courir (FilAudio& fil, Agitation& agitation, solvane::reseau::Chef& chef,
                 juce::AudioPluginInstance& premiere, Resultats& r)
    {
        std::cout << "Course : " << r.options.secondes << " s d'audio..." << std::endl;
        r.memoireDebutCourse = memoireResidente();
        const auto debut = Horloge::now();
        agitation.commencer (debut);
        fil.lancer();
        while (fil.etape() != FilAudio::Etape::fini)
        {
            pomper (1);
            agitation.avancer (Horloge::now());
        }
        r.duree = std::chrono::duration<double> (Horloge::now() - debut).count();
        r.agitation = agitation.bilan();

        // The names over the network, the shape in the state.
        const int n = r.options.instances;
        if (r.nomsDePistes)
            attendreQue ([&] { return pistesConnues (chef, agitation.dernieresPistes()) == n; }, 3000);
        r.pistesConnues = pistesConnues (chef, agitation.dernieresPistes());
        r.formeGardee = agitation.bilan().formes == 0 || formeGardee (premiere, agitation.derniereForme());

        r.memoireFin = memoireResidente();
        r.memoireMax = memoireResidenteMax();
    }
} // namespace

namespace
{
    /** The audio thread's settings: real-time blocks of 64 at 48 kHz for the seconds asked. */
    ReglagesFil reglagesFil (const OptionsStress& options)
    {
        ReglagesFil reglages;
        reglages.taux = taux;
        reglages.tailleBloc = tailleBloc;
        reglages.periodes = static_cast<std::int64_t> (options.secondes * taux / tailleBloc);
        reglages.tempsReel = options.tempsReel;
        return reglages;
    }

    /** The whole run, from loading the module to the report; the program's exit code. */
    int lancer (const OptionsStress& options)
    {
        juce::ScopedJuceInitialiser_GUI juce;

        const auto bundle = options.bundle != juce::File() ? options.bundle : juce::File (MARELO_VST3);
        if (!bundle.exists())
            return echec ("bundle introuvable : " + bundle.getFullPathName());

        solvane::reseau::Chef chef;
        if (!ecouter (chef))
            return echec ("les six ports du chef sont pris (SOLVANE_PORT_ESSAI, --port)");

        Resultats r;
        r.options = options;
        r.taux = taux;
        r.tailleBloc = tailleBloc;
        r.memoireAvant = memoireResidente();

        Instances possedees;
        std::vector<juce::AudioPluginInstance*> instances;
        auto erreur = chargerInstances (bundle, options.instances, r, possedees, instances);
        if (erreur.isNotEmpty())
            return echec (erreur);

        const auto nomModule = nomDuModule (bundle);
        if (!reperesModule (nomModule.toRawUTF8()))
            return echec ("module " + nomModule + " introuvable en memoire");

        Cadences cadences;
        cadences.automations = options.automations;
        Agitation agitation (instances, chef, cadences);
        agitation.renommerPistes();
        std::cout << "Chef sur le port " << chef.getBoundPort() << " ; attente des " << options.instances
                  << " membres..." << std::endl;
        r.nomsDePistes = !bundle.hasFileExtension ("lv2");
        const auto tousAnnonces = [&]
        {
            return r.nomsDePistes ? pistesConnues (chef, agitation.dernieresPistes()) == options.instances
                                  : static_cast<int> (chef.getMembres().size()) == options.instances;
        };
        if (!attendreQue (tousAnnonces, 30000))
            return echec ("les membres ne se sont pas tous annonces au chef");

        const auto source = sourceDeLaSession();
        FilAudio fil (instances, source, reglagesFil (options));
        r.fileTempsReel = fil.demarrer();

        erreur = verifierEtalonnage (fil);
        if (erreur.isNotEmpty())
            return echec (erreur);

        courir (fil, agitation, chef, *instances.front(), r);
        const int code = ecrireRapport (std::cout, r, fil);

        for (auto* instance : instances)
            instance->releaseResources();
        return code;
    }
} // namespace

int executer (const juce::StringArray& arguments)
{
    OptionsStress options;
    juce::String erreur;
    if (!analyserArguments (arguments, options, erreur))
    {
        std::cerr << erreur << "\n(--aide pour l'usage)\n";
        return 2;
    }
    if (options.aide)
    {
        std::cout << texteAide();
        return 0;
    }

    // Before the module is loaded: its members read the ports once.
    setenv ("SOLVANE_PORT_ESSAI", juce::String (options.port).toRawUTF8(), 0);
    std::signal (SIGPIPE, SIG_IGN);
    prechauffer();

    return lancer (options);
}
} // namespace marelo::stress
