#include "Fond.h"

#include "Pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

Fond::Fond (const void* d, int t)
    : donnees (d)
    , taille (t)
{
}

void Fond::definirOmbres (std::vector<Ombre> nouvelles)
{
    ombres = std::move (nouvelles);
    rendu = {};
}

void Fond::dessiner (juce::Graphics& g, int largeur, int hauteur)
{
    const float s = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const double pw = std::round (static_cast<double> (largeur) * s);
    const double ph = std::round (static_cast<double> (hauteur) * s);
    // Also refuses sizes no image could hold (a scale reported as infinite, say).
    if (!(pw >= 1.0 && ph >= 1.0 && pw <= 16384.0 && ph <= 16384.0))
        return;

    const int l = static_cast<int> (pw), h = static_cast<int> (ph);
    if (!rendu.isValid() || rendu.getWidth() != l || rendu.getHeight() != h)
    {
        rendu = rendre (l, h, s);
        ++reconstructions;
    }

    juce::Graphics::ScopedSaveState etat (g);
    g.setOpacity (1.0f);

    // Where the cache maps onto the window pixel for pixel (to within what the renderer takes for
    // it), only the part the clip shows is handed over: the renderer would otherwise clip the whole
    // image to the clip first, at a cost that grows with the window's size, not with the clip's.
    const double ex = static_cast<double> (s) * largeur / l, ey = static_cast<double> (s) * hauteur / h;
    if (std::abs (ex - 1.0) <= 0.001 && std::abs (ey - 1.0) <= 0.001)
    {
        const auto part = (g.getClipBounds().toFloat() * s)
                              .getSmallestIntegerContainer()
                              .getIntersection (rendu.getBounds());
        if (part.isEmpty())
            return;
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (rendu.getClippedImage (part),
                                juce::AffineTransform::translation (static_cast<float> (part.getX()),
                                                                    static_cast<float> (part.getY()))
                                    .scaled (1.0f / s));
        return;
    }
    g.drawImage (rendu, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (largeur),
                                                static_cast<float> (hauteur)));
}

juce::Image Fond::rendre (int pw, int ph, float s)
{
    if (!decodee)
    {
        decodee = true;
        if (donnees != nullptr && taille > 0)
            imageSource = juce::ImageCache::getFromMemory (donnees, taille);
    }

    juce::Image image (juce::Image::RGB, pw, ph, false);
    if (imageSource.isValid())
        marelo::pixels::couvrir (imageSource, image);

    juce::Graphics g (image);
    if (!imageSource.isValid())
        g.fillAll (juce::Colour (couleurSecours));

    // Shadows are drawn straight in physical pixels: window coordinates scaled by s.
    for (const auto& o : ombres)
    {
        if (!(o.largeur > 0.0f && o.hauteur > 0.0f))
            continue;
        const float r = juce::jmin (o.rayon, o.largeur / 2.0f, o.hauteur / 2.0f);
        marelo::pixels::dessinerOmbre (g, juce::Rectangle<float> (o.x, o.y, o.largeur, o.hauteur) * s, r * s,
                                       s);
    }
    return image;
}
