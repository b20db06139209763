/*
 * Draws a frequency band on a logarithmic scale and lets the mouse move its edges or the whole
 * band. A press picks a part with partieSous and opens a gesture on the parameters it moves; drags
 * send values through the attachments, whose callbacks update bas and haut and repaint;
 * terminerGestes closes what was opened. Drawing and hit testing share xDeFrequence, so the
 * handles are grabbed where they are seen. While inactive, the box is tinted across its full width
 * and a press only runs surClicInactif.
 */
#include "Zone.h"

#include "BordsBande.h"
#include "Palette.h"
#include "Parametres.h"
#include "Polices.h"

#include <cmath>

namespace
{
namespace bords = marelo::bords;

// The scale spans both edges' ranges.
constexpr double echelleMin = bords::basMin;
constexpr double echelleMax = bords::hautMax;

// The middle counts as moving both edges, here and in tireHaut. Opening and closing gestures both
// rely on this pair, so each begin is matched by an end on the same parameter.
bool tireBas (int partie)
{
    return partie == MareloEditor::Zone::bordBas || partie == MareloEditor::Zone::milieu;
}

bool tireHaut (int partie)
{
    return partie == MareloEditor::Zone::bordHaut || partie == MareloEditor::Zone::milieu;
}
} // namespace

MareloEditor::Zone::Zone (juce::RangedAudioParameter& parametreBas, juce::RangedAudioParameter& parametreHaut)
    : attacheBas (parametreBas,
                  [this] (float v)
                  {
                      bas = v;
                      repaint();
                  })
    , attacheHaut (parametreHaut,
                   [this] (float v)
                   {
                       haut = v;
                       repaint();
                   })
{
    // Replaces the default edges with the parameters' current values. This belongs in the body
    // because the callbacks write to bas and haut, which are declared after the attachments.
    attacheBas.sendInitialUpdate();
    attacheHaut.sendInitialUpdate();
}

MareloEditor::Zone::~Zone()
{
    // The attachments are still alive in the destructor body, so a drag cut short here can close
    // its gestures.
    terminerGestes();
}

void MareloEditor::Zone::terminerGestes()
{
    // A gesture opened at a press must always be closed, or the host keeps the edge "touched".
    if (tireBas (partieTiree))
        attacheBas.endGesture();
    if (tireHaut (partieTiree))
        attacheHaut.endGesture();
    // Cleared last, since the tests above read it. A second call then finds nothing to close,
    // which lets mouseUp, definirActif and the destructor all call this freely.
    partieTiree = aucune;
}

void MareloEditor::Zone::definirActif (bool a)
{
    // Repeating the current state must not interrupt a drag in progress.
    if (a == actif)
        return;

    actif = a;
    terminerGestes();
    partieSurvolee = aucune;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

float MareloEditor::Zone::largeurBoite() const noexcept
{
    // One pixel less than the component leaves half a pixel on each side for the outline: a width
    // of 300 gives a box from 0.5 to 299.5.
    return static_cast<float> (juce::jmax (getWidth() - 1, 0));
}

float MareloEditor::Zone::hauteurBoite() const noexcept
{
    // Keeps 14 pixels below the box for the scale labels: a height of 64 gives a box 49 high.
    return static_cast<float> (juce::jmax (juce::jmax (getHeight() - 14, 0) - 1, 0));
}

float MareloEditor::Zone::largeurEchelle() const noexcept
{
    // The scale is inset 7 pixels at both ends of the box. At width 300 it is 285 long and runs
    // from 7.5 to 292.5.
    return juce::jmax (largeurBoite() - 14.0f, 0.0f);
}

juce::Rectangle<float> MareloEditor::Zone::boite() const noexcept
{
    return { 0.5f, 0.5f, largeurBoite(), hauteurBoite() };
}

float MareloEditor::Zone::xDeFrequence (double frequence) const noexcept
{
    // Clamping keeps the logarithm between zero and its full-scale value. On a 285 pixel scale
    // from 20 Hz to 20 kHz, 200 Hz is a third of the way along, at 7.5 + 95 = 102.5.
    const double f = juce::jlimit (echelleMin, echelleMax, frequence);
    return 7.5f + static_cast<float> (largeurEchelle() * std::log (f / echelleMin) /
                                      std::log (echelleMax / echelleMin));
}

double MareloEditor::Zone::frequenceDeX (double x) const noexcept
{
    // The inverse of xDeFrequence: on that same scale, x = 102.5 gives t = 1/3 and so 200 Hz. The
    // minimum divisor of 1 avoids dividing by zero when the component is too narrow to have a
    // scale.
    const double t =
        juce::jlimit (0.0, 1.0, (x - 7.5) / juce::jmax (static_cast<double> (largeurEchelle()), 1.0));
    return echelleMin * std::pow (echelleMax / echelleMin, t);
}

int MareloEditor::Zone::partieSous (juce::Point<int> point) const noexcept
{
    if (!actif)
        return aucune;

    const auto x = static_cast<float> (point.x);
    const auto y = static_cast<float> (point.y);
    if (x < 0.5f || y < 0.5f || x >= largeurBoite() + 0.5f || y >= hauteurBoite() + 0.5f)
        return aucune;

    const float xl = xDeFrequence (bas);
    const float xh = xDeFrequence (haut);
    const float dl = std::abs (x - xl);
    const float dh = std::abs (x - xh);

    // A tie goes to the lower edge, so two edges drawn together can still be pulled apart.
    if (juce::jmin (dl, dh) <= 9.0f)
        return dh < dl ? bordHaut : bordBas;
    // Reached only when both edges are more than 9 pixels away, so a band drawn 18 pixels wide or
    // less offers its edges but no middle.
    if (xl < x && x < xh)
        return milieu;
    return aucune;
}

void MareloEditor::Zone::mouseMove (const juce::MouseEvent& e)
{
    const int partie = partieSous (e.getPosition());

    // Tested first because partieSous reports no part while inactive, yet a press still does
    // something.
    if (!actif)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (partie == milieu)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (partie == bordBas || partie == bordHaut)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);

    if (partie != partieSurvolee)
    {
        partieSurvolee = partie;
        repaint();
    }
}

