/*
 * Builds the plug-in window over the processor's parameters and keeps its controls, theme and
 * display scale in step with them. Construction creates the controls, lays them out, applies the
 * scale, reads the processor once and only then starts the timer. Afterwards the mode, band and
 * shape selectors call back into one refresh, which enables the dependent controls, places the
 * shapes button and repaints. The scale has two sources, the host and the desktop; one method
 * chooses between them and another forwards the result only when it changes.
 */
#include "MareloEditor.h"
#include "MareloProcessor.h"

#include "Bouton.h"
#include "ChoixFormes.h"
#include "EchelleBureau.h"
#include "Formes.h"
#include "Interrupteur.h"
#include "Look.h"
#include "MenuFormes.h"
#include "Mesures.h"
#include "Palette.h"
#include "PanneauNom.h"
#include "Parametres.h"
#include "Pilule.h"
#include "Ressources.h"
#include "Segments.h"
#include "Zone.h"

#include <cmath>

namespace ids = marelo::ids;

MareloEditor::MareloEditor (MareloProcessor& p)
    : AudioProcessorEditor (p)
    , processeur (p)
    , look (std::make_unique<Look>())
{
    // The callback captures this and ends up dereferencing look, which the initializer list has
    // already created.
    suivi = std::make_unique<solvane::theme::Suivi> ([this] (bool) { appliquerTheme(); });
    marelo::choisirPaletteClaire();
    fond = std::make_unique<Fond> (marelo::ressources::fondDonnees(), marelo::ressources::fondTaille());
    // Every pixel is painted (the backdrop is opaque): what lies behind never needs painting.
    setOpaque (true);

    creerControles();

    setLookAndFeel (look.get());
    appliquerTheme();

    setResizable (true, true);
    setResizeLimits (largeurMin, hauteurMin, largeurMax, hauteurMax);
    setSize (largeurDefaut, hauteurDefaut);

    // The refresh at the end of creerControles could not place this button, because zoneCourbe was
    // still empty then.
    placerMesFormes();
    resized();
    repaint();

    // The timer looks at the scale only once a second, counted from construction; without this
    // call the window would first show at scale 1 on a scaled desktop.
    appliquerEchelle();

    // Fills the read-outs and the status line before the first tick. The timer starts at its fast
    // rate, and timerCallback then adjusts the interval.
    lireProcesseur();
    startTimer (Cadence::rapideMs);
}

MareloEditor::~MareloEditor()
{
    // No tick may run during teardown. The Look is declared after the controls, so it is destroyed
    // while they still exist, which is why it has to be detached explicitly below.
    stopTimer();
    setLookAndFeel (nullptr); // also tells the children, which must stop using the Look
    fond.reset();
    suivi.reset();
}

