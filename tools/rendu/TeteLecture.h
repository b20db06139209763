#pragma once

#include "Arguments.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace marelo::rendu
{
/** The host transport of an offline rendering: a fixed tempo, a position that advances with each
    block while playing and stays put while stopped. */
class TeteLecture : public juce::AudioPlayHead
{
public:
    TeteLecture (const Transport& transport, double tauxEchantillon);

    juce::Optional<PositionInfo> getPosition() const override;

    /** Moves past a block that has just been processed. */
    void avancer (int echantillons) noexcept;

private:
    Transport transport;
    double taux;
    juce::int64 echantillonsJoues = 0;
};
} // namespace marelo::rendu
