#include "Pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace marelo::pixels
{
namespace
{
    /** Radii of three box blurs whose variances add up to sigma² (boxes of widths w and w + 2). */
    std::array<int, 3> rayonsBoites (double sigma)
    {
        const double ideal = std::sqrt (12.0 * sigma * sigma / 3.0 + 1.0);
        int wl = static_cast<int> (std::floor (ideal));
        if (wl % 2 == 0)
            --wl;
        wl = juce::jmax (wl, 1);
        const int m = static_cast<int> (
            std::round ((12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0)));
        std::array<int, 3> r{};
        for (int i = 0; i < 3; ++i)
            r[(size_t) i] = (i < m ? wl : wl + 2) / 2;
        return r;
    }

    /** In place, a box blur of radius r along each row, zero outside. */
    void passeLignes (const juce::Image::BitmapData& bm, int r, std::vector<int>& ligne)
    {
        const int w = bm.width, largeur = 2 * r + 1;
        ligne.resize ((size_t) w);
        for (int y = 0; y < bm.height; ++y)
        {
            auto* d = bm.getLinePointer (y);
            std::copy (d, d + w, ligne.begin());
            int somme = 0;
            for (int i = 0; i < juce::jmin (r, w); ++i)
                somme += ligne[(size_t) i];
            for (int x = 0; x < w; ++x)
            {
                if (x + r < w)
                    somme += ligne[(size_t) (x + r)];
                if (x - r - 1 >= 0)
                    somme -= ligne[(size_t) (x - r - 1)];
                d[x] = (juce::uint8) ((somme + largeur / 2) / largeur);
            }
        }
    }

    /** In place, a box blur of radius r down the columns, all columns at once row by row so memory is
        read in order. */
    void passeColonnes (const juce::Image::BitmapData& bm, int r, std::vector<juce::uint8>& source,
                        std::vector<int>& sommes)
    {
        const int w = bm.width, h = bm.height, largeur = 2 * r + 1;
        source.resize ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
            std::copy (bm.getLinePointer (y), bm.getLinePointer (y) + w, source.begin() + (ptrdiff_t) y * w);

        sommes.assign ((size_t) w, 0);
        const auto ajouter = [&] (int y, int signe)
        {
            const auto* s = source.data() + (ptrdiff_t) y * w;
            for (int x = 0; x < w; ++x)
                sommes[(size_t) x] += signe * s[x];
        };
        for (int y = 0; y < juce::jmin (r, h); ++y)
            ajouter (y, 1);
        for (int y = 0; y < h; ++y)
        {
            if (y + r < h)
                ajouter (y + r, 1);
            if (y - r - 1 >= 0)
                ajouter (y - r - 1, -1);
            auto* d = bm.getLinePointer (y);
            for (int x = 0; x < w; ++x)
                d[x] = (juce::uint8) ((sommes[(size_t) x] + largeur / 2) / largeur);
        }
    }

    /** The blurred mask of a rounded rectangle placed at (x, y) inside a zero mask of w × h. */
    juce::Image masqueFlou (int w, int h, juce::Rectangle<float> rect, float rayon,
                            const std::array<int, 3>& rayons)
    {
        juce::Image masque (juce::Image::SingleChannel, w, h, true);
        {
            juce::Graphics gm (masque);
            gm.setColour (juce::Colours::white);
            gm.fillRoundedRectangle (rect, rayon);
        }
        const juce::Image::BitmapData bm (masque, juce::Image::BitmapData::readWrite);
        std::vector<int> ligne, sommes;
        std::vector<juce::uint8> source;
        for (const int r : rayons)
        {
            passeLignes (bm, r, ligne);
            passeColonnes (bm, r, source, sommes);
        }
        return masque;
    }

} // namespace

/* The shadow is as soft as JUCE's drop shadow of radius 20 (forty three-tap passes, a variance of 80/3 window
    pixels²), but computed at the physical resolution with three box passes. Far from its corners a
    rectangle's blurred edge is the same all along, so the mask is blurred for a copy with the
    middle taken out, and the middle column and row are then repeated: exact, and the cost no
    longer grows with the panel's area. The rectangle itself is not drawn. */
void dessinerOmbre (juce::Graphics& g, juce::Rectangle<float> rect, float rayon, float s)
{
    const auto rayons = rayonsBoites (std::sqrt (80.0 / 3.0) * s);
    const int support = rayons[0] + rayons[1] + rayons[2] + 2;
    rect = rect.translated (0.0f, std::round (6.0f * s));
    // The whole shape and the blur's reach: the mask's size is bounded by the steps below, not by
    // the rectangle's, so nothing is gained by clipping it (which would cut the shape's edges).
    const auto zone = rect.getSmallestIntegerContainer().expanded (support);
    if (!g.getClipBounds().intersects (zone))
        return;
    if (zone.getWidth() <= 2 || zone.getHeight() <= 2)
        return;

    // Columns and rows further than the corner and the blur's reach from every edge are all alike.
    const auto local = rect - zone.getPosition().toFloat();
    const int garde = static_cast<int> (std::ceil (rayon)) + support + 2;
    const int debutX = static_cast<int> (std::ceil (local.getX())) + garde;
    const int debutY = static_cast<int> (std::ceil (local.getY())) + garde;
    const int retraitX = juce::jmax (0, static_cast<int> (std::floor (local.getRight())) - garde - debutX);
    const int retraitY = juce::jmax (0, static_cast<int> (std::floor (local.getBottom())) - garde - debutY);

    const auto petit = masqueFlou (
        zone.getWidth() - retraitX, zone.getHeight() - retraitY,
        local
            .withSizeKeepingCentre (local.getWidth() - (float) retraitX, local.getHeight() - (float) retraitY)
            .withPosition (local.getPosition()),
        rayon, rayons);

    juce::Image masque = petit;
    if (retraitX > 0 || retraitY > 0)
    {
        masque = juce::Image (juce::Image::SingleChannel, zone.getWidth(), zone.getHeight(), false);
        const juce::Image::BitmapData src (petit, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dst (masque, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < dst.height; ++y)
        {
            const int sy = y < debutY ? y : (y < debutY + retraitY ? debutY : y - retraitY);
            const auto* a = src.getLinePointer (sy);
            auto* b = dst.getLinePointer (y);
            std::copy (a, a + debutX, b);
            std::fill (b + debutX, b + debutX + retraitX, a[debutX]);
            std::copy (a + debutX, a + src.width, b + debutX + retraitX);
        }
    }
    g.setColour (juce::Colour (0x6B000000));
    g.drawImageAt (masque, zone.getX(), zone.getY(), true);
}
void couvrir (const juce::Image& source, juce::Image& cible)
{
    if (!source.isValid() || !cible.isValid())
        return;
    const auto src =
        source.getFormat() == cible.getFormat() ? source : source.convertedToFormat (cible.getFormat());
    const juce::Image::BitmapData s (src, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData d (cible, juce::Image::BitmapData::writeOnly);
    const int octets = d.pixelStride;

    // The placement maps a target pixel's centre back into the picture.
    const double k = juce::jmax ((double) d.width / s.width, (double) d.height / s.height);
    const double ox = (d.width - s.width * k) / 2.0, oy = (d.height - s.height * k) / 2.0;

    // Per target column: the two source columns (as byte offsets) and the weight of the second, /256.
    std::vector<int> colA ((size_t) d.width), colB ((size_t) d.width), poidsX ((size_t) d.width);
    for (int x = 0; x < d.width; ++x)
    {
        const double u = juce::jlimit (0.0, (double) s.width - 1.0, (x + 0.5 - ox) / k - 0.5);
        const int a = juce::jmin ((int) u, s.width - 1);
        colA[(size_t) x] = a * octets;
        colB[(size_t) x] = juce::jmin (a + 1, s.width - 1) * octets;
        poidsX[(size_t) x] = (int) std::lround ((u - a) * 256.0);
    }

    // Each source row pair is blended across once, then the two rows are blended down.
    std::vector<int> haut ((size_t) d.width * (size_t) octets), bas (haut.size());
    const auto etirer = [&] (int ligne, std::vector<int>& sortie)
    {
        const auto* p = s.getLinePointer (ligne);
        for (int x = 0; x < d.width; ++x)
        {
            const int w = poidsX[(size_t) x];
            const auto* a = p + colA[(size_t) x];
            const auto* b = p + colB[(size_t) x];
            for (int c = 0; c < octets; ++c)
                sortie[(size_t) (x * octets + c)] = a[c] * (256 - w) + b[c] * w;
        }
    };

    int ligneHaut = -1, ligneBas = -1;
    for (int y = 0; y < d.height; ++y)
    {
        const double v = juce::jlimit (0.0, (double) s.height - 1.0, (y + 0.5 - oy) / k - 0.5);
        const int a = juce::jmin ((int) v, s.height - 1);
        const int b = juce::jmin (a + 1, s.height - 1);
        const int w = (int) std::lround ((v - a) * 256.0);
        if (a != ligneHaut)
        {
            if (a == ligneBas)
                std::swap (haut, bas);
            else
                etirer (a, haut);
            ligneHaut = a;
        }
        if (b != ligneBas)
        {
            etirer (b, bas);
            ligneBas = b;
        }
        auto* q = d.getLinePointer (y);
        const int n = d.width * octets;
        for (int i = 0; i < n; ++i)
            q[i] = (juce::uint8) ((haut[(size_t) i] * (256 - w) + bas[(size_t) i] * w + 32768) >> 16);
    }
}
} // namespace marelo::pixels
