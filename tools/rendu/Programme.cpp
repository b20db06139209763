/*
 * Runs the command line from its arguments to its exit code, rendering either one given file or a
 * generated demo. Both routes prepare a hosted instance, pass the sound through rendre and release
 * the instance; a picture then needs another instance, which records the gain. Helpers report
 * failure by filling erreur, and the route that called them prints it through signaler and returns
 * the code. Results go to standard output, errors and progress to standard error.
 */
#include "Programme.h"

#include "ChargeurVst3.h"
#include "Demo.h"
#include "Etat.h"
#include "Fichiers.h"
#include "Image.h"
#include "Parametres.h"
#include "ReglagesHote.h"
#include "Rendu.h"
#include "Texte.h"

#include <iostream>

namespace marelo::rendu
{
namespace
{
    void afficher (std::ostream& flux, const juce::String& texte)
    {
        flux << texte.toRawUTF8() << std::endl;
    }

    int signaler (const juce::String& erreur, int code)
    {
        afficher (std::cerr, "erreur : " + erreur);
        return code;
    }

    // Renders shorter than this go by without a progress line.
    constexpr double secondesAvantProgression = 20.0;

    // Gives an empty function when progress is off or the sound is too short: at 48 kHz, below
    // 960000 samples. The limit concerns the length of the sound, not the time the rendering
    // takes.
    std::function<void (double)> ligneProgression (const OptionsRendu& o, int echantillons, double taux)
    {
        if (!o.progression || echantillons < secondesAvantProgression * taux)
            return {};

        // The lambda keeps the last percentage shown and prints only on a change, so frequent
        // calls do not flood the terminal. Starting at -1 lets 0 % appear. The carriage return
        // rewrites the same line, and 100 % ends it.
        return [dernier = -1] (double fraction) mutable
        {
            const int pourcent = static_cast<int> (fraction * 100.0);
            if (pourcent == dernier)
                return;
            dernier = pourcent;
            std::cerr << "\rrendu : " << pourcent << " %" << (pourcent >= 100 ? "\n" : "") << std::flush;
        };
    }

    /** Loads the module and applies the state then the settings: the settings win over the state.
        On failure code tells a bad setting (a usage error) from a module that does not load. */
    std::unique_ptr<juce::AudioPluginInstance> preparerPlugin (const OptionsRendu& o, double taux,
                                                               const juce::MemoryBlock* etat,
                                                               juce::String& erreur, int& code)
    {
        // This code covers a missing module and a failed load; only a refused setting changes it,
        // further down.
        code = echecRendu;
        const auto bundle = o.bundle != juce::File() ? o.bundle : bundleParDefaut();
        if (bundle == juce::File())
        {
            erreur = fr ("aucun module indiqué : passez --plugin CHEMIN");
            return nullptr;
        }

        auto plugin = hote::chargerPlugin (bundle, taux, o.tailleBloc, erreur);
        if (plugin == nullptr)
            return nullptr;

        if (etat != nullptr)
            appliquerEtat (*plugin, *etat);

        // Settings are applied in list order. lancerDemo counts on this when it appends the mode
        // after the settings given by the user.
        for (const auto& [id, valeur] : o.reglages)
        {
            if (!appliquerReglage (*plugin, id, valeur, erreur))
            {
                code = mauvaisUsage;
                return nullptr;
            }
        }
        return plugin;
    }

    Deroulement deroulementDe (const OptionsRendu& o, double taux)
    {
        // The progress callback is not set here: rendreFichier adds it for its main rendering, so
        // the gain measurement and the demo do without.
        Deroulement d;
        d.taux = taux;
        d.tailleBloc = o.tailleBloc;
        d.transport = o.transport;
        d.compenserLatence = o.compenserLatence;
        return d;
    }

    /** The picture of a rendering: a second instance, set up as the first, measures the gain. */
    bool dessinerRendu (const OptionsRendu& o, const juce::File& fichier,
                        const juce::AudioBuffer<float>& entree, const juce::AudioBuffer<float>* sidechain,
                        const juce::MemoryBlock* etat, const juce::AudioBuffer<float>& sortie, double taux,
                        juce::String& erreur)
    {
        int code = succes;
        // The probe must get the same options and state as the instance that produced sortie, or
        // the curve would not match the sound. Its code is dropped, since callers report a failed
        // picture as echecRendu.
        auto sonde = preparerPlugin (o, taux, etat, erreur, code);
        Releve releve;
        const bool mesure =
            sonde != nullptr && relever (*sonde, entree.getNumSamples(), entree.getNumChannels(), sidechain,
                                         deroulementDe (o, taux), releve, erreur);
        sonde.reset();
        if (!mesure)
            return false;
        // Trace holds references to the buffers and to releve, so they must outlive this call.
        return ecrireImage (fichier, Trace{ entree, sortie, releve, taux, o.transport }, erreur);
    }

