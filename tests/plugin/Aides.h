#pragma once

#include "MareloProcessor.h"
#include "Outils.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace marelo::essais
{
/** A host transport that tests set by hand. */
struct TeteDeLecture : juce::AudioPlayHead
{
    bool donnePosition = true;
    bool enLecture = false;
    double bpm = 120.0;
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!donnePosition)
            return {};
        PositionInfo p;
        p.setIsPlaying (enLecture);
        p.setBpm (bpm);
        p.setPpqPosition (ppq);
        return p;
    }
};

/** Sets a parameter to a plain value (a value that is not a number as it is) and tells no one, as a
    host's automation reaches it on the audio thread. */
inline void brut (MareloProcessor& p, const char* id, float valeur)
{
    auto* parametre = p.getArbre().getParameter (id);
    parametre->setValue (std::isfinite (valeur) ? parametre->convertTo0to1 (valeur) : valeur);
}
} // namespace marelo::essais
