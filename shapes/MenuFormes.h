#pragma once

#include "Formes.h"
#include "MareloEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace marelo::formes
{
/** Item identifiers of the shapes menu; a saved or ready-made shape adds its index. */
enum IdentifiantsMenu
{
    idEnregistrer = 1,
    idCharger = 100,
    idToutFait = 200,
    idCorbeille = 300
};

/** How many ready-made shapes the menu offers: the built-in shapes before "Perso". */
inline constexpr int nombreToutFaits = indexPerso;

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
