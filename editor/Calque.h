#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** A rectangle of the window drawn once into an image at the display's physical pixel size, then
    copied pixel for pixel while nothing it shows changes. The image covers every physical pixel the
    rectangle touches, on the same pixel grid as the window (the window's origin on a whole pixel),
    so the copy lands exactly where direct drawing would have put the same pixels. */
class Calque
{
public:
    /** True when the image was drawn for this rectangle (window units) at this physical scale. */
    bool aJour (juce::Rectangle<int> zone, float echelle) const noexcept;

    /** Draws `dessiner` (in window units, and covering the whole rectangle with opaque pixels, the
        backdrop first) into a fresh image for `zone` at `echelle`. A scale that gives no usable
        image leaves the layer empty. */
    void rendre (juce::Rectangle<int> zone, float echelle,
                 const std::function<void (juce::Graphics&)>& dessiner);

    /** Draws `dessiner` (the same drawing as for rendre, covering with opaque pixels) again over
        `zones` only (window units, within the layer's rectangle), at the layer's scale: every
        physical pixel they touch is drawn whole, so it comes out as a fresh rendering would have
        drawn it. An empty layer stays empty. */
    void retoucher (const juce::RectangleList<int>& zones,
                    const std::function<void (juce::Graphics&)>& dessiner);

    /** Copies the image onto g, whose scale must be the one it was drawn at. `indices` are where the
        clip is likely to lie (window units, overlaps allowed): they are copied first, one by one,
        which is cheaper than cutting the clip's pieces out of larger squares; any of the clip
        outside them is copied all the same. */
    void copier (juce::Graphics& g, const juce::RectangleList<int>& indices = {}) const;

    bool estVide() const noexcept { return !image.isValid(); }

    /** How many times the image has been drawn, for tests and benchmarks. */
    int getReconstructions() const noexcept { return reconstructions; }

    /** How many times part of the image has been drawn again, and how many physical pixels that
        covered in all, for tests and benchmarks. */
    int getRetouches() const noexcept { return retouches; }
    juce::int64 getPixelsRetouches() const noexcept { return pixelsRetouches; }

private:
    void copierPartie (juce::Graphics&, juce::Rectangle<int> partie) const;

    juce::Image image;
    juce::Rectangle<int> zone,
        pixels; ///< the rectangle in window units and the image's place in physical pixels
    float echelle = 0.0f;
    int reconstructions = 0, retouches = 0;
    juce::int64 pixelsRetouches = 0;
};
