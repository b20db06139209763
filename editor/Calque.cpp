#include "Calque.h"

#include <cmath>
#include <cstring>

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
    // (the backdrop first), so the copy is opaque. While the size holds the image is reused rather
    // than allocated again.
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

void Calque::retoucher (const juce::RectangleList<int>& zones,
                        const std::function<void (juce::Graphics&)>& dessiner)
{
    if (!image.isValid())
        return;

    // Whole physical pixels, in the image's own coordinates: drawing clipped to them gives each
    // one the value the full drawing gave it, but for one thing. The renderer moves every edge
    // right of the clip's bounds into its last pixel column, which the full drawing only did at the
    // image's edge: each clip takes one more column on the right, whose pixels are put back after.
    // Kept as given, overlaps and all: a list that split them would multiply the drawings.
    juce::RectangleList<int> touches;
    for (const auto& r : zones)
        touches.addWithoutMerging (pixelsDe (r.getIntersection (zone), echelle).getIntersection (pixels) -
                                   pixels.getPosition());
    if (touches.isEmpty())
        return;

    // Not cleared first: `dessiner` covers every pixel with opaque ones. One drawing per rectangle:
    // the renderer clips each shape to a list of rectangles at a cost that grows with their number.
    ++retouches;
    for (const auto& r : touches)
    {
        pixelsRetouches += static_cast<juce::int64> (r.getWidth()) * r.getHeight();
        const auto garde = juce::Rectangle<int> (r.getRight(), r.getY(), 1, r.getHeight())
                               .getIntersection (image.getBounds());
        const auto colonne = garde.isEmpty() ? juce::Image() : image.getClippedImage (garde).createCopy();
        {
            juce::RectangleList<int> clip (r);
            clip.add (garde);
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            g.addTransform (juce::AffineTransform::scale (echelle).translated (
                static_cast<float> (-pixels.getX()), static_cast<float> (-pixels.getY())));
            dessiner (g);
        }
        if (colonne.isValid())
        {
            const juce::Image::BitmapData source (colonne, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData cible (image, garde.getX(), garde.getY(), 1, garde.getHeight(),
                                                 juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < garde.getHeight(); ++y)
                std::memcpy (cible.getLinePointer (y), source.getLinePointer (y),
                             static_cast<size_t> (source.pixelStride));
        }
    }
}

void Calque::copier (juce::Graphics& g, const juce::RectangleList<int>& indices) const
{
    if (!image.isValid())
        return;

    // The renderer copies an image through an edge table of its rectangle, cut by the clip: cheap
    // when the clip covers that rectangle whole, dear when it has to cut many pieces out of it. The
    // places the owner asked to repaint are copied one by one, each with the clip reduced to it,
    // and then taken out of the clip, so that places that overlap are not copied twice.
    juce::Graphics::ScopedSaveState etat (g);
    for (const auto& r : indices)
    {
        const auto partie = r.getIntersection (zone);
        if (partie.isEmpty() || !g.clipRegionIntersects (partie))
            continue;
        {
            juce::Graphics::ScopedSaveState dans (g);
            g.reduceClipRegion (partie);
            copierPartie (g, partie);
        }
        g.excludeClipRegion (partie);
    }

    // What else the clip holds (a tick's repaint is a few small rectangles far apart): copying its
    // bounding box would cost more than all the rest of the tick. The box is copied in squares,
    // only those the clip reaches.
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
