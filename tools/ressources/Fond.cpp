#include "Fond.h"

#include "CouleursMarque.h"

#include <cmath>

namespace marelo::outils
{
namespace
{
    constexpr int largeur = 1440, hauteur = 1220;

    // The dips and the dots share one beat grid: a dip every two beats, the rows a third of a dip apart.
    constexpr float pas = 180.0f;
    constexpr float premierTemps = 90.0f;
    constexpr float periode = 2.0f * pas;

    // Darker at the top and bottom edges, so the header and the status line read well on it.
    void peindreDegrade (juce::Graphics& g)
    {
        juce::ColourGradient degrade (juce::Colour (0xFF0C0716), 0.0f, 0.0f, juce::Colour (0xFF0A0612), 0.0f,
                                      (float) hauteur, false);
        degrade.addColour (0.48, juce::Colour (0xFF271543));
        g.setGradientFill (degrade);
        g.fillAll();
    }

    /** One row of dips, one starting at `debut` and every period on either side: a sudden drop,
        then an S-shaped recovery that settles on the top line for the last part of the period. */
    juce::Path rangeeDeCreux (float debut, float haut, float profondeur)
    {
        constexpr float chute = 0.012f * periode;
        constexpr float remontee = 0.76f * periode;
        const float bas = haut + profondeur;

        float x = debut - std::ceil (debut / periode) * periode;
        juce::Path p;
        p.startNewSubPath (x - periode, haut);
        for (; x < (float) largeur + periode; x += periode)
        {
            p.lineTo (x, haut);
            p.lineTo (x + chute, bas);
            p.cubicTo (x + chute + 0.34f * remontee, bas, x + chute + 0.6f * remontee, haut,
                       x + chute + remontee, haut);
        }
        return p;
    }

    void peindreRangees (juce::Graphics& g)
    {
        struct Rangee
        {
            float haut, decalage, opacite;
        };
        constexpr Rangee rangees[] = { { 250.0f, 0.0f, 0.30f },
                                       { 520.0f, periode / 3.0f, 0.42f },
                                       { 790.0f, 2.0f * periode / 3.0f, 0.30f } };
        constexpr float profondeur = 120.0f;

        const auto degrade = [] (float opacite)
        {
            return juce::ColourGradient (juce::Colour (marque::violet).withAlpha (opacite), 0.0f, 0.0f,
                                         juce::Colour (marque::rose).withAlpha (opacite), (float) largeur,
                                         0.0f, false);
        };

        for (const auto& r : rangees)
        {
            const auto courbe = rangeeDeCreux (premierTemps + r.decalage, r.haut, profondeur);

            // A faint wide halo under the thin line.
            g.setGradientFill (degrade (0.16f * r.opacite));
            g.strokePath (courbe, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
            g.setGradientFill (degrade (r.opacite));
            g.strokePath (courbe, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
        }
    }

    void peindreTemps (juce::Graphics& g)
    {
        constexpr float rayon = 5.0f, y = 1130.0f;
        g.setColour (juce::Colour (0xFFEDE4FF).withAlpha (0.5f));
        for (int i = 0; i < 8; ++i)
            g.fillEllipse (premierTemps + pas * (float) i - rayon, y - rayon, 2.0f * rayon, 2.0f * rayon);
    }
} // namespace

juce::Image dessinerFond()
{
    juce::Image fond (juce::Image::RGB, largeur, hauteur, false, juce::SoftwareImageType());
    juce::Graphics g (fond);
    peindreDegrade (g);
    peindreRangees (g);
    peindreTemps (g);
    return fond;
}

juce::MemoryBlock fondEnJpeg (const juce::Image& fond)
{
    juce::MemoryOutputStream sortie;
    juce::JPEGImageFormat format;
    format.setQuality (0.85f);
    if (!format.writeImageToStream (fond, sortie))
        return {};
    return sortie.getMemoryBlock();
}
} // namespace marelo::outils
