/*
 * Draws a pill-shaped button and runs surClic when a press ends inside its bounds. The enter and
 * exit handlers keep survolee, which paint combines with pleine to choose the colours, so both of
 * them repaint after changing it.
 */
#include "Pilule.h"

#include "FormePilule.h"
#include "Palette.h"
#include "Polices.h"

MareloEditor::Pilule::Pilule (const juce::String& l)
    : libelle (l)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void MareloEditor::Pilule::mouseEnter (const juce::MouseEvent&)
{
    survolee = true;
    repaint();
}

void MareloEditor::Pilule::mouseExit (const juce::MouseEvent&)
{
    survolee = false;
    repaint();
}

void MareloEditor::Pilule::mouseUp (const juce::MouseEvent& e)
{
    // A press dragged off the pill and released elsewhere is a change of mind, not a click.
    if (getLocalBounds().contains (e.getPosition()) && surClic)
        surClic();
}

void MareloEditor::Pilule::paint (juce::Graphics& g)
{
    // A component not laid out yet has no area, so no shape is built for it.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& p = marelo::paletteCourante();
    const auto forme = marelo::formePilule (getWidth(), getHeight());

    if (pleine)
    {
        marelo::remplirDegradeFort (g, forme, getWidth());
        if (survolee)
        {
            // The hover tint goes over the gradient but under the label, which keeps its own
            // colour in both states.
            g.setColour (p[26]);
            g.fillPath (forme);
        }
        g.setColour (p[25]);
        g.setFont (marelo::policeSans (13.5f, true));
    }
    else
    {
        g.setColour (p[survolee ? 6 : 1]);
        g.fillPath (forme);
        g.setColour (p[survolee ? 21 : 5]);
        g.strokePath (forme, juce::PathStrokeType (1.0f));
        g.setColour (p[survolee ? 8 : 9]);
        g.setFont (marelo::policeSans (12.5f, true));
    }

    g.drawText (libelle, getLocalBounds(), juce::Justification::centred, true);
}
