#pragma once

#include "MareloEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The band zone: a box with a logarithmic 20 Hz - 20 kHz scale where the band between "bas" and
    "haut" is tinted. Its edges and its middle are dragged; while inactive a press only asks the
    owner (through surClicInactif) to switch to one band. */
class MareloEditor::Zone : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Parts of the zone under the pointer. */
    enum Partie
    {
        aucune = -1,
        bordBas = 0,
        bordHaut = 1,
        milieu = 2
    };

    Zone (juce::RangedAudioParameter& bas, juce::RangedAudioParameter& haut);
    ~Zone() override;

    /** Called on a press while inactive; may be empty. */
    std::function<void()> surClicInactif;

    /** Active while one band is chosen; changing it drops any hover or drag. */
    void definirActif (bool actif);
    bool estActif() const noexcept { return actif; }

    float getHaut() const noexcept { return haut; }
    int getPartieSurvolee() const noexcept { return partieSurvolee; }

    /** Horizontal position of a frequency (clamped to 20 Hz..20 kHz) on the scale. */
    float xDeFrequence (double frequence) const noexcept;

    /** Frequency at a horizontal position; 20 Hz left of the scale, 20 kHz right of it. */
    double frequenceDeX (double x) const noexcept;

    /** The box the scale is drawn in (the labels below it excluded), in local coordinates. */
    juce::Rectangle<float> boite() const noexcept;

    /** The part under an integer point (a Partie value). */
    int partieSous (juce::Point<int> point) const noexcept;

    /** What the caption says, for the current edges and state. */
    juce::String legende() const;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void terminerGestes();
    float largeurBoite() const noexcept;
    float hauteurBoite() const noexcept;
    float largeurEchelle() const noexcept;
    void peindreEchelle (juce::Graphics&, float hb);
    void peindreLegende (juce::Graphics&, float xl, float xh, float hb);

    juce::ParameterAttachment attacheBas, attacheHaut;
    float bas = 20.0f, haut = 150.0f;
    double basAuClic = 20.0, hautAuClic = 150.0, frequenceAuClic = 100.0;
    bool actif = false;
    int partieTiree = aucune, partieSurvolee = aucune;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Zone)
};
