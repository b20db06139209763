/*
 * Sets the colours JUCE's own components use in the window and draws the resize corner.
 * appliquerTheme() has to run before the corner is drawn, since drawCornerResizer() uses the two
 * colours it stores.
 */
#include "Look.h"

#include "Palette.h"

void MareloEditor::Look::appliquerTheme()
{
    // The scheme re-initialises every colour id, so it must come before the palette's colours.
    setColourScheme (getLightColourScheme());
    // Must come before paletteCourante() is read, or the reference below would still be to the
    // dark palette on the first call.
    marelo::choisirPaletteClaire();

    const auto& p = marelo::paletteCourante();
    setColour (juce::TooltipWindow::backgroundColourId, p[1]);
    setColour (juce::TooltipWindow::textColourId, p[8]);
    setColour (juce::TooltipWindow::outlineColourId, p[5]);
    setColour (juce::PopupMenu::backgroundColourId, p[1]);
    setColour (juce::PopupMenu::textColourId, p[8]);
    setColour (juce::PopupMenu::headerTextColourId, p[9]);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p[6]);
    setColour (juce::PopupMenu::highlightedTextColourId, p[8]);
    setColour (juce::TextEditor::highlightedTextColourId, p[8]);

    resizerPremier = p[33];
    resizerSecond = p[34];
}

void MareloEditor::Look::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    if (w <= 0 || h <= 0)
        return;

    const auto lw = static_cast<float> (w);
    const auto lh = static_cast<float> (h);
    // The thickness is also the offset of the second line, so the two lie side by side. In a 20 by
    // 20 corner t is 1.5, and the pair at 0.3 starts with a line from (6, 21) to (21, 6).
    const float t = juce::jmin (lw, lh) * 0.075f;

    // Four diagonal pairs at 0, 0.3, 0.6 and 0.9 of the size (integer steps avoid float drift).
    for (int k = 0; k < 4; ++k)
    {
        const float i = 0.3f * static_cast<float> (k);
        g.setColour (resizerPremier);
        g.drawLine (lw * i, lh + 1.0f, lw + 1.0f, lh * i, t);
        g.setColour (resizerSecond);
        g.drawLine (lw * i + t, lh + 1.0f, lw + 1.0f, lh * i + t, t);
    }
}
