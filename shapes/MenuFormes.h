#pragma once

#include "Formes.h"
#include "MareloEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <vector>

namespace marelo::formes
{
/** Item identifiers of the shapes menu. Ready-made shape k is 200 + k. Saved shape i loads with
    100 + i and goes to the bin with 300 + i for the first hundred; from the hundredth on, the two
    alternate from 1000 up (even to load, odd for the bin), so that no range ever reaches another,
    whatever the number of files. */
enum IdentifiantsMenu
{
    idEnregistrer = 1,
    idCharger = 100,
    idToutFait = 200,
    idCorbeille = 300,
    idAuDela = 1000
};

/** How many ready-made shapes the menu offers: the built-in shapes before "Perso". */
inline constexpr int nombreToutFaits = nombreFormesIntegrees;

/** How many saved shapes the menu can number: the identifiers of the last stay within an int. */
inline constexpr int maxFormesAuMenu = 100 + (std::numeric_limits<int>::max() - idAuDela) / 2;

/** The identifier that loads saved shape i (0 <= i < maxFormesAuMenu). */
int idChargerForme (int i);
/** The identifier that moves saved shape i to the bin (0 <= i < maxFormesAuMenu). */
int idCorbeilleForme (int i);

/** What a menu result asks for; index is the saved or ready-made shape's. */
struct Choix
{
    enum class Action
    {
        rien,
        enregistrer,
        charger,
        toutFait,
        corbeille
    };
    Action action = Action::rien;
    int index = 0;
};

/** Reads a menu result: the inverse of the identifiers above; anything else asks for nothing. */
Choix lireChoix (int resultat);

/** The menu for a list of saved shape files and the ready-made shapes' names. */
juce::PopupMenu construireMenu (const std::vector<juce::File>& fichiers,
                                const juce::StringArray& nomsToutFaits);

/** Acts on a menu result for an editor that may be gone by then, with the file list taken when
    the menu opened. */
void traiterChoix (juce::Component::SafePointer<MareloEditor> editeur,
                   const std::vector<juce::File>& fichiers, int resultat);

/** Lists the saved shapes and shows the menu next to the shapes button; returns at once. */
void menuFormes (MareloEditor& editeur);

/** Opens the name panel with the free default name, selected, for a new save. */
void proposerEnregistrement (MareloEditor& editeur);

/** Saves the processor's drawn shape under a name; does nothing once the editor is gone. */
void enregistrerForme (MareloEditor* editeur, const juce::String& nom);
} // namespace marelo::formes
