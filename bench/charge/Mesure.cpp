#include "Mesure.h"

#include "Capture.h"
#include "ChargeurVst3.h"
#include "ErreursX11.h"
#include "EtatHote.h"
#include "FenetreHote.h"
#include "LecteurTempsReel.h"
#include "NomsEtat.h"
#include "Parametres.h"
#include "ReglagesHote.h"
#include "Souris.h"
#include "TempsFil.h"
#include "TexteForme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own wait for the next event (its message loop's core, not in its headers).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace marelo::charge
{
namespace
{
    /** The drawn shape of the Perso cases: 32 points across the cycle, low and high in turn. */
    std::vector<PointForme> points32()
    {
        std::vector<PointForme> p;
        for (int i = 0; i < 32; ++i)
            p.push_back ({ static_cast<float> (i) / 31.0f, (i % 2) != 0 ? 0.2f : 0.9f,
                           static_cast<float> (i % 3 - 1) * 0.5f });
        return p;
    }

    /** The point the drag takes: one in the middle, low. */
    constexpr int pointTire = 15;

    bool regler (juce::AudioPluginInstance& plugin, const char* id, const char* valeur, juce::String& erreur)
    {
        return rendu::appliquerReglage (plugin, id, valeur, erreur);
    }

    juce::String texteForme (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock etat;
        plugin.getStateInformation (etat);
        const auto xml = hote::etatDuPlugin (etat);
        return xml != nullptr ? xml->getStringAttribute (etat::proprieteForme) : juce::String();
    }

    bool installerForme (juce::AudioPluginInstance& plugin, juce::String& erreur)
    {
        juce::MemoryBlock etat;
        plugin.getStateInformation (etat);
        auto xml = hote::etatDuPlugin (etat);
        if (xml == nullptr)
        {
            erreur = "état du plug-in illisible";
            return false;
        }
        xml->setAttribute (etat::proprieteForme, juce::String (texteDePoints (points32())));
        const auto nouvel = hote::etatPourHote (etat, *xml);
        plugin.setStateInformation (nouvel.getData(), static_cast<int> (nouvel.getSize()));
        if (texteForme (plugin) != juce::String (texteDePoints (points32())))
        {
            erreur = "le plug-in n'a pas pris la forme à 32 points";
            return false;
        }
        return true;
    }

    /** The curve view's plot in the editor's units, as the window lays it out at this size: bands
        of fixed height taken from the window's edges, the plot inside the view's margins and
        caption. A drag that misses its point is reported, so a change of layout cannot go unseen. */
    juce::Rectangle<float> traceCourbe (int largeur, int hauteur)
    {
        const int utile = hauteur - 32 - 40 - 10 - 24;
        const int reglages = juce::jlimit (118, 140, utile - 242);
        const int hauteurVue = utile - reglages - 6 - 44 - 8 - 56 - 8;
        return { 16.0f + 14.0f + 36.0f, 66.0f + 12.0f + 14.0f + 8.0f,
                 static_cast<float> (largeur - 32 - 28 - 36),
                 static_cast<float> (hauteurVue - 24 - 14 - 8 - 2) };
    }

    /** Runs the message loop for `duree` seconds as a host's runs, asleep until an event comes,
        and measures this thread meanwhile. The framework's bounded loop (runDispatchLoopUntil)
        would not do: it looks for events every millisecond, which costs more than the window. */
    void observer (double duree, const LecteurTempsReel& audio, ResultatMesure& resultat)
    {
        struct Reveil : juce::Timer
        {
            void timerCallback() override {}
        } reveil; // the loop ends on time even when nothing else happens
        reveil.startTimer (100);

        const double cpu0 = tempsProcesseurDuFil(), tous0 = tempsProcesseurDuProcessus(),
                     audio0 = audio.tempsProcesseur();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        while (juce::Time::getMillisecondCounterHiRes() - t0 < duree * 1000.0)
            juce::dispatchNextMessageOnSystemQueue (false);
        const double cpu1 = tempsProcesseurDuFil(), tous1 = tempsProcesseurDuProcessus(),
                     audio1 = audio.tempsProcesseur();
        resultat.duree = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        if (resultat.duree > 0.0)
        {
            resultat.pourcentCoeur = 100.0 * (cpu1 - cpu0) / resultat.duree;
            resultat.pourcentAutres =
                100.0 * ((tous1 - tous0) - (cpu1 - cpu0) - (audio1 - audio0)) / resultat.duree;
        }
    }

    /** Saves what the display shows of the editor as dossier/nom.png; the image is kept in image. */
    bool capturer (const juce::Component& editeur, const juce::File& dossier, const juce::String& nom,
                   juce::Image& image, juce::String& erreur)
    {
        juce::String avertissement;
        if (!fenetre::capturerEcran (editeur, image, avertissement, erreur))
            return false;
        const auto fichier = dossier.getChildFile (nom + ".png");
        fichier.deleteFile();
        juce::FileOutputStream flux (fichier);
        juce::PNGImageFormat png;
        if (!flux.openedOk() || !png.writeImageToStream (image, flux))
        {
            erreur = juce::String::fromUTF8 ("impossible d'écrire ") + fichier.getFullPathName();
            return false;
        }
        return true;
    }

    int pixelsDifferents (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight();
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    struct Preparation
    {
        juce::AudioPluginInstance& plugin;
        const Cas& cas;

        bool appliquer (juce::String& erreur) const
        {
            const bool sidechain =
                cas.scenario == Scenario::sidechainCoups || cas.scenario == Scenario::sidechainSansEntree;
            const bool perso = cas.scenario == Scenario::perso32 || cas.scenario == Scenario::perso32Glisser;
            if (!regler (plugin, ids::mode, sidechain ? "1" : "0", erreur) ||
                !regler (plugin, ids::quantite, "100", erreur))
                return false;
            if (perso && (!regler (plugin, ids::forme, "6", erreur) || !installerForme (plugin, erreur)))
                return false;
            return true;
        }
    };
} // namespace

bool mesurer (const Cas& cas, const ReglagesMesure& r, ResultatMesure& resultat, juce::String& erreur)
{
    auto plugin = hote::chargerVst3 (r.bundle, LecteurTempsReel::taux, LecteurTempsReel::tailleBloc, erreur);
    if (plugin == nullptr)
        return false;
    if (!Preparation{ *plugin, cas }.appliquer (erreur))
        return false;

    const auto* ecran = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto besoin = juce::Rectangle<int> (cas.largeur, cas.hauteur + 40) * cas.echelle;
    if (ecran == nullptr || !ecran->totalArea.contains (besoin.withPosition (ecran->totalArea.getPosition())))
    {
        erreur = "écran trop petit pour " + cas.nom() + " (il faut " + juce::String (besoin.getWidth()) +
                 "x" + juce::String (besoin.getHeight()) + " px)";
        return false;
    }

    const bool lecture =
        cas.scenario != Scenario::tempoArret && cas.scenario != Scenario::sidechainSansEntree;
    LecteurTempsReel audio;
    if (!audio.preparer (*plugin, lecture, cas.scenario == Scenario::sidechainCoups, erreur))
        return false;

    if (cas.scenario == Scenario::sansFenetre || cas.scenario == Scenario::fenetreVide)
    {
        // What every window costs whatever it shows (the framework's per-window refresh timer),
        // and what the host pays without any: the floor under the editor's own figures.
        std::unique_ptr<juce::DocumentWindow> vide;
        if (cas.scenario == Scenario::fenetreVide)
        {
            fenetre::tolererErreursX11();
            vide = std::make_unique<juce::DocumentWindow> ("vide", juce::Colours::black, 0);
            vide->setUsingNativeTitleBar (false);
            vide->setContentOwned (new juce::Component(), false);
            vide->setContentComponentSize (cas.largeur, cas.hauteur);
            vide->setTopLeftPosition (0, 0);
            vide->setVisible (true);
        }
        audio.demarrer();
        hote::pomperMessages (r.chauffeMs);
        observer (r.duree, audio, resultat);
        audio.arreter();
        return true;
    }

    bool ok = true;
    {
        fenetre::FenetreHote fenetre (*plugin, cas.echelle);
        if (!fenetre.aEditeur())
        {
            erreur = "le plug-in n'a pas d'éditeur";
            return false;
        }
        hote::pomperMessages (100);
        fenetre.demanderTaille (cas.largeur, cas.hauteur);
        audio.demarrer();
        hote::pomperMessages (r.chauffeMs);

        std::unique_ptr<Souris> souris;
        const auto formeAvant = texteForme (*plugin);
        if (cas.scenario == Scenario::perso32Glisser)
        {
            const auto t = traceCourbe (cas.largeur, cas.hauteur);
            const auto p = points32()[(size_t) pointTire];
            const auto origine = fenetre.getEditeur()->getScreenPosition().toFloat();
            const auto ecranDe = [&] (float x, float y)
            {
                return (origine +
                        juce::Point<float> (t.getX() + x * t.getWidth(), t.getBottom() - y * t.getHeight()) *
                            cas.echelle)
                    .roundToInt();
            };
            souris = std::make_unique<Souris> (ecranDe (p.x, p.y), ecranDe (p.x, 0.8f));
            if (!souris->commencer (erreur))
                return false;
            hote::pomperMessages (300);
        }

        observer (r.duree, audio, resultat);

        const bool capture = souris != nullptr && r.captures != juce::File();
        const auto nom = cas.nom().replace (" ", "-");
        juce::Image pendant, apres, repeinte;
        if (capture && !capturer (*fenetre.getEditeur(), r.captures, nom + "-pendant", pendant, erreur))
            return false;

        if (souris != nullptr)
        {
            souris->terminer();
            hote::pomperMessages (100);
            if (capture)
            {
                // What the drag's own repaints left on the display, then the same window repainted
                // whole: any difference is a pixel the drag left wrong. The audio stops first, so
                // that the marker holds still between the two.
                audio.arreter();
                hote::pomperMessages (300);
                if (!capturer (*fenetre.getEditeur(), r.captures, nom + "-apres", apres, erreur))
                    return false;
                fenetre.getEditeur()->repaint();
                hote::pomperMessages (200);
                if (!capturer (*fenetre.getEditeur(), r.captures, nom + "-repeinte", repeinte, erreur))
                    return false;
                resultat.pixelsFaux = pixelsDifferents (apres, repeinte);
            }
            if (texteForme (*plugin) == formeAvant)
            {
                erreur = "la souris n'a pas déplacé le point : la disposition de la fenêtre a changé ?";
                ok = false;
            }
        }
        audio.arreter();
    }

    hote::pomperMessages (10);
    plugin.reset();
    hote::pomperMessages (10);
    return ok;
}
} // namespace marelo::charge
