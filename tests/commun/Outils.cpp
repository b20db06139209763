/*
 * Test helpers that watch a parameter, show a widget in a real window, play mouse input into it
 * and inspect its picture. A widget is first put in a window, which gives it the peer that mouse
 * events are sent through. The simulated mouse keeps its own clock, moved forward by each event,
 * so click timing does not depend on how fast the test runs. Modifier keys and the mouse source
 * are shared by the whole program, so the simulated mouse resets them when it goes.
 */
#include "Outils.h"

#include "ErreursX11.h"

namespace
{
// Before anything opens the display: windows are opened by the tests.
[[maybe_unused]] const bool erreursX11Toleres = []
{
    marelo::fenetre::tolererErreursX11();
    return true;
}();
} // namespace

namespace essais
{
Espion::Espion (juce::RangedAudioParameter& p)
    : parametre (p)
{
    parametre.addListener (this);
}

Espion::~Espion()
{
    parametre.removeListener (this);
}

void Espion::parameterValueChanged (int, float nouvelle)
{
    // Listeners receive the normalised 0 to 1 value; it is stored in the parameter's own units.
    valeurs.push_back (parametre.convertFrom0to1 (nouvelle));
    if (ouverts == 0)
        ++horsGeste;
}

void Espion::parameterGestureChanged (int, bool debut)
{
    if (debut)
    {
        ++debuts;
        ++ouverts;
    }
    else
    {
        ++fins;
        --ouverts;
    }
}

Fenetre::Fenetre (juce::Component& w, int largeur, int hauteur)
    : widget (w)
{
    // A widget 100 wide gets a window 140 wide, 20 free on each side, so the mouse can also move
    // outside the widget.
    racine.setBounds (60, 60, largeur + 2 * marge, hauteur + 2 * marge);
    widget.setBounds (marge, marge, largeur, hauteur);
    racine.addAndMakeVisible (widget);
    racine.setVisible (true);
    racine.addToDesktop (0);
}

Fenetre::~Fenetre()
{
    // The widget belongs to the caller and may outlive the window, so it is detached first.
    racine.removeChildComponent (&widget);
    racine.removeFromDesktop();
}

Souris::Souris (juce::Component& w)
    : widget (w)
    , temps (juce::Time::currentTimeMillis())
{
}

Souris::~Souris()
{
    // Never leave the shared mouse source pressed for the next test.
    if (enfonce)
        relacher (-1000, -1000);
    juce::ModifierKeys::currentModifiers = {};
}

void Souris::envoyer (int x, int y, juce::ModifierKeys boutons, juce::ModifierKeys touches)
{
    auto* peer = widget.getPeer();
    jassert (peer != nullptr);
    if (peer == nullptr)
        return;

    // Mouse events read the keyboard modifiers from the global state, as the window system sets it.
    juce::ModifierKeys::currentModifiers = touches.withFlags (boutons.getRawFlags());
    // The peer expects coordinates of its own top component: (5, 5) in a widget placed at (20, 20)
    // becomes (25, 25).
    const auto point = peer->getComponent().getLocalPoint (&widget, juce::Point<int> (x, y)).toFloat();
    temps += 20;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point, boutons,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, temps);
}

void Souris::survoler (int x, int y)
{
    envoyer (x, y, {});
}

void Souris::appuyer (int x, int y, juce::ModifierKeys touches)
{
    envoyer (x, y, juce::ModifierKeys::leftButtonModifier, touches);
    enfonce = true;
}

void Souris::glisser (int x, int y)
{
    // Keys held during the press are not carried over: a drag is sent with the left button alone.
    envoyer (x, y, juce::ModifierKeys::leftButtonModifier);
}

void Souris::relacher (int x, int y)
{
    envoyer (x, y, {});
    enfonce = false;
}

void Souris::cliquer (int x, int y, juce::ModifierKeys touches)
{
    // Two seconds is beyond JUCE's double-click delay, so an earlier click cannot pair with this
    // one.
    temps += 2000;
    survoler (x, y);
    appuyer (x, y, touches);
    relacher (x, y);
}

void Souris::cliquerDroit (int x, int y)
{
    temps += 2000;
    survoler (x, y);
    // Sent directly because appuyer presses the left button; the pressed flag is therefore set by
    // hand.
    envoyer (x, y, juce::ModifierKeys::rightButtonModifier);
    enfonce = true;
    relacher (x, y);
}

void Souris::doubleCliquer (int x, int y)
{
    temps += 2000;
    survoler (x, y);
    appuyer (x, y);
    relacher (x, y);
    // This press comes 40 ms after the first, at the same point, so JUCE counts the two as a
    // double-click.
    appuyer (x, y);
    relacher (x, y);
}

juce::Image instantane (juce::Component& c, float echelle)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, echelle);
}

bool vide (const juce::Image& image)
{
    // An image without pixels counts as transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace essais