void MareloEditor::creerControles()
{
    auto& arbre = processeur.getArbre();

    // Created in stacking order: later controls lie on top of earlier ones.
    quantite = std::make_unique<Bouton> (arbre, ids::quantite, juce::String::fromUTF8 ("Quantité"),
                                         "la profondeur du creux", " %");
    quantite->texteValeur = [] (double v) { return texteQuantite (v); };
    addAndMakeVisible (*quantite);

    seuil = std::make_unique<Bouton> (arbre, ids::seuil, "Seuil", "plus bas = plus sensible", " dB");
    addAndMakeVisible (*seuil);

    vitesse = std::make_unique<Segments> (parametre (ids::vitesse), marelo::choixVitesse());
    vitesse->setTooltip (juce::String::fromUTF8 (
        "La longueur d'un creux : 1/4 = une noire (un creux à chaque temps), 1/8 = une croche…"));
    addAndMakeVisible (*vitesse);

    ternaire = std::make_unique<Interrupteur> (parametre (ids::ternaire), "Ternaire");
    ternaire->setTooltip (juce::String::fromUTF8 ("En triolets : trois creux là où il y en avait deux"));
    addAndMakeVisible (*ternaire);

    // Unlike the mode and band selectors, this choice enables or moves no other control, so a
    // repaint is enough.
    ecoute = std::make_unique<Segments> (parametre (ids::ecoute), juce::StringArray{ "Kick", "Autre" },
                                         [this] { repaint(); });
    ecoute->setTooltip (juce::String::fromUTF8 (
        "Ce que Marelo écoute sur la piste branchée. Kick : seulement son grave (un kick, même "
        "noyé dans une batterie). Autre : tout le son (caisse claire, voix, n'importe quel "
        "instrument)."));
    addAndMakeVisible (*ecoute);

    zone = std::make_unique<Zone> (parametre (ids::bas), parametre (ids::haut));
    zone->setTooltip (juce::String::fromUTF8 (
        "La bande qui se creuse : glisse ses deux bords (ou son milieu pour la déplacer). Un "
        "bord poussé au bout = jusqu'au bout du son. Le reste du son n'est pas touché."));
    // The band selector is created after the zone, so the lambda looks it up when the click comes.
    // Selection 1 is "Une bande"; if it is already chosen, nothing is sent.
    zone->surClicInactif = [this]
    {
        // One complete gesture through the selector's attachment; its change activates the zone.
        if (bande != nullptr && bande->getSelection() != 1)
            bande->choisir (1);
    };
    addAndMakeVisible (*zone);

    bande =
        std::make_unique<Segments> (parametre (ids::bande), juce::StringArray{ "Tout le son", "Une bande" },
                                    [this] { rafraichirControles(); });
    bande->setTooltip (juce::String::fromUTF8 (
        "Tout le son se creuse, ou seulement une bande de fréquences (par exemple le grave : "
        "la basse laisse la place au kick, le reste ne bouge pas)"));
    addAndMakeVisible (*bande);

    mesFormes = std::make_unique<Pilule> ("Mes formes");
    mesFormes->setTooltip (juce::String::fromUTF8 (
        "Enregistre ta forme pour la retrouver dans tous tes projets, recharge-en une, "
        "ou repars d'une forme toute faite"));
    mesFormes->surClic = [this] { marelo::formes::menuFormes (*this); };
    // Added hidden: placerMesFormes decides when it shows.
    addChildComponent (*mesFormes);

    formes = std::make_unique<Formes> (parametre (ids::forme));
    formes->setTooltip (juce::String::fromUTF8 (
        "La forme du creux : la façon dont le son revient. « Perso » : dessine la tienne "
        "directement sur la courbe."));
    formes->surChangement = [this] { rafraichirControles(); };
    // Asks the processor at each call, so the control gets the stored shape and not the editor's
    // working copy.
    formes->fournisseurForme = [this] { return processeur.lireFormePerso(); };
    addAndMakeVisible (*formes);

    mode = std::make_unique<Segments> (parametre (ids::mode), juce::StringArray{ "Tempo", "Sidechain" },
                                       [this] { rafraichirControles(); });
    mode->setTooltip (juce::String::fromUTF8 (
        "Tempo : l'effet suit le tempo du morceau. Sidechain : chaque coup de la piste "
        "branchée sur l'entrée latérale (ton kick, ou un autre instrument) lance un creux."));
    addAndMakeVisible (*mode);
    // Has to follow the creation of seuil, ecoute and zone, since the refresh returns early while
    // one of them is null. It brings the controls into line with the parameters' current values.
    rafraichirControles();

    // Created last so that it lies above every other control when shown.
    panneauNom = std::make_unique<PanneauNom>();
    addChildComponent (*panneauNom);
}

juce::RangedAudioParameter& MareloEditor::parametre (const char* id) const
{
    return marelo::parametreDe (processeur.getArbre(), id);
}

float MareloEditor::valeur (const char* id) const
{
    return marelo::valeurBruteDe (processeur.getArbre(), id).load();
}

juce::String MareloEditor::texteQuantite (double v)
{
    // A host may hand any value to a text function: NaN reads as nothing, the rest is clamped.
    v = std::isnan (v) ? 0.0 : juce::jlimit (0.0, 100.0, v);
    const auto n = static_cast<int> (std::round (v));

    // A depth of v percent leaves a gain of 1 - v/100: 50 gives 20·log10(0.5), or -6.0 dB. The
    // tests use the rounded n, so 99.5 already reads "silence" and the logarithm never receives 0,
    // while 0.4 reads "rien".
    juce::String queue;
    if (n >= 100)
        queue = "silence";
    else if (n >= 1)
        queue = juce::String (20.0 * std::log10 (1.0 - v / 100.0), 1) + " dB";
    else
        queue = "rien";

    return juce::String (n) + juce::String::fromUTF8 (" %  \xc2\xb7  ") + queue;
}

