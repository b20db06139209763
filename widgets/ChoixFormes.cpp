/*
 * Lays out a row of tiles, draws a curve in each and turns a click into a parameter change. A
 * click does not touch the selection directly: it goes to the attachment, and changement() updates
 * the selection when the parameter reports back, just as for a change from the host. Hit testing
 * and drawing both start from bordsTuile(), so what is clicked matches what is seen. The hovered
 * tile is kept apart from the selection and affects only the painting.
 */
#include "ChoixFormes.h"

#include "Palette.h"
#include "Polices.h"

#include <cmath>

namespace
{
// Tile edges take halves away from zero; the name's box takes them to the even integer.
int loin (float v)
{
    return static_cast<int> (std::round (v));
}

// Relies on the default floating-point rounding mode: 2.5 becomes 2 here, where loin() gives 3.
int pair (float v)
{
    return static_cast<int> (std::nearbyint (v));
}
} // namespace

MareloEditor::Formes::Formes (juce::RangedAudioParameter& forme)
    : noms (forme.getAllValueStrings())
    , attache (forme, [this] (float v) { changement (v); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Reads the parameter's present value into the selection. surChangement is still empty at this
    // point, so the owner is not called.
    attache.sendInitialUpdate();
}

void MareloEditor::Formes::changement (float valeur)
{
    // Rounded and clamped because the result indexes the tiles and their names.
    selection = juce::jlimit (0, nombreTuiles - 1, static_cast<int> (std::lround (valeur)));
    repaint();
    if (surChangement)
        surChangement();
}

juce::Range<int> MareloEditor::Formes::bordsTuile (int i) const noexcept
{
    // Tiles of equal width with 8-pixel gaps between them.
    constexpr int ecart = 8;
    // Edges are rounded from exact positions, so errors do not add up along the row. At width 700
    // with seven tiles, t is about 93.14: tile 0 covers 0 to 93, tile 1 101 to 194, and tile 6
    // ends at 700.
    const float t =
        static_cast<float> (getWidth() - ecart * (nombreTuiles - 1)) / static_cast<float> (nombreTuiles);
    const float a = static_cast<float> (i) * (t + static_cast<float> (ecart));
    return { loin (a), loin (a + t) };
}

// Inset by half a pixel and one pixel smaller, so that a 1-pixel outline falls on whole pixels:
// edges 0 to 93 give x = 0.5 and a width of 92.
juce::Rectangle<float> MareloEditor::Formes::tuile (int i) const noexcept
{
    const auto bords = bordsTuile (i);
    return { static_cast<float> (bords.getStart()) + 0.5f, 0.5f,
             static_cast<float> (juce::jmax (bords.getEnd() - bords.getStart() - 1, 0)),
             static_cast<float> (juce::jmax (getHeight() - 1, 0)) };
}

int MareloEditor::Formes::tuileSous (juce::Point<int> point) const noexcept
{
    if (point.y < 0 || point.y >= getHeight())
        return -1;

    for (int i = 0; i < nombreTuiles; ++i)
    {
        const auto bords = bordsTuile (i);
        // The right edge is exclusive: with a tile covering 0 to 93, x = 93 is already in the gap.
        if (point.x >= bords.getStart() && point.x < bords.getEnd())
            return i;
    }
    return -1;
}

void MareloEditor::Formes::mouseMove (const juce::MouseEvent& e)
{
    const int nouveau = tuileSous (e.getPosition());
    if (nouveau != survol)
    {
        survol = nouveau;
        repaint();
    }
}

void MareloEditor::Formes::mouseExit (const juce::MouseEvent&)
{
    survol = -1;
    repaint();
}

void MareloEditor::Formes::mouseUp (const juce::MouseEvent& e)
{
    // Only the release point counts, so a press on one tile released over another picks the
    // second. Releasing on the selected tile sends nothing, which spares the host an empty
    // gesture.
    const int i = tuileSous (e.getPosition());
    if (i >= 0 && i != selection)
        attache.setValueAsCompleteGesture (static_cast<float> (i));
}

void MareloEditor::Formes::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // One copy of the drawn shape per paint, so the painting never reads the shared list.
    const auto perso = fournisseurForme ? fournisseurForme().points : std::vector<marelo::PointForme>{};

    // A drag on the curve view repaints the "Perso" tile alone: the others' names are not laid out.
    for (int i = 0; i < nombreTuiles; ++i)
        if (g.clipRegionIntersects (zoneTuile (i)))
            peindreTuile (g, i, perso);
}

juce::Rectangle<int> MareloEditor::Formes::zoneTuile (int i) const noexcept
{
    // The selected outline is 1.6 wide and reaches 0.8 beyond the rectangle; the 2-pixel margin
    // covers it, so a partial repaint leaves no remains.
    return tuile (i).expanded (2.0f).getSmallestIntegerContainer();
}

void MareloEditor::Formes::repeindrePerso()
{
    repaint (zoneTuile (marelo::indexPerso));
}

void MareloEditor::Formes::peindreTuile (juce::Graphics& g, int i,
                                         const std::vector<marelo::PointForme>& perso)
{
    const auto& p = marelo::paletteCourante();
    const auto r = tuile (i);
    const bool choisie = i == selection;

    g.setColour (p[i == survol && !choisie ? 7 : 1]);
    g.fillRoundedRectangle (r, 8.0f);

    if (choisie)
    {
        g.setGradientFill (juce::ColourGradient (p[21], r.getX(), 0.0f, p[22], r.getRight(), 0.0f, false));
        g.drawRoundedRectangle (r, 8.0f, 1.6f);
    }
    else
    {
        g.setColour (p[5]);
        g.drawRoundedRectangle (r, 8.0f, 1.0f);
    }

    // f is the height inside 6-pixel margins, n the name's share and D the curve's, with up to 3
    // pixels between. A component 61 high gives f = 48, n = 13 and D = 32; when space runs out,
    // the curve shrinks to nothing before the name does.
    const float f = juce::jmax (r.getHeight() - 12.0f, 0.0f);
    const float n = juce::jmin (f, 13.0f);
    const float D = f - n - juce::jmin (f - n, 3.0f);
    const float cx = r.getX() + 9.0f;
    const float cw = juce::jmax (r.getWidth() - 18.0f, 0.0f);

    // Starts at the top-left corner, so a shape that begins at level 0 shows the hit as a drop.
    juce::Path courbe;
    courbe.startNewSubPath (cx, 6.5f);
    for (int j = 0; j <= 48; ++j)
    {
        // The 49 samples include both ends, u = 0 and u = 1. Level 1 is drawn at y = 6.5 and level
        // 0 at 6.5 + D, since y points down.
        const float u = static_cast<float> (j) / 48.0f;
        const float v =
            i == marelo::indexPerso ? marelo::evaluerPoints (perso, u) : marelo::valeurForme (i, u);
        courbe.lineTo (cx + cw * u, 6.5f + D - D * v);
    }

    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    if (choisie)
    {
        g.setGradientFill (juce::ColourGradient (p[21], cx, 0.0f, p[22], cx + cw, 0.0f, false));
        g.strokePath (courbe, juce::PathStrokeType (1.9f, joint, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (p[11]);
        g.strokePath (courbe, juce::PathStrokeType (1.4f, joint, juce::PathStrokeType::rounded));
    }

    g.setColour (p[choisie ? 8 : 10]);
    g.setFont (marelo::policeSans (10.5f, choisie));
    g.drawText (noms[i], pair (cx), pair (6.5f + f - n), pair (cw), pair (n), juce::Justification::centred,
                false);
}
