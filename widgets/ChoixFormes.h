#pragma once

#include "MareloEditor.h"

#include "FormePerso.h"
#include "Formes.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The shape picker: seven tiles, one per choice of "forme", each with a thumbnail of its curve and
    the choice's name. The "Perso" tile draws whatever the shape provider returns at paint time. */
class MareloEditor::Formes : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The built-in shapes and, last, the drawn one. */
    static constexpr int nombreTuiles = marelo::indexPerso + 1;

    explicit Formes (juce::RangedAudioParameter& forme);

    /** Called after every change of the selection, from a click or from the host. */
    std::function<void()> surChangement;

    /** Yields the drawn shape for the "Perso" tile; empty draws a flat line. */
    std::function<marelo::FormePerso()> fournisseurForme;

    int getSelection() const noexcept { return selection; }
    int getSurvol() const noexcept { return survol; }

    /** Tile under an integer point, -1 in the gaps between tiles or outside. */
    int tuileSous (juce::Point<int> point) const noexcept;

    /** Left and right edges of tile i, in whole pixels. */
    juce::Range<int> bordsTuile (int i) const noexcept;

    /** The outline rectangle of tile i. */
    juce::Rectangle<float> tuile (int i) const noexcept;

    /** Repaints the "Perso" tile only, after the drawn shape changed. */
    void repeindrePerso();

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void changement (float valeur);
    void peindreTuile (juce::Graphics&, int i, const std::vector<marelo::PointForme>& perso);
    /** What tile i paints: its outline's width included. */
    juce::Rectangle<int> zoneTuile (int i) const noexcept;

    /** The tiles' names: the parameter's choice texts. */
    const juce::StringArray noms;
    int selection = 0;
    juce::ParameterAttachment attache;
    int survol = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Formes)
};