bool MareloEditor::estSidechain() const
{
    // The selector's own state comes first, as it is what the window shows; the parameter serves
    // only until the selector exists. Its value is a choice index held as a float, hence the
    // threshold halfway between 0 and 1.
    return mode != nullptr ? mode->getSelection() == 1 : valeur (ids::mode) > 0.5f;
}

bool MareloEditor::estUneBande() const
{
    return bande != nullptr ? bande->getSelection() == 1 : valeur (ids::bande) > 0.5f;
}

bool MareloEditor::estPerso() const
{
    return formes != nullptr ? formes->getSelection() == marelo::indexPerso
                             : valeur (ids::forme) > static_cast<float> (marelo::indexPerso) - 0.5f;
}

void MareloEditor::rafraichirControles()
{
    // Selector callbacks lead here, so the method must tolerate controls that are not created yet.
    if (seuil == nullptr || ecoute == nullptr || zone == nullptr)
        return;

    const bool s = estSidechain();
    if (s != seuil->estActif())
        seuil->definirActif (s);
    if (s != ecoute->estActif())
        ecoute->definirActif (s);

    const bool b = estUneBande();
    if (b != zone->estActif())
        zone->definirActif (b);

    // Called whatever changed above: the mode shifts the button sideways and the shape decides
    // whether it is visible.
    placerMesFormes();
    repaint();
}

void MareloEditor::placerMesFormes()
{
    if (mesFormes == nullptr || zoneCourbe.getWidth() <= 0 || zoneCourbe.getHeight() <= 0)
        return;

    using namespace marelo::mesures;
    // In Sidechain mode the meter takes the right side of the view, so the button moves left by
    // that width.
    const int decalage = estSidechain() ? placeJauge : 0;
    mesFormes->setBounds (zoneCourbe.getRight() - decalage - margeCourbe - largeurMesFormes,
                          zoneCourbe.getY() + 7, largeurMesFormes, hauteurMesFormes);
    mesFormes->setVisible (estPerso());
}

void MareloEditor::appliquerTheme()
{
    // The Look takes its colours first, because the change notice below makes the children read
    // them again.
    look->appliquerTheme();
    if (panneauNom != nullptr)
        panneauNom->rafraichirCouleurs();
    sendLookAndFeelChange();
    repaint();
}

void MareloEditor::setScaleFactor (float nouvelle)
{
    // Stored as received, even when unusable; echelleVoulue does the filtering.
    echelleHote = nouvelle;
    appliquerEchelle();
}

float MareloEditor::echelleVoulue() const
{
    // The framework's plug-in wrapper hands over 1 until the host reports a scale, and a report of
    // 1 cannot be told from none: 1 leaves the choice to the desktop.
    if (std::isfinite (echelleHote) && echelleHote > 0.0f && !juce::approximatelyEqual (echelleHote, 1.0f))
        return echelleHote;
    // Also reached when the host's value is NaN, infinite, zero or negative. A host at 1.5 wins
    // over a desktop at 2, but a host at 1 leaves the desktop's 2 in force.
    return echelleBureau::lire();
}

void MareloEditor::appliquerEchelle()
{
    const float voulue = echelleVoulue();
    // The timer comes through here every second; without this test each pass would apply the same
    // scale again.
    if (juce::approximatelyEqual (voulue, echelleAppliquee))
        return;
    // The editor's transform grows its bounds in the host's window, which the wrapper turns into
    // the ordinary resize request to the host.
    echelleAppliquee = voulue;
    // The base class is named on purpose: this class's override would record the desktop's scale
    // as the host's, and later desktop changes would then be ignored.
    AudioProcessorEditor::setScaleFactor (voulue);
}
