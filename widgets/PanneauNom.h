#pragma once

#include "MareloEditor.h"
#include "Pilule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The in-window dialog asking for a name before the drawn shape is saved: a veil over the whole
    window and a card with a title, a hint, a text field and two pills. It hands the trimmed name
    on and leaves checking it to whoever opened it. */
class MareloEditor::PanneauNom : public juce::Component
{
public:
    PanneauNom();

    /** Shows the panel with `nomPropose` fully selected in the field; `confirmer` gets the name. */
    void ouvrir (const juce::String& nomPropose, std::function<void (const juce::String&)> confirmer);

    /** Hides the panel and hands the field's text, trimmed, to the confirm callback. */
    void confirmer();

    /** Hides the panel; nothing is saved. */
    void annuler();

    /** Re-reads the field's colours from the current palette. */
    void rafraichirCouleurs();

    juce::TextEditor& getChamp() noexcept { return champ; }
    Pilule& getEnregistrer() noexcept { return enregistrer; }
    Pilule& getAnnuler() noexcept { return annulation; }
    juce::Rectangle<int> getCarte() const noexcept { return carte; }
    juce::Rectangle<int> getBlocTexte() const noexcept { return blocTexte; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    std::function<void (const juce::String&)> rappel;
    juce::TextEditor champ;
    Pilule enregistrer{ "Enregistrer" };
    Pilule annulation{ "Annuler" };
    juce::Rectangle<int> carte, blocTexte;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanneauNom)
};
