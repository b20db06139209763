#include "Calque.h"

#include <cmath>

namespace
{
/** The physical pixels a rectangle touches at scale s. A product within a millionth of a whole
    pixel counts as that pixel (1.1 × 3 is not quite 3.3 in floating point). */
juce::Rectangle<int> pixelsDe (juce::Rectangle<int> r, float s)
{
    const auto bord = [s] (int v, bool haut)
    {
        const double p = static_cast<double> (v) * static_cast<double> (s);
        const double entier = std::round (p);
        if (std::abs (p - entier) < 1.0e-6)
            return static_cast<int> (entier);
        return static_cast<int> (haut ? std::ceil (p) : std::floor (p));
    };
    const int x = bord (r.getX(), false), y = bord (r.getY(), false);
    return { x, y, bord (r.getRight(), true) - x, bord (r.getBottom(), true) - y };
}
} // namespace

bool Calque::aJour (juce::Rectangle<int> z, float s) const noexcept
{
    return image.isValid() && z == zone && s == echelle;
}

void Calque::rendre (juce::Rectangle<int> z, float s, const std::function<void (juce::Graphics&)>& dessiner)
{
    zone = z;
    echelle = s;
    ++reconstructions;
    const auto voulus = s > 0.0f && s <= 16.0f ? pixelsDe (z, s) : juce::Rectangle<int>();
    if (voulus.isEmpty() || voulus.getWidth() > 16384 || voulus.getHeight() > 16384)
    {
        image = {};
        return;
    }

    // Cleared to transparent like the window's own image before a paint; `dessiner` covers it whole
    // (the backdrop first), so the copy is opaque. While the size holds (a drag redraws the layer
    // at every move) the image is reused rather than allocated again.
    if (image.isValid() && image.getWidth() == voulus.getWidth() && image.getHeight() == voulus.getHeight())
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, voulus.getWidth(), voulus.getHeight(), true);
    pixels = voulus;
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (s).translated (static_cast<float> (-pixels.getX()),
                                                                 static_cast<float> (-pixels.getY())));
    dessiner (g);
}

void Calque::copier (juce::Graphics& g) const
{
    if (!image.isValid())
        return;

    // A tick's repaint is a few small rectangles far apart (the marker's column, the read-out):
    // copying their bounding box would cost more than all the rest of the tick. The box is copied
    // in squares, only those the clip reaches.
    constexpr int cote = 64;
    const auto bornes = g.getClipBounds().getIntersection (zone);
    for (int y = bornes.getY(); y < bornes.getBottom(); y += cote)
        for (int x = bornes.getX(); x < bornes.getRight(); x += cote)
        {
            const juce::Rectangle<int> carre (x, y, juce::jmin (cote, bornes.getRight() - x),
                                              juce::jmin (cote, bornes.getBottom() - y));
            if (g.clipRegionIntersects (carre))
                copierPartie (g, carre);
        }
}

void Calque::copierPartie (juce::Graphics& g, juce::Rectangle<int> partie) const
{
    const auto voulus = (partie.toFloat() * echelle).getSmallestIntegerContainer().getIntersection (pixels);
    if (voulus.isEmpty())
        return;

    // Image pixels to window units, which the context turns back into the same physical pixels: a
    // translation by whole pixels, which the renderer copies without filtering (the low quality
    // only rounds away the scale's floating-point error). The image is opaque: squares that share
    // a physical pixel write the same value twice.
    juce::Graphics::ScopedSaveState etat (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image.getClippedImage (voulus - pixels.getPosition()),
                            juce::AffineTransform::translation (static_cast<float> (voulus.getX()),
                                                                static_cast<float> (voulus.getY()))
                                .scaled (1.0f / echelle));
}
