/*
 * Opens a MareloEditor's private members for reading, through the friendship that class grants.
 * Nothing is cached: each accessor reads the editor at the moment of the call, so a layout, a tick
 * or a mouse event changes what the next call returns. The object holds only a reference, so the
 * editor must outlive it.
 */
#pragma once

#include "MareloEditor.h"

/** What tests and benchmarks read of the window's insides: its controls, its zones, its read-outs
    and what the mouse holds. The product itself never uses it. */
class InspectionEditeur
{
public:
    explicit InspectionEditeur (const MareloEditor& e) noexcept
        : editeur (e)
    {
    }

    /* The editor is const here but the control is not: a unique_ptr does not pass its constness
       on, so callers can act on the controls. The editor keeps ownership, and its destruction
       leaves these pointers dangling. */
    MareloEditor::Bouton* quantite() const noexcept { return editeur.quantite.get(); }
    MareloEditor::Bouton* seuil() const noexcept { return editeur.seuil.get(); }
    MareloEditor::Segments* mode() const noexcept { return editeur.mode.get(); }
    MareloEditor::Segments* vitesse() const noexcept { return editeur.vitesse.get(); }
    MareloEditor::Segments* bande() const noexcept { return editeur.bande.get(); }
    MareloEditor::Segments* ecoute() const noexcept { return editeur.ecoute.get(); }
    MareloEditor::Formes* formes() const noexcept { return editeur.formes.get(); }
    MareloEditor::Interrupteur* ternaire() const noexcept { return editeur.ternaire.get(); }
    MareloEditor::Zone* zone() const noexcept { return editeur.zone.get(); }
    const Fond* fond() const noexcept { return editeur.fond.get(); }
    const Calque& calqueCourbe() const noexcept { return editeur.calqueCourbe; }
    const MareloEditor::Lectures& lectures() const noexcept { return editeur.lectures; }
    const juce::String& texteStatut() const noexcept { return editeur.texteStatut; }

    /* The zones come back by value, so a rectangle kept across a resize goes stale. */
    juce::Rectangle<int> zoneEntete() const noexcept { return editeur.zoneEntete; }
    juce::Rectangle<int> zoneCourbe() const noexcept { return editeur.zoneCourbe; }
    juce::Rectangle<int> zoneFormes() const noexcept { return editeur.zoneFormes; }
    juce::Rectangle<int> zoneBande() const noexcept { return editeur.zoneBande; }
    juce::Rectangle<int> zoneReglages() const noexcept { return editeur.zoneReglages; }
    juce::Rectangle<int> zoneTitreVitesse() const noexcept { return editeur.zoneTitreVitesse; }
    juce::Rectangle<int> zoneTitreDeclenche() const noexcept { return editeur.zoneTitreDeclenche; }
    juce::Rectangle<int> zoneLegende() const noexcept { return editeur.zoneLegende; }
    juce::Rectangle<int> zoneStatut() const noexcept { return editeur.zoneStatut; }

    /* Indices, -1 when nothing is held or hovered. A handle's index names the segment it bends: 2
       is the one between points 2 and 3. */
    int pointTire() const noexcept { return editeur.pointTire; }
    int poigneeTiree() const noexcept { return editeur.poigneeTiree; }
    int pointSurvole() const noexcept { return editeur.pointSurvole; }
    int poigneeSurvolee() const noexcept { return editeur.poigneeSurvolee; }

private:
    const MareloEditor& editeur;
};
