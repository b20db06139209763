/*
 * Reads a component's on-screen pixels back from the X server. capturerEcran locates the
 * component's native window relative to the root window, converts the component's bounds to root
 * pixels, clips them to the screen and fetches that rectangle. versImage then converts the fetched
 * pixels to RGB, with one Canal per colour. Once the display connection is open, failures only set
 * erreur and fall through to the single exit that closes it. Outside Linux the function just
 * reports failure.
 */
#include "Capture.h"

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace marelo::fenetre
{
#if JUCE_LINUX
namespace
{
    /** Position and width of a colour channel in an X pixel, from its mask. */
    struct Canal
    {
        int decalage = 0;
        unsigned long max = 0;

        explicit Canal (unsigned long masque)
        {
            // An empty mask has no lowest set bit, so the loop below would not end. max stays 0
            // and lire then gives 0.
            if (masque == 0)
                return;
            while ((masque & 1ul) == 0)
            {
                masque >>= 1;
                ++decalage;
            }
            // Shifted down to bit 0, the mask is also the channel's largest value: 0xF800 gives
            // decalage 11 and max 31.
            max = masque;
        }

        juce::uint8 lire (unsigned long pixel) const
        {
            if (max == 0)
                return 0;
            // Scales the channel to 0..255, rounding down: with max 31, 31 becomes 255 and 16
            // becomes 131. With max 255 the value is unchanged.
            return static_cast<juce::uint8> (((pixel >> decalage) & max) * 255ul / max);
        }
    };

    juce::Image versImage (XImage& x)
    {
        // The masks come from the image itself, so neither the channel order nor the number of
        // bits per channel is assumed.
        const Canal r (x.red_mask), v (x.green_mask), b (x.blue_mask);
        juce::Image image (juce::Image::RGB, x.width, x.height, false);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int j = 0; j < x.height; ++j)
            for (int i = 0; i < x.width; ++i)
            {
                const auto p = XGetPixel (&x, i, j);
                pixels.setPixelColour (i, j, juce::Colour (r.lire (p), v.lire (p), b.lire (p)));
            }
        return image;
    }
} // namespace

bool capturerEcran (const juce::Component& composant, juce::Image& image, juce::String& avertissement,
                    juce::String& erreur)
{
    auto* peer = composant.getPeer();
    if (peer == nullptr || !composant.isShowing())
    {
        erreur = juce::String::fromUTF8 ("la fenêtre n'est pas affichée");
        return false;
    }

    // A connection of our own: the framework's is private to it, and a capture needs no events.
    auto* ecran = XOpenDisplay (nullptr);
    if (ecran == nullptr)
    {
        erreur = juce::String::fromUTF8 ("impossible de se connecter à l'écran (DISPLAY)");
        return false;
    }

    const auto fenetre =
        static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));
    const auto racine = DefaultRootWindow (ecran);
    int x = 0, y = 0;
    Window enfant = 0;
    XWindowAttributes attributs{};
    // x and y receive the native window's top-left corner in root coordinates, and attributs the
    // root's size. A failure is only recorded here, so that the connection is still closed below.
    const bool situee = XTranslateCoordinates (ecran, fenetre, racine, 0, 0, &x, &y, &enfant) != 0 &&
                        XGetWindowAttributes (ecran, racine, &attributs) != 0;

    // From the component's units to the display's pixels: the framework's scale, then the display's.
    const auto& haut = peer->getComponent();
    // Bounds relative to the top-level component: an editor below a title bar keeps its offset.
    const auto zone = haut.getLocalArea (&composant, composant.getLocalBounds()).toDouble();
    const double facteur =
        static_cast<double> (haut.getDesktopScaleFactor()) * peer->getPlatformScaleFactor();
    // Rounds outwards to whole pixels: a zone at (10, 30) of 620x510 with a factor of 1.5 becomes
    // (15, 45), 930x765, before the window's position is added.
    const auto voulue = (zone * facteur).getSmallestIntegerContainer().translated (x, y);
    // XGetImage refuses a rectangle that leaves the root window, so only the part on screen is
    // requested.
    const auto visible = voulue.getIntersection ({ 0, 0, attributs.width, attributs.height });

    // The order of these tests picks the right message: an unlocated window or an empty zone also
    // makes visible empty, so both are tested before the off-screen case.
    bool ok = false;
    if (!situee)
        erreur = juce::String::fromUTF8 ("la fenêtre est introuvable sur l'écran");
    else if (voulue.isEmpty())
        erreur = juce::String::fromUTF8 ("rien à capturer : la fenêtre a une taille nulle");
    else if (visible.isEmpty())
        erreur = juce::String::fromUTF8 ("la fenêtre est hors de l'écran");
    else if (auto* pixels = XGetImage (ecran, racine, visible.getX(), visible.getY(),
                                       static_cast<unsigned int> (visible.getWidth()),
                                       static_cast<unsigned int> (visible.getHeight()), AllPlanes, ZPixmap))
    {
        image = versImage (*pixels);
        XDestroyImage (pixels);
        ok = true;
        if (visible != voulue)
            avertissement =
                juce::String::fromUTF8 ("la fenêtre dépasse de l'écran ; seule sa partie visible, ") +
                juce::String (visible.getWidth()) + "x" + juce::String (visible.getHeight()) + " sur " +
                juce::String (voulue.getWidth()) + "x" + juce::String (voulue.getHeight()) +
                " px, est capturée";
    }
    else
        erreur = juce::String::fromUTF8 ("l'écran refuse la lecture de ses pixels");

    XCloseDisplay (ecran);
    return ok;
}
#else
bool capturerEcran (const juce::Component&, juce::Image&, juce::String&, juce::String& erreur)
{
    erreur = juce::String::fromUTF8 ("la capture d'écran n'existe que sous X11 (Linux)");
    return false;
}
#endif
} // namespace marelo::fenetre
