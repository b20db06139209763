// Snapshot tool: paints every control of the window, bound to a real processor's parameters, in
// its main states at scale 1 and 2, and writes the pictures as PNG files for people to look at.

#include "Bouton.h"
#include "ChoixFormes.h"
#include "Interrupteur.h"
#include "Look.h"
#include "MareloProcessor.h"
#include "Mesures.h"
#include "PanneauNom.h"
#include "Parametres.h"
#include "Pilule.h"
#include "Planche.h"
#include "Segments.h"
#include "Zone.h"

#include <iostream>

namespace
{
namespace ids = marelo::ids;

// Takes the value in the parameter's own units and converts it to the 0 to 1 range hosts use. The
// parameter is used without a null test, so the id must exist in the processor's tree.
void regler (MareloProcessor& processeur, const char* id, float valeur)
{
    auto* p = processeur.getArbre().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (valeur));
}

void boutons (Planche& planche, MareloProcessor& processeur)
{
    auto& arbre = processeur.getArbre();
    MareloEditor::Bouton quantite (arbre, ids::quantite, juce::String::fromUTF8 ("Quantité"),
                                   "la profondeur du creux", " %");
    quantite.setSize (137, 140);
    planche.photographier (quantite, "bouton-quantite-repos");
    regler (processeur, ids::quantite, 0.0f);
    planche.photographier (quantite, "bouton-quantite-minimum");
    // The processor is shared by all the picture functions, so what is set here stays set for the
    // next ones; the amount is left at 100, not at the minimum just painted.
    regler (processeur, ids::quantite, 100.0f);

    MareloEditor::Bouton seuil (arbre, ids::seuil, "Seuil", "plus bas = plus sensible", " dB");
    seuil.setSize (137, 140);
    planche.photographier (seuil, "bouton-seuil-repos");
    seuil.definirActif (false);
    planche.photographier (seuil, "bouton-seuil-desactive");
}

// Each pass builds a new pill, so the hover events sent to the outlined one cannot show on the
// filled one. The resting picture must come before the hover.
void pilules (Planche& planche)
{
    for (const bool pleine : { false, true })
    {
        MareloEditor::Pilule pilule (pleine ? "Enregistrer" : "Mes formes");
        pilule.pleine = pleine;
        pilule.setSize (pleine ? 130 : marelo::mesures::largeurMesFormes,
                        pleine ? 34 : marelo::mesures::hauteurMesFormes);
        const juce::String nom = pleine ? "pilule-pleine" : "pilule-contour";
        planche.photographier (pilule, nom + "-repos");
        Planche::survoler (pilule, { 10, 10 });
        planche.photographier (pilule, nom + "-survol");
    }
}

void interrupteur (Planche& planche, MareloProcessor& processeur)
{
    MareloEditor::Interrupteur inter (*processeur.getArbre().getParameter (ids::ternaire), "Ternaire");
    inter.setSize (116, 28);
    planche.photographier (inter, "interrupteur-eteint");
    // No exit event follows, so the switched-on picture below is also taken after these hover
    // events.
    Planche::survoler (inter, { 20, 10 });
    planche.photographier (inter, "interrupteur-eteint-survol");
    regler (processeur, ids::ternaire, 1.0f);
    planche.photographier (inter, "interrupteur-allume");
    // Back to off, because the same processor goes on to the next functions.
    regler (processeur, ids::ternaire, 0.0f);
}

void segments (Planche& planche, MareloProcessor& processeur)
{
    // One row per selector: the id finds the parameter and also ends the picture's file name, so
    // two rows with the same id would overwrite each other's files.
    struct Selecteur
    {
        const char* id;
        juce::StringArray libelles;
        int largeur;
    };
    const Selecteur selecteurs[] = {
        { ids::mode, { "Tempo", "Sidechain" }, marelo::mesures::largeurMode },
        { ids::vitesse, marelo::choixVitesse(), 243 },
        { ids::bande, { "Tout le son", "Une bande" }, marelo::mesures::largeurBande },
        { ids::ecoute, { "Kick", "Autre" }, 143 }
    };

    for (const auto& s : selecteurs)
    {
        MareloEditor::Segments seg (*processeur.getArbre().getParameter (s.id), s.libelles);
        seg.setSize (s.largeur, 30);
        const auto nom = juce::String ("segments-") + s.id;
        planche.photographier (seg, nom + "-repos");
        // Five pixels from the right edge, so the pointer is over the end of the row whatever the
        // width: a width of 243 gives x = 238.
        Planche::survoler (seg, { s.largeur - 5, 15 });
        planche.photographier (seg, nom + "-survol");
        // Comes last because the control is not made active again; the next row builds a new one.
        seg.definirActif (false);
        planche.photographier (seg, nom + "-inactif");
    }
}

