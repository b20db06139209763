#pragma once

#include "Agitation.h"
#include "FilAudio.h"
#include "Options.h"

#include <iosfwd>

namespace marelo::stress
{
/** What a run measured, besides the audio thread's own figures. */
struct Resultats
{
    OptionsStress options;
    double taux = 48000.0;
    int tailleBloc = 64;
    bool fileTempsReel = false;
    /** Seconds the run took on the wall clock. */
    double duree = 0.0;

    /** Resident memory in bytes: before loading, after the first instance, after all, when the run
        starts (this program's own measures allocated), at the end, and the highest. */
    std::int64_t memoireAvant = 0, memoireUne = 0, memoireToutes = 0, memoireDebutCourse = 0, memoireFin = 0,
                 memoireMax = 0;

    Agitation::Bilan agitation;
    /** Members whose last track name reached the leader. */
    int pistesConnues = 0;
    /** The format hands the host's track names to the plug-in (JUCE's LV2 hosting does not). */
    bool nomsDePistes = true;
    /** The first instance's state holds the last drawn shape sent. */
    bool formeGardee = false;
};

/** Writes the report and tells whether every target was met: 0 if so, 1 otherwise. */
int ecrireRapport (std::ostream& sortie, const Resultats& r, const FilAudio& fil);
} // namespace marelo::stress