    int rendreFichier (const OptionsRendu& o)
    {
        juce::String erreur;
        juce::AudioBuffer<float> entree, sidechain;
        double taux = 0.0, tauxSc = 0.0;

        // A rate of 0 tells lireAudio to keep the file's own.
        if (!lireAudio (o.entree, o.taux.value_or (0.0), entree, taux, erreur))
            return signaler (erreur, echecRendu);
        // The side-chain is read at the rate the input ended up with: beside a 44100 Hz input, a
        // 48000 Hz side-chain is resampled to 44100. tauxSc is then equal to taux and is not used
        // further.
        if (o.sidechain != juce::File() && !lireAudio (o.sidechain, taux, sidechain, tauxSc, erreur))
            return signaler (erreur, echecRendu);

        juce::MemoryBlock etat;
        if (o.etatEntree != juce::File() && !lireEtat (o.etatEntree, etat, erreur))
            return signaler (erreur, echecRendu);

        int code = succes;
        // A null pointer means that no state was asked for, which skips the restoring step.
        auto plugin = preparerPlugin (o, taux, o.etatEntree != juce::File() ? &etat : nullptr, erreur, code);
        if (plugin == nullptr)
            return signaler (erreur, code);

        auto d = deroulementDe (o, taux);
        d.progression = ligneProgression (o, entree.getNumSamples(), taux);

        Resultat r;
        const bool rendu =
            rendre (*plugin, entree, o.sidechain != juce::File() ? &sidechain : nullptr, d, r, erreur);

        // The sound is complete before the state replaces its file, and takes its own place last.
        EcritureSure sortie (o.sortie), sortieEtat (o.etatSortie);
        // ok carries the result from step to step, so nothing more is written after a failure, and
        // temporaries not yet moved are deleted on return.
        bool ok = rendu && sortie.ecrireWav (r.audio, taux, o.flottant, erreur);
        if (ok && o.etatSortie != juce::File())
        {
            juce::MemoryBlock apres;
            // The state is read from the instance that has just rendered, so this must come before
            // plugin is reset.
            plugin->getStateInformation (apres);
            ok = sortieEtat.ecrireDonnees (apres, erreur) && sortieEtat.valider (erreur);
        }
        ok = ok && sortie.valider (erreur);

        plugin.reset();
        hote::pomperMessages (10);
        if (!ok)
            return signaler (erreur, echecRendu);

        afficher (std::cout, fr ("écrit : ") + o.sortie.getFullPathName() + " (" +
                                 juce::String (entree.getNumSamples() / taux, 2) + " s, " +
                                 juce::String (taux) + " Hz, latence de " + juce::String (r.latence) +
                                 fr (" échantillons ") +
                                 (o.compenserLatence ? fr ("compensée") : fr ("non compensée")) + ")");

        // The sound stays written when only its picture fails.
        if (o.image != juce::File())
        {
            const bool image =
                dessinerRendu (o, o.image, entree, o.sidechain != juce::File() ? &sidechain : nullptr,
                               o.etatEntree != juce::File() ? &etat : nullptr, r.audio, taux, erreur);
            hote::pomperMessages (10);
            // The exit code reports a failure here even though the sound is in place.
            if (!image)
                return signaler (fr ("image non écrite : ") + erreur, echecRendu);
            afficher (std::cout, fr ("image : ") + o.image.getFullPathName());
        }
        return succes;
    }

