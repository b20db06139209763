/*
 * Shows a parameter's choices as a row of segments and turns clicks into parameter changes. A
 * click goes through indexSous and choisir to the attachment, and the new value comes back through
 * changement, which is the one place that sets selection. Hover is tracked separately in survol,
 * where -1 means none, and paint draws from both.
 */
#include "Segments.h"

#include "FormePilule.h"
#include "Palette.h"
#include "Polices.h"

#include <cmath>

MareloEditor::Segments::Segments (juce::RangedAudioParameter& parametre, const juce::StringArray& l,
                                  std::function<void()> rappel)
    : libelles (l)
    , surChangement (std::move (rappel))
    , attache (parametre, [this] (float v) { changement (v); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Must come after the members are set, since it sends the current value through changement,
    // which reads libelles and can run surChangement before the constructor returns.
    attache.sendInitialUpdate();
}

void MareloEditor::Segments::changement (float valeur)
{
    // Out-of-range values show the nearest end segment.
    const int i = static_cast<int> (std::lround (valeur));
    // The inner jmax keeps the upper limit at 0 when there are no labels. With three labels, 1.6
    // rounds to segment 2 and a value of 5 is held at 2.
    selection = juce::jlimit (0, juce::jmax (libelles.size() - 1, 0), i);
    repaint();
    if (surChangement)
        surChangement();
}

void MareloEditor::Segments::definirActif (bool a)
{
    actif = a;
    // Clears the hover at once, as the pointer may be resting on the bar when it is switched off.
    survol = -1;
    setAlpha (a ? 1.0f : 0.32f);
    setMouseCursor (a ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

int MareloEditor::Segments::indexSous (int x) const noexcept
{
    const int n = libelles.size();
    if (n == 0)
        return -1;
    // Integer division cuts the width into equal parts: with 3 labels over 300 pixels, x = 99
    // gives 0 and x = 100 gives 1. The limits cover positions outside the bar.
    return juce::jlimit (0, n - 1, n * x / juce::jmax (getWidth(), 1));
}

juce::Rectangle<float> MareloEditor::Segments::pilule (int i) const noexcept
{
    const int n = juce::jmax (libelles.size(), 1);
    const float e = static_cast<float> (juce::jmax (getWidth() - 1, 0));
    const float d = static_cast<float> (juce::jmax (getHeight() - 1, 0));
    const float pas = e / static_cast<float> (n);
    // The 3 pixel offset and 5 pixel reduction leave a gap between neighbours: at width 301 with 3
    // labels the step is 100, so segment 0 ends at 98 and segment 1 starts at 103.
    return { static_cast<float> (i) * pas + 3.0f, 3.0f, juce::jmax (pas - 5.0f, 0.0f),
             juce::jmax (d - 5.0f, 0.0f) };
}

void MareloEditor::Segments::mouseMove (const juce::MouseEvent& e)
{
    const int nouveau = actif ? indexSous (e.getPosition().x) : -1;
    if (nouveau != survol)
    {
        survol = nouveau;
        repaint();
    }
}

void MareloEditor::Segments::mouseExit (const juce::MouseEvent&)
{
    survol = -1;
    repaint();
}

void MareloEditor::Segments::mouseUp (const juce::MouseEvent& e)
{
    if (!actif || !getLocalBounds().contains (e.getPosition()))
        return;

    choisir (indexSous (e.getPosition().x));
}

void MareloEditor::Segments::choisir (int i)
{
    // Choosing the current segment again sends nothing, so the host sees no gesture without a
    // change.
    if (i >= 0 && i < libelles.size() && i != selection)
        attache.setValueAsCompleteGesture (static_cast<float> (i));
}

void MareloEditor::Segments::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& p = marelo::paletteCourante();
    const auto fond = marelo::formePilule (getWidth(), getHeight());
    g.setColour (p[1]);
    g.fillPath (fond);
    g.setColour (p[5]);
    g.strokePath (fond, juce::PathStrokeType (1.0f));

    g.setFont (marelo::policeSans (12.5f, true));
    for (int i = 0; i < libelles.size(); ++i)
    {
        const auto zone = pilule (i);
        const float rayon = zone.getHeight() / 2.0f;

        if (i == selection)
        {
            // The gradient is rebuilt from this segment's own left and right edges, so the
            // selected pill shows the full colour range wherever it sits.
            g.setGradientFill (
                juce::ColourGradient (p[23], zone.getX(), 0.0f, p[24], zone.getRight(), 0.0f, false));
            g.fillRoundedRectangle (zone, rayon);
        }
        else if (i == survol)
        {
            g.setColour (p[7]);
            g.fillRoundedRectangle (zone, rayon);
        }

        g.setColour (p[i == selection ? 25 : 9]);
        g.drawText (libelles[i], zone, juce::Justification::centred, true);
    }
}
