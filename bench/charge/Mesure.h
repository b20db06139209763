#pragma once

#include "Cas.h"

#include <juce_core/juce_core.h>

namespace marelo::charge
{
/** How every case is measured. */
struct ReglagesMesure
{
    juce::File bundle;
    /** Time the message thread is watched, in seconds. */
    double duree = 8.0;
    /** Time the window runs before that, in milliseconds: it opens, settles and the audio starts. */
    int chauffeMs = 1500;
    /** Where the drag cases save what the display shows during the drag, after it and after a full
        repaint; none when invalid. */
    juce::File captures;
};

/** One case's outcome. */
struct ResultatMesure
{
    /** The message thread's processor time over the watched time, in percent of one core. */
    double pourcentCoeur = 0.0;
    /** Every other thread but the audio thread, in percent of one core: the plug-in's window is
        measured only if it ran on the host's message thread, which a large figure here denies. */
    double pourcentAutres = 0.0;
    /** The watched wall-clock time, in seconds. */
    double duree = 0.0;
    /** With captures, after a drag: the pixels of the window that a full repaint changed (what the
        drag's own repaints left wrong); -1 when not captured. */
    int pixelsFaux = -1;
};

/** Loads the bundle, sets it up for the case, opens its window as a host does, plays audio in real
    time (and drags a point when the case says so), then watches this thread, the host's message
    thread, which also runs the plug-in's window. Message thread. On error returns false and fills
    erreur. */
bool mesurer (const Cas&, const ReglagesMesure&, ResultatMesure&, juce::String& erreur);
} // namespace marelo::charge