    int lancerDemo (OptionsRendu o)
    {
        const auto dossier = o.dossierDemo != juce::File()
                                 ? o.dossierDemo
                                 : juce::File::getCurrentWorkingDirectory().getChildFile ("marelo-demo");
        // A folder that already exists counts as success, so the demo can be run again in the same
        // place.
        if (const auto creation = dossier.createDirectory(); creation.failed())
            return signaler (fr ("impossible de créer ") + dossier.getFullPathName() + " : " +
                                 creation.getErrorMessage(),
                             echecRendu);

        const double taux = o.taux.value_or (48000.0);
        // Four bars of 4/4 are 16 beats: at 120 BPM and 48 kHz, 8 s or 384000 samples.
        const auto boucle = genererBoucle (taux, o.transport.bpm, 4);

        struct Fichier
        {
            // Entries point to buffers owned elsewhere, which must neither move nor die before the
            // files are written.
            const char* nom;
            const juce::AudioBuffer<float>* audio;
        };
        std::vector<Fichier> fichiers{ { "entree-accord.wav", &boucle.accord },
                                       { "sidechain-kick.wav", &boucle.kick } };

        // The same settings for both renderings, then each its mode.
        const std::pair<const char*, const char*> modes[] = { { "rendu-tempo.wav", "0" },
                                                              { "rendu-sidechain.wav", "1" } };
        std::vector<juce::AudioBuffer<float>> rendus;
        std::vector<juce::File> images;
        juce::String erreur;
        for (const auto& [nom, mode] : modes)
        {
            auto options = o;
            // Each turn works on a fresh copy, so the modes do not pile up, and the mode comes
            // last so that it is applied after one the user may have given.
            options.reglages.emplace_back (ids::mode, mode);
            int code = succes;
            auto plugin = preparerPlugin (options, taux, nullptr, erreur, code);
            if (plugin == nullptr)
                return signaler (erreur, code);

            Resultat r;
            const bool sc = juce::String (mode) == "1";
            if (!rendre (*plugin, boucle.accord, sc ? &boucle.kick : nullptr, deroulementDe (o, taux), r,
                         erreur))
                return signaler (erreur, echecRendu);
            // The rendering instance goes before dessinerRendu loads its own, so the two are not
            // held together.
            plugin.reset();

            const auto image = dossier.getChildFile (juce::String (nom).replace (".wav", ".png"));
            if (!dessinerRendu (options, image, boucle.accord, sc ? &boucle.kick : nullptr, nullptr, r.audio,
                                taux, erreur))
                return signaler (fr ("image non écrite : ") + erreur, echecRendu);
            images.push_back (image);
            // The sound is moved out only after the picture has been drawn from it.
            rendus.push_back (std::move (r.audio));
        }
        // These addresses are taken once the loop is over, because push_back may move the elements
        // of rendus as it grows.
        fichiers.push_back ({ modes[0].first, &rendus[0] });
        fichiers.push_back ({ modes[1].first, &rendus[1] });

        // The sounds are written only after both renderings and both pictures have succeeded.
        for (const auto& f : fichiers)
        {
            EcritureSure sortie (dossier.getChildFile (f.nom));
            if (!sortie.ecrireWav (*f.audio, taux, o.flottant, erreur) || !sortie.valider (erreur))
                return signaler (erreur, echecRendu);
        }
        hote::pomperMessages (10);

        afficher (std::cout, fr ("démo écrite dans ") + dossier.getFullPathName() + " :");
        for (const auto& f : fichiers)
            afficher (std::cout, juce::String ("  ") + f.nom);
        for (const auto& f : images)
            afficher (std::cout, "  " + f.getFileName());
        return succes;
    }
} // namespace

juce::File bundleParDefaut()
{
    // Installed in PREFIX/bin, the program loads the VST3 installed in PREFIX/lib/vst3; in the build
    // tree, the one built with it. The program's own path is asked of the system: on Linux JUCE's
    // "current executable" is the name it was started by, which for a program found through PATH
    // is a bare name, taken for one in the working folder.
    const auto dossier =
        juce::File::getSpecialLocation (juce::File::hostApplicationPath).getParentDirectory();
    // For a program in /usr/bin this gives /usr/lib/vst3/Marelo.vst3. The bundle is expected to be
    // a folder, hence the isDirectory test below.
    const auto installe = dossier.getSiblingFile ("lib").getChildFile ("vst3").getChildFile ("Marelo.vst3");
    if (dossier.getFileName() == "bin" && installe.isDirectory())
        return installe;
#ifdef MARELO_VST3
    return juce::File (MARELO_VST3);
#else
    // An empty path makes preparerPlugin ask for --plugin.
    return {};
#endif
}

int executer (const juce::StringArray& arguments)
{
    OptionsRendu options;
    juce::String erreur;
    if (!analyserArguments (arguments, options, erreur))
    {
        afficher (std::cerr, "erreur : " + erreur);
        return mauvaisUsage;
    }

    // Help wins over version when both are given, and either one returns before a module is
    // loaded.
    if (options.aide)
    {
        afficher (std::cout, texteAide());
        return succes;
    }
    if (options.version)
    {
        afficher (std::cout, juce::String ("marelo-rendu ") + MARELO_VERSION);
        return succes;
    }

    return options.demo ? lancerDemo (options) : rendreFichier (options);
}
} // namespace marelo::rendu
