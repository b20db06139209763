#pragma once

#include "MareloProcessor.h"
#include "Outils.h"

#include <juce_audio_processors/juce_audio_processors.h>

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

/** Writes a parameter's raw plain value directly, as the framework stores it. */
inline void brut (MareloProcessor& p, const char* id, float valeur)
{
    p.getArbre().getRawParameterValue (id)->store (valeur);
}
} // namespace marelo::essais