void formes (Planche& planche, MareloProcessor& processeur)
{
    MareloEditor::Formes choix (*processeur.getArbre().getParameter (ids::forme));
    // The custom shape is given a fixed set of points, so its picture does not depend on anything
    // a user has drawn.
    choix.fournisseurForme = [] { return marelo::FormePerso{ marelo::pointsToutFaits (3) }; };
    choix.setSize (688, 56);
    planche.photographier (choix, "formes-repos");
    Planche::survoler (choix, { 250, 20 });
    planche.photographier (choix, "formes-survol");
    // The pointer leaves before the selection changes, so the next picture shows the custom choice
    // without the hover.
    Planche::quitter (choix);
    // Index 6 is the custom shape, the choice the render tool's help calls Perso.
    regler (processeur, ids::forme, 6.0f);
    planche.photographier (choix, "formes-perso");
    regler (processeur, ids::forme, 0.0f);
}

void zone (Planche& planche, MareloProcessor& processeur)
{
    auto& arbre = processeur.getArbre();
    MareloEditor::Zone z (*arbre.getParameter (ids::bas), *arbre.getParameter (ids::haut));
    z.setSize (470, 44);
    planche.photographier (z, "zone-inactive");
    // The control is first painted as built, then made active for all the pictures that follow.
    z.definirActif (true);
    planche.photographier (z, "zone-active");
    regler (processeur, ids::bas, 200.0f);
    regler (processeur, ids::haut, 2000.0f);
    planche.photographier (z, "zone-bande");
    // The x position comes from the control's own frequency scale, so the pointer meets the upper
    // edge of the band, just set to 2000 Hz, even if the width or the scale changes.
    Planche::survoler (z, { juce::roundToInt (z.xDeFrequence (2000.0)), 15 });
    planche.photographier (z, "zone-bord-survol");
    regler (processeur, ids::bas, 20.0f);
    regler (processeur, ids::haut, 150.0f);
}

void panneau (Planche& planche, MareloEditor::Look& look)
{
    // The text field takes its selection colours from the window's look-and-feel.
    MareloEditor::PanneauNom p;
    p.setLookAndFeel (&look);
    p.setSize (720, 610);
    // The panel is opened with its name before it is painted, so the picture shows it in use.
    p.ouvrir ("Ma forme", {});
    planche.photographier (p, "panneau-nom");
    // The look belongs to main and outlives this panel; it is detached so that the panel does not
    // refer to it while being destroyed.
    p.setLookAndFeel (nullptr);
}
} // namespace

// Exit codes: 2 for a wrong number of arguments, 1 when the folder cannot be made or at least one
// picture failed, 0 otherwise. A failed picture does not stop the others.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: marelo_instantanes <output folder>\n";
        return 2;
    }

    // Must exist before the processor and the components, and is destroyed after them because it
    // is declared first.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative path starts from the current folder; getChildFile keeps an absolute path as it
    // is.
    const auto dossier =
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (!dossier.createDirectory())
    {
        std::cerr << "cannot create " << dossier.getFullPathName() << "\n";
        return 1;
    }

    // Declared outside the block so that the count survives it; the processor, the look and the
    // picture writer are destroyed at its closing brace, while JUCE is still initialised.
    int echecs = 0;
    {
        MareloProcessor processeur;
        // Painted as in the window, where the theme makes the light palette current.
        MareloEditor::Look look;
        look.appliquerTheme();

        Planche planche (dossier);
        boutons (planche, processeur);
        pilules (planche);
        interrupteur (planche, processeur);
        segments (planche, processeur);
        formes (planche, processeur);
        zone (planche, processeur);
        panneau (planche, look);

        // This counts PNG files, so one photographed state adds two when both scales are written.
        std::cout << planche.getEcrits() << " pictures in " << dossier.getFullPathName() << "\n";
        echecs = planche.getEchecs();
    }
    return echecs == 0 ? 0 : 1;
}
