/*
 * Paints components into images without needing a window, saves them as PNG files, and calls mouse
 * handlers directly to bring up hover states. Each photograph goes through peindre once per scale,
 * and the two counters add up files, not calls, over the object's life.
 */
#include "Planche.h"

namespace
{
// No button is held, there are no clicks and no drag, and the press point equals the current
// point, so handlers see a plain move.
juce::MouseEvent evenement (juce::Component& c, juce::Point<int> point)
{
    const auto p = point.toFloat();
    const auto maintenant = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             p,
             {},
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             maintenant,
             p,
             maintenant,
             0,
             false };
}
/** Like a snapshot, but with the component's own opacity, so that faded states show faded. */
juce::Image peindre (juce::Component& c, float echelle)
{
    const int w = juce::roundToInt (static_cast<float> (c.getWidth()) * echelle);
    const int h = juce::roundToInt (static_cast<float> (c.getHeight()) * echelle);
    // An empty component gives a null image, which photographier counts as a failure.
    if (w <= 0 || h <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (echelle));
    // The layer applies the component's opacity; paintEntireComponent is told to ignore it,
    // otherwise it would count twice.
    g.beginTransparencyLayer (c.getAlpha());
    c.paintEntireComponent (g, true);
    g.endTransparencyLayer();
    return image;
}
} // namespace

Planche::Planche (const juce::File& d)
    : dossier (d)
{
}

bool Planche::photographier (juce::Component& c, const juce::String& nom)
{
    bool ok = true;
    for (const int echelle : { 1, 2 })
    {
        const auto image = peindre (c, static_cast<float> (echelle));
        const auto fichier = dossier.getChildFile (nom + "@" + juce::String (echelle) + "x.png");
        // FileOutputStream writes at the end of an existing file, so an older picture has to go
        // first.
        fichier.deleteFile();

        juce::FileOutputStream flux (fichier);
        juce::PNGImageFormat png;
        if (image.isValid() && flux.openedOk() && png.writeImageToStream (image, flux))
        {
            ++ecrits;
        }
        else
        {
            ++echecs;
            ok = false;
        }
    }
    return ok;
}

void Planche::survoler (juce::Component& c, juce::Point<int> point)
{
    const auto e = evenement (c, point);
    c.mouseEnter (e);
    c.mouseMove (e);
}

void Planche::quitter (juce::Component& c)
{
    // The point lies outside the component, above and left of its origin.
    c.mouseExit (evenement (c, { -10, -10 }));
}
