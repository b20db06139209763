#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace marelo
{
/** An on/off parameter that only ever holds 0 or 1. A host may set any value in between (an
    automation curve passing from one end to the other does): the switch takes the nearer end, and
    that is what it reports, saves and restores. The framework's own switch keeps the in-between
    value while its saved state holds the snapped one, so a host could read one value after setting,
    and another after a save and a restore. Texts and parsing are the framework switch's ("On",
    "Off"; "on", "yes", "true", or a non-zero number). */
class ParametreBinaire : public juce::RangedAudioParameter
{
public:
    ParametreBinaire (const juce::ParameterID& id, const juce::String& nom, bool defaut);

    /** The switch's position. Any thread. */
    bool get() const noexcept { return valeur.load (std::memory_order_relaxed) >= 0.5f; }

    float getValue() const override;
    /** Keeps the nearer end: 1 from one half up, 0 below (and for a value that is not a number). */
    void setValue (float nouvelle) override;
    float getDefaultValue() const override;
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalise, int longueurMax) const override;
    float getValueForText (const juce::String& texte) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    /** The end a normalised value snaps to. */
    static float extremite (float normalise) noexcept { return normalise >= 0.5f ? 1.0f : 0.0f; }

private:
    std::atomic<float> valeur;
    const float defaut;

    static_assert (std::atomic<float>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParametreBinaire)
};
} // namespace marelo