void MareloEditor::Zone::mouseExit (const juce::MouseEvent&)
{
    if (partieSurvolee != aucune)
    {
        partieSurvolee = aucune;
        repaint();
    }
}

void MareloEditor::Zone::mouseDown (const juce::MouseEvent& e)
{
    if (!actif)
    {
        if (surClicInactif)
            surClicInactif();
        // No part is taken here, so even if the callback activates the zone, the rest of this
        // press does not drag anything.
        return;
    }

    partieTiree = partieSous (e.getPosition());
    // The band drag scales these press-time values instead of the live ones, which change with
    // each parameter callback; otherwise the ratio would be applied again on every move.
    basAuClic = bas;
    hautAuClic = haut;
    frequenceAuClic = frequenceDeX (e.getPosition().x);

    if (tireBas (partieTiree))
        attacheBas.beginGesture();
    if (tireHaut (partieTiree))
        attacheHaut.beginGesture();
}

void MareloEditor::Zone::mouseDrag (const juce::MouseEvent& e)
{
    if (partieTiree == aucune)
        return;

    const double F = frequenceDeX (e.getPosition().x);

    if (partieTiree == bordBas)
    {
        // Stops an octave below the upper edge.
        const double basMin = bords::basMin;
        const double m = juce::jlimit (basMin, double{ bords::basMax }, haut / bords::rapportMin);
        attacheBas.setValueAsPartOfGesture (static_cast<float> (F < basMin ? basMin : juce::jmin (F, m)));
    }
    else if (partieTiree == bordHaut)
    {
        // Stops an octave above the lower edge.
        const double n = juce::jmax (bords::rapportMin * bas, double{ bords::hautMin });
        attacheHaut.setValueAsPartOfGesture (
            static_cast<float> (F < n ? n : juce::jmin (F, double{ bords::hautMax })));
    }
    else
    {
        // The band keeps its width in octaves and stops where either edge would leave its range.
        double r = F / frequenceAuClic;
        // r is how far the pointer has moved as a frequency ratio. Pressing at 200 Hz on a 100 to
        // 400 Hz band and moving to 300 Hz gives 1.5, hence 150 to 600 Hz if the limits allow. One
        // shared r for both edges is what preserves the width in octaves.
        const double mini = bords::basMin / basAuClic;
        r = r < mini ? mini : juce::jmin (r, bords::basMax / basAuClic, bords::hautMax / hautAuClic);
        attacheBas.setValueAsPartOfGesture (static_cast<float> (basAuClic * r));
        attacheHaut.setValueAsPartOfGesture (static_cast<float> (hautAuClic * r));
    }
}

void MareloEditor::Zone::mouseUp (const juce::MouseEvent&)
{
    terminerGestes();
    // The handles are highlighted while dragged, so they must be redrawn once the drag has ended.
    repaint();
}

void MareloEditor::Zone::mouseDoubleClick (const juce::MouseEvent& e)
{
    // JUCE calls this after the second click's mouseUp, so the press gesture is already closed
    // before a complete one is sent. Each edge goes to its outer limit; the middle does nothing.
    const int partie = partieSous (e.getPosition());
    if (partie == bordBas)
        attacheBas.setValueAsCompleteGesture (bords::basMin);
    else if (partie == bordHaut)
        attacheHaut.setValueAsCompleteGesture (bords::hautMax);
}

juce::String MareloEditor::Zone::legende() const
{
    if (!actif)
        return "tout le son se creuse";

    const bool basLibre = bords::basOuvert (bas);
    const bool hautLibre = bords::hautOuvert (haut);

    if (basLibre && hautLibre)
        return "tout le son";
    // The accented text goes through fromUTF8 because JUCE expects plain ASCII when a String is
    // built directly from a char literal.
    if (basLibre)
        return juce::String::fromUTF8 ("le grave, jusqu'à ") + marelo::texteFrequence (haut);
    if (hautLibre)
        return juce::String::fromUTF8 ("l'aigu, à partir de ") + marelo::texteFrequence (bas);
    return marelo::texteFrequence (bas) + juce::String::fromUTF8 (" – ") + marelo::texteFrequence (haut);
}

