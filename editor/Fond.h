#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A panel that casts a soft shadow on the backdrop: its rectangle and corner radius. */
struct Ombre
{
    float x = 0.0f, y = 0.0f, largeur = 0.0f, hauteur = 0.0f, rayon = 0.0f;

    bool operator== (const Ombre& o) const noexcept
    {
        return x == o.x && y == o.y && largeur == o.largeur && hauteur == o.hauteur && rayon == o.rayon;
    }
};

/** The window's backdrop: the embedded picture and the panels' shadows, rendered once at the
    display's physical pixel size and then only blitted. Blurred shadows are the costliest drawing
    of the window; the curve view repaints 30 times a second without touching this cache. */
class Fond
{
public:
    /** The picture's encoded bytes, which must outlive the object; a picture that does not decode
        leaves a plain dark backdrop. */
    Fond (const void* donnees, int taille);

    /** Replaces the shadow list and drops the cached rendering. */
    void definirOmbres (std::vector<Ombre> nouvelles);
    const std::vector<Ombre>& getOmbres() const noexcept { return ombres; }

    /** Draws the backdrop over (0, 0, largeur, hauteur), rebuilding the cache when the physical
        size differs from the cached one. */
    void dessiner (juce::Graphics&, int largeur, int hauteur);

    /** Renders picture and shadows into a fresh image of physical size pw × ph at scale s. */
    juce::Image rendre (int pw, int ph, float s);

    /** The cached rendering (invalid until the first paint). */
    const juce::Image& getRendu() const noexcept { return rendu; }

    /** How many times the cache has been built, for tests and benchmarks. */
    int getReconstructions() const noexcept { return reconstructions; }

    static constexpr juce::uint32 couleurSecours = 0xFF1A1A22;

private:
    const void* donnees;
    int taille;
    juce::Image imageSource;
    bool decodee = false;
    juce::Image rendu;
    std::vector<Ombre> ombres;
    int reconstructions = 0;

    JUCE_DECLARE_NON_COPYABLE (Fond)
};
