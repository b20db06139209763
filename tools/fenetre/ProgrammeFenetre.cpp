/*
 * Runs the tool from its arguments to its exit code. executer parses the options, checks that
 * there is a display, loads the module and applies the settings, then montrer opens the window,
 * feeds it audio and either waits for it to be closed or captures it to a PNG. Errors travel up as
 * text, and signaler prints them and returns the exit code. The message loop is run between steps
 * because the plug-in's view and the display only catch up through it. The plug-in is owned by
 * executer, so it outlives montrer's window.
 */
#include "ProgrammeFenetre.h"

#include "Alimentation.h"
#include "Capture.h"
#include "ChargeurVst3.h"
#include "FenetreHote.h"
#include "Fichiers.h"
#include "LigneDeCommande.h"
#include "Programme.h"
#include "ReglagesHote.h"
#include "Texte.h"

#include <iostream>

namespace marelo::fenetre
{
namespace
{
    using rendu::fr;

    void afficher (std::ostream& flux, const juce::String& texte)
    {
        flux << texte.toRawUTF8() << std::endl;
    }

    // Returns the code it is given, so that a caller can report and leave in one statement.
    int signaler (const juce::String& erreur, int code)
    {
        afficher (std::cerr, "erreur : " + erreur);
        return code;
    }

    juce::String texteTaille (juce::Rectangle<int> r)
    {
        return juce::String (r.getWidth()) + "x" + juce::String (r.getHeight());
    }

    bool enregistrerPng (const juce::Image& image, const juce::File& fichier, juce::String& erreur)
    {
        juce::MemoryOutputStream flux;
        juce::PNGImageFormat png;
        // Encoded in memory first: if that fails, no EcritureSure has been created for the file.
        if (!png.writeImageToStream (image, flux))
            return rendu::echec (erreur, fr ("encodage PNG impossible"));

        rendu::EcritureSure sortie (fichier);
        // valider runs only if the data was written.
        return sortie.ecrireDonnees (flux.getMemoryBlock(), erreur) && sortie.valider (erreur);
    }

    /** Shows the window, sets it up as asked, then captures it or waits for it to be closed. */
    int montrer (juce::AudioPluginInstance& plugin, const OptionsFenetre& o)
    {
        // A local, so each return below destroys the window and its editor while the plug-in still
        // exists.
        FenetreHote fenetre (plugin, o.echelle);
        if (!fenetre.aEditeur())
            return signaler (fr ("le plug-in n'a pas d'éditeur"), echec);

        // The plug-in's view appears through the message loop: let it settle before resizing.
        hote::pomperMessages (100);
        if (o.taille)
        {
            // The size agreed to is not checked: limits may change it, and the final message
            // reports the actual one.
            fenetre.demanderTaille (o.taille->getWidth(), o.taille->getHeight());
            hote::pomperMessages (50);
        }

        juce::String erreur;
        // Returns true at once for the default of 0 blocks. It comes after the window opens, so
        // the editor is there to show the effect.
        if (!alimenter (plugin, o.blocs, erreur))
            return signaler (erreur, echec);

        if (o.sortie == juce::File())
        {
            // No time limit here, and attenteMs plays no part. The close button only sets a flag,
            // so the window is destroyed after its own callback has returned, within about 50 ms.
            while (!fenetre.fermeeParUtilisateur())
                hote::pomperMessages (50);
            return succes;
        }

        hote::pomperMessages (o.attenteMs);
        // Another window may have come over this one meanwhile: what is captured is what the display shows.
        fenetre.toFront (false);
        hote::pomperMessages (50);

        juce::Image image;
        juce::String avertissement;
        // The cast gives both branches a common type; the window and the editor are otherwise
        // unrelated classes.
        const juce::Component& zone =
            o.cadre ? static_cast<const juce::Component&> (fenetre) : *fenetre.getEditeur();
        if (!capturerEcran (zone, image, avertissement, erreur))
            return signaler (erreur, echec);
        // A partly visible window is still saved and counts as a success; the warning goes to the
        // error stream.
        if (avertissement.isNotEmpty())
            afficher (std::cerr, "attention : " + avertissement);

        if (!enregistrerPng (image, o.sortie, erreur))
            return signaler (erreur, echec);

        // The two sizes differ by the scale: a 620x510 editor at 1.5 normally gives a capture of
        // 930x765 px.
        afficher (std::cout, fr ("écrit : ") + o.sortie.getFullPathName() + " (" +
                                 texteTaille (image.getBounds()) + fr (" px ; éditeur ") +
                                 texteTaille (fenetre.tailleEditeur()) + fr (" à l'échelle ") +
                                 juce::String (o.echelle) + ")");
        return succes;
    }
} // namespace

int executer (const juce::StringArray& arguments)
{
    OptionsFenetre o;
    juce::String erreur;
    if (!analyserArguments (arguments, o, erreur))
        return signaler (erreur, mauvaisUsage);

    if (o.aide)
    {
        afficher (std::cout, texteAide());
        return succes;
    }

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return signaler (fr ("aucun écran : lancez l'outil sous X11 (DISPLAY), par exemple avec xvfb-run"),
                         echec);

    const auto bundle = o.bundle != juce::File() ? o.bundle : rendu::bundleParDefaut();
    if (bundle == juce::File())
        return signaler (fr ("aucun module indiqué : passez --plugin CHEMIN"), echec);

    auto plugin = hote::chargerVst3 (bundle, 48000.0, 512, erreur);
    if (plugin == nullptr)
        return signaler (erreur, echec);

    // The first refused setting ends the loop and keeps the window from opening, but the plug-in
    // is still released by the steps below.
    int code = succes;
    for (const auto& [id, valeur] : o.reglages)
        if (!rendu::appliquerReglage (*plugin, id, valeur, erreur))
        {
            code = signaler (erreur, mauvaisUsage);
            break;
        }

    if (code == succes)
        code = montrer (*plugin, o);

    // The window and its editor are gone by now; the plug-in goes last.
    hote::pomperMessages (10);
    // Released between two runs of the message loop: messages left by the window are handled while
    // the plug-in exists, and those its deletion posts are handled before returning.
    plugin.reset();
    hote::pomperMessages (10);
    return code;
}
} // namespace marelo::fenetre
