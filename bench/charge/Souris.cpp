/*
 * Holds the left button down and drags it back and forth between two screen points, from a
 * background thread, until told to stop. commencer opens the display connection and checks for
 * XTEST before the thread starts. run then works on that connection, and terminer stops the thread
 * before closing it.
 */
#include "Souris.h"

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

namespace marelo::charge
{
namespace
{
#if JUCE_LINUX
    Display* x11 (void* p)
    {
        return static_cast<Display*> (p);
    }
#endif
    constexpr int periodeMs = 8;
    constexpr int pasParTrajet = 60;
} // namespace

Souris::Souris (juce::Point<int> a, juce::Point<int> b)
    : juce::Thread ("souris")
    , depart (a)
    , arrivee (b)
{
}

Souris::~Souris()
{
    terminer();
}

bool Souris::commencer (juce::String& erreur)
{
#if JUCE_LINUX
    // Xlib is used by this connection's own thread only, and by this one before it starts.
    auto* d = XOpenDisplay (nullptr);
    int evenement = 0, erreurBase = 0, majeur = 0, mineur = 0;
    if (d == nullptr || !XTestQueryExtension (d, &evenement, &erreurBase, &majeur, &mineur))
    {
        if (d != nullptr)
            XCloseDisplay (d);
        erreur = "l'écran X11 ou son extension XTEST manque";
        return false;
    }
    ecran = d;
    startThread();
    return true;
#else
    erreur = "la souris simulée n'existe que sous X11 (Linux)";
    return false;
#endif
}

void Souris::terminer()
{
    stopThread (2000);
#if JUCE_LINUX
    // The null check makes a second call harmless, as when the destructor follows an explicit
    // terminer.
    if (ecran != nullptr)
    {
        XCloseDisplay (x11 (ecran));
        ecran = nullptr;
    }
#endif
}

void Souris::run()
{
#if JUCE_LINUX
    auto* d = x11 (ecran);
    XTestFakeMotionEvent (d, -1, depart.x, depart.y, CurrentTime);
    // XSync waits until the server has handled the move, so the press lands on depart.
    XSync (d, False);
    wait (50);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XSync (d, False);

    for (int pas = 0; !threadShouldExit(); ++pas)
    {
        // Back and forth: 0 → 1 → 0 along the path.
        const int k = pas % (2 * pasParTrajet);
        // With 60 steps each way, step 90 gives 120 - 90 = 30, so t = 0.5 on the way back.
        const float t = static_cast<float> (k <= pasParTrajet ? k : 2 * pasParTrajet - k) / pasParTrajet;
        const auto p = depart.toFloat() + (arrivee - depart).toFloat() * t;
        XTestFakeMotionEvent (d, -1, juce::roundToInt (p.x), juce::roundToInt (p.y), CurrentTime);
        XFlush (d);
        wait (periodeMs);
    }

    // Reached once the loop sees the stop request; without it the server would keep the button
    // pressed.
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
#endif
}
} // namespace marelo::charge
