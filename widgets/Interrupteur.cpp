/*
 * Shows a two-state pill and asks its parameter to flip when clicked. The click only sends the
 * opposite value through the attachment; changement() then sets the state, repaints and calls the
 * owner, whether the change came from here or from the host. Hovering is tracked separately and
 * shows only while the pill is off.
 */
#include "Interrupteur.h"

#include "FormePilule.h"
#include "Palette.h"
#include "Polices.h"

MareloEditor::Interrupteur::Interrupteur (juce::RangedAudioParameter& parametre, const juce::String& l,
                                          std::function<void()> rappel)
    : libelle (l)
    , surChangement (std::move (rappel))
    , attache (parametre, [this] (float v) { changement (v); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The owner's callback is already set, so on the message thread it runs before this
    // constructor returns; whatever it uses must exist by then.
    attache.sendInitialUpdate();
}

void MareloEditor::Interrupteur::changement (float valeur)
{
    allume = valeur > 0.5f;
    repaint();
    if (surChangement)
        surChangement();
}

void MareloEditor::Interrupteur::mouseEnter (const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void MareloEditor::Interrupteur::mouseExit (const juce::MouseEvent&)
{
    survole = false;
    repaint();
}

void MareloEditor::Interrupteur::mouseUp (const juce::MouseEvent& e)
{
    // Dragging off the pill before releasing cancels the click.
    if (getLocalBounds().contains (e.getPosition()))
        attache.setValueAsCompleteGesture (allume ? 0.0f : 1.0f);
}

void MareloEditor::Interrupteur::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    const auto& p = marelo::paletteCourante();
    const auto forme = marelo::formePilule (w, h);

    if (allume)
    {
        marelo::remplirDegradeFort (g, forme, w);
        g.setColour (p[25]);
    }
    else
    {
        g.setColour (p[survole ? 7 : 1]);
        g.fillPath (forme);
        g.setColour (p[survole ? 21 : 5]);
        g.strokePath (forme, juce::PathStrokeType (1.0f));
        g.setColour (p[9]);
    }

    g.setFont (marelo::policeSans (12.0f, true));
    g.drawFittedText (libelle, 8, 0, juce::jmax (w - 16, 0), h, juce::Justification::centred, 1, 0.8f);
}