void MareloEditor::Zone::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto& p = marelo::paletteCourante();
    const float o = largeurBoite();
    const float hb = hauteurBoite();
    const float xl = actif ? xDeFrequence (bas) : 0.5f;
    const float xh = actif ? xDeFrequence (haut) : o + 0.5f;

    juce::Path boite;
    boite.addRoundedRectangle (0.5f, 0.5f, o, hb, 7.0f);
    g.setColour (p[4]);
    g.fillPath (boite);

    {
        const juce::Graphics::ScopedSaveState etat (g);
        // The tint is a plain rectangle, so the clip gives it the box's rounded corners. The saved
        // state ends with this block, leaving the outline, scale and handles unclipped.
        g.reduceClipRegion (boite);
        const float opacite = actif ? 0.42f : 0.16f;
        // The gradient is tied to the box, not the band, so moving an edge reveals or hides colour
        // without shifting it.
        g.setGradientFill (juce::ColourGradient (p[23].withMultipliedAlpha (opacite), 0.5f, 0.0f,
                                                 p[24].withMultipliedAlpha (opacite), o + 0.5f, 0.0f, false));
        // An open edge carries the tint past the scale's inset to the border of the box.
        const float gauche = actif && bords::basOuvert (bas) ? 0.5f : xl;
        const float droite = actif && bords::hautOuvert (haut) ? o + 0.5f : xh;
        g.fillRect (juce::Rectangle<float> (gauche, 0.5f, juce::jmax (droite - gauche, 0.0f), hb));
    }

    g.setColour (p[5]);
    g.strokePath (boite, juce::PathStrokeType (1.0f));

    peindreEchelle (g, hb);
    peindreLegende (g, xl, xh, hb);

    if (!actif)
        return;

    // A handle is bright when hovered or dragged. Dragging the middle lights both, while merely
    // hovering over the middle lights neither.
    const auto poignee = [&] (float xe, bool vive)
    {
        g.setColour (p[vive ? 22 : 27]);
        g.fillRect (juce::Rectangle<float> (xe - 1.0f, 2.5f, 2.0f, juce::jmax (hb - 4.0f, 0.0f)));
        g.fillRoundedRectangle (xe - 3.5f, hb / 2.0f + 0.5f - 8.0f, 7.0f, 16.0f, 3.0f);
    };
    poignee (xl, tireBas (partieTiree) || partieSurvolee == bordBas);
    poignee (xh, tireHaut (partieTiree) || partieSurvolee == bordHaut);
}

void MareloEditor::Zone::peindreEchelle (juce::Graphics& g, float hb)
{
    g.setFont (marelo::policeMono (9.0f));

    for (const double f : { 100.0, 1000.0, 10000.0 })
    {
        const float xs = xDeFrequence (f);
        g.setColour (marelo::paletteCourante()[19]);
        // Rounding x keeps the one-pixel tick on a single column instead of blurring it over two.
        g.fillRect (juce::Rectangle<float> (std::round (xs), hb + 0.5f - 7.0f, 1.0f, 6.0f));

        const auto texte = f < 1000.0 ? juce::String (juce::roundToInt (f))
                                      : juce::String (juce::roundToInt (f / 1000.0)) + " k";
        // The scale labels keep the dark palette's dim text whatever the theme.
        g.setColour (marelo::paletteSombre()[10]);
        g.drawText (texte, juce::Rectangle<float> (xs - 20.0f, hb + 2.5f, 40.0f, 12.0f),
                    juce::Justification::centred, true);
    }
}

void MareloEditor::Zone::peindreLegende (juce::Graphics& g, float xl, float xh, float hb)
{
    const auto& p = marelo::paletteCourante();
    const auto police = marelo::policeSans (11.5f, true);
    const auto texte = legende();
    const float o = largeurBoite();
    g.setFont (police);

    juce::Rectangle<float> zone;
    if (!actif)
    {
        zone = { 0.5f, 0.5f, o, hb };
        g.setColour (p[9]);
    }
    else
    {
        const float S = police.getStringWidthFloat (texte) + 4.0f;
        // The caption goes inside the band if it fits, else to its right, else to its left. With o
        // = 299 and S = 100, a band from 50 to 180 holds it; from 50 to 120 it starts at 132; from
        // 200 to 280 only 19.5 pixels remain on the right, so it starts at 88.
        if (xh - xl >= S + 22.0f)
            zone = { xl, 0.5f, xh - xl, hb };
        else if (o + 0.5f - xh >= S + 16.0f)
            zone = { xh + 12.0f, 0.5f, S, hb };
        else
            zone = { xl - 12.0f - S, 0.5f, S, hb };
        g.setColour (p[8]);
    }

    g.drawText (texte, zone, juce::Justification::centred, false);
}
