/*
 * Builds the layout the parameter tree is constructed from, with the frequency scale and text that
 * both band edges share, and the lookups that later fetch a parameter or its raw value by id. The
 * lookups throw on an unknown id, so their callers get references and have no null to check.
 */
#include "Parametres.h"

#include "BordsBande.h"
#include "Moteur.h"
#include "ParametreBinaire.h"

#include <cmath>
#include <stdexcept>

namespace marelo
{
static_assert (textesVitesse.size() == Moteur::nombreVitesses, "one text per note value of the engine");

juce::StringArray choixVitesse()
{
    return juce::StringArray (textesVitesse.data(), static_cast<int> (textesVitesse.size()));
}

namespace
{
    // Never returns, which lets both lookups end on this call without a return value; debug builds
    // hit the assertion before the throw.
    [[noreturn]] void parametreAbsent (juce::StringRef id)
    {
        jassertfalse;
        throw std::logic_error ("parametre absent de la disposition : " + juce::String (id).toStdString());
    }
} // namespace

juce::RangedAudioParameter& parametreDe (juce::AudioProcessorValueTreeState& arbre, juce::StringRef id)
{
    if (auto* parametre = arbre.getParameter (id))
        return *parametre;
    parametreAbsent (id);
}

// The atomic belongs to the tree and holds the value in the parameter's own units, not normalised.
// The reference is good only while the tree lives.
std::atomic<float>& valeurBruteDe (juce::AudioProcessorValueTreeState& arbre, juce::StringRef id)
{
    if (auto* valeur = arbre.getRawParameterValue (id))
        return *valeur;
    parametreAbsent (id);
}

juce::String texteFrequence (float valeur, int)
{
    // llround has no defined result for NaN or infinity, so those read as "0 Hz".
    const double v = std::isfinite (valeur) ? static_cast<double> (valeur) : 0.0;

    if (v < 1000.0)
        return juce::String (std::llround (v)) + " Hz";

    if (v < 10000.0)
    {
        // Tenths of a kilohertz, rounded half away from zero, written with a decimal comma.
        const auto dixiemes = std::llround (v / 100.0);
        // 1250 Hz is 12.5 tenths, rounded to 13, and reads "1,3 kHz".
        return juce::String (dixiemes / 10) + "," + juce::String (dixiemes % 10) + " kHz";
    }

    return juce::String (std::llround (v / 1000.0)) + " kHz";
}

// A logarithmic scale: equal moves multiply the frequency by equal factors, so from 20 to 2000 the
// middle is 200. Needs 0 < debut < fin, since both conversions divide by debut and one by the
// logarithm of their ratio.
juce::NormalisableRange<float> plageFrequence (float debut, float fin)
{
    auto versValeur = [] (float s, float e, float v) { return s * std::pow (e / s, v); };

    auto versNormalise = [] (float s, float e, float valeur)
    { return std::log (juce::jlimit (s, e, valeur) / s) / std::log (e / s); };

    // Snaps to whole hertz below 1000 and to tens from there up: 440.6 becomes 441, 1234 becomes
    // 1230.
    auto ajuster = [] (float s, float e, float valeur)
    {
        // NaN would pass through both comparisons of the last line unchanged. Infinity of either
        // sign also gives the low end.
        if (!std::isfinite (valeur))
            return s;

        const double v = valeur;
        const double r = v < 1000.0 ? std::round (v) : std::round (v / 10.0) * 10.0;
        const auto rf = static_cast<float> (r);
        // Clamped after rounding, which can step past a bound that is not on the grid: with an end
        // of 1255, the value 1255 rounds to 1260 and is brought back.
        return rf < s ? s : std::min (rf, e);
    };

    return { debut, fin, versValeur, versNormalise, ajuster };
}

namespace
{
    juce::ParameterID pid (const char* id)
    {
        return { id, versionParametres };
    }

    // Sets no label, unlike the percent and dB parameters: the text function already writes the
    // unit, which changes between Hz and kHz.
    std::unique_ptr<juce::AudioParameterFloat> frequence (const char* id, const juce::String& nom,
                                                          float debut, float fin, float defaut)
    {
        return std::make_unique<juce::AudioParameterFloat> (
            pid (id), nom, plageFrequence (debut, fin), defaut,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (texteFrequence));
    }
} // namespace

// The tree saves a choice as its index, and hosts automate it as index / (count - 1), so
// reordering or adding entries changes what existing sessions mean: "Porte" is 5 / 6 among seven
// shapes, but would be 5 / 7 among eight.
juce::AudioProcessorValueTreeState::ParameterLayout creerDisposition()
{
    using Attributs = juce::AudioParameterFloatAttributes;
    juce::AudioProcessorValueTreeState::ParameterLayout disposition;

    disposition.add (std::make_unique<juce::AudioParameterFloat> (
        pid (ids::quantite), juce::CharPointer_UTF8 ("Quantit\xc3\xa9"),
        juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f), 100.0f, Attributs().withLabel ("%")));

    disposition.add (std::make_unique<juce::AudioParameterChoice> (
        pid (ids::forme), "Forme",
        juce::StringArray{ "Classique", "Court", "Long", "Doux", "Rampe", "Porte", "Perso" }, 0));

    disposition.add (
        std::make_unique<juce::AudioParameterChoice> (pid (ids::vitesse), "Vitesse", choixVitesse(), 2));

    disposition.add (std::make_unique<ParametreBinaire> (pid (ids::ternaire), "Ternaire", false));

    // The literal is split because a hex escape takes every hex digit after it: unsplit, the "c"
    // would be read as part of the escape.
    disposition.add (std::make_unique<juce::AudioParameterChoice> (pid (ids::mode),
                                                                   juce::CharPointer_UTF8 ("D\xc3\xa9"
                                                                                           "clenchement"),
                                                                   juce::StringArray{ "Tempo", "Sidechain" },
                                                                   0));

    disposition.add (std::make_unique<juce::AudioParameterFloat> (
        pid (ids::seuil),
        juce::CharPointer_UTF8 ("Seuil du d\xc3\xa9"
                                "clencheur"),
        juce::NormalisableRange<float> (-60.0f, 0.0f, 1.0f), -24.0f, Attributs().withLabel ("dB")));

    disposition.add (std::make_unique<juce::AudioParameterChoice> (
        pid (ids::ecoute),
        juce::CharPointer_UTF8 ("D\xc3\xa9"
                                "clench\xc3\xa9 par"),
        juce::StringArray{ "Kick (le grave)", "Autre instrument (tout le son)" }, 0));

    disposition.add (std::make_unique<ParametreBinaire> (pid (ids::bande), "Une bande seulement", false));

    disposition.add (frequence (ids::bas,
                                juce::CharPointer_UTF8 ("Bande : d\xc3\xa9"
                                                        "but"),
                                bords::basMin, bords::basMax, bords::basMin));
    disposition.add (frequence (ids::haut, "Bande : fin", bords::hautMin, bords::hautMax, 150.0f));

    return disposition;
}
} // namespace marelo
