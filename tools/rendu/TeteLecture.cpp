/*
 * Reports a musical and a clock position, both derived from one count of samples played, so no
 * rounding builds up from block to block.
 */
#include "TeteLecture.h"

namespace marelo::rendu
{
TeteLecture::TeteLecture (const Transport& t, double tauxEchantillon)
    : transport (t)
    , taux (tauxEchantillon)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TeteLecture::getPosition() const
{
    const double secondes = static_cast<double> (echantillonsJoues) / taux;

    PositionInfo p;
    p.setBpm (transport.bpm);
    p.setTimeSignature (TimeSignature{});
    p.setIsPlaying (transport.enLecture);
    p.setTimeInSamples (echantillonsJoues);
    p.setTimeInSeconds (secondes);
    // At 120 bpm, one second after a start at quarter note 4, this gives 4 + 1 * 120 / 60 = 6.
    p.setPpqPosition (transport.ppqDebut + secondes * transport.bpm / 60.0);
    return p;
}

void TeteLecture::avancer (int echantillons) noexcept
{
    // A stopped host keeps reporting the same position.
    if (transport.enLecture)
        echantillonsJoues += echantillons;
}
} // namespace marelo::rendu
