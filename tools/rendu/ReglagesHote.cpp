/*
 * Finds a hosted plug-in's parameter from its string id and translates between the texts a user
 * writes and the normalised 0 to 1 value a host sets. Writing goes lookup, conversion, then
 * notification, and an error at either of the first two steps stops before the parameter is
 * touched. Reading uses the same lookup and the same split between stepped and continuous
 * parameters, so an index written can be read back as that index. No state is kept between calls:
 * everything comes from the plug-in instance.
 */
#include "ReglagesHote.h"

#include "Arguments.h"
#include "Parametres.h"
#include "Texte.h"

#include <cmath>

namespace marelo::rendu
{
namespace
{
    juce::String listeIds()
    {
        juce::StringArray ids;
        for (auto* id : ids::tous)
            ids.add (id);
        return ids.joinIntoString (", ");
    }

    /** The number at the start of a displayed value: "-24", "150 Hz", "1,5 kHz", "20 kHz". */
    bool nombreAffiche (const juce::String& texte, double& valeur)
    {
        const auto t = texte.trim();
        // Only the leading run of digits, signs and separators is parsed, with the comma turned
        // into a point: "1,5 kHz" gives 1.5, then the unit makes it 1500.
        const auto chiffres = t.initialSectionContainingOnly ("+-0123456789.,").replaceCharacter (',', '.');
        if (!lireNombre (chiffres, valeur))
            return false;
        if (t.endsWithIgnoreCase ("kHz"))
            valeur *= 1000.0;
        return true;
    }

    // JUCE gives a parameter without declared steps a huge default count, so a count above 1 but
    // below that default also marks a stepped parameter, even when isDiscrete() says no.
    bool estDiscret (const juce::AudioProcessorParameter& p)
    {
        const int pas = p.getNumSteps();
        return p.isDiscrete() || (pas > 1 && pas < juce::AudioProcessor::getDefaultNumParameterSteps());
    }

    // Tries the text as an index first, then as a choice's name, so a choice whose name is itself
    // a number is reached by its index. On failure valeur is left untouched.
    bool valeurDiscrete (const juce::AudioProcessorParameter& p, const juce::String& texte, float& valeur,
                         juce::String& erreur)
    {
        const int n = juce::jmax (2, p.getNumSteps());
        // Spreads n steps evenly over 0 to 1: with n = 7, index 3 gives 3/6 = 0.5 and index 6
        // gives 1. The jmax above keeps the divisor at 1 or more.
        const auto position = [n] (int k) { return static_cast<float> (k) / static_cast<float> (n - 1); };

        double indice = 0.0;
        if (lireNombre (texte, indice))
        {
            if (indice != std::floor (indice) || indice < 0.0 || indice > n - 1)
            {
                erreur = "indice hors plage : " + texte + fr (" (0 à ") + juce::String (n - 1) + ")";
                return false;
            }
            valeur = position (static_cast<int> (indice));
            return true;
        }

        juce::StringArray choix;
        for (int k = 0; k < n; ++k)
        {
            const auto nom = p.getText (position (k), 256);
            if (nom.equalsIgnoreCase (texte.trim()))
            {
                valeur = position (k);
                return true;
            }
            // Names passed over are collected with their index, so the error can list every
            // accepted choice.
            choix.add (juce::String (k) + " \"" + nom + "\"");
        }

        erreur = "valeur inconnue : \"" + texte + "\" (choix : " + choix.joinIntoString (", ") + ")";
        return false;
    }
} // namespace

// Returns the first match, still owned by the plug-in: the pointer must not outlive the instance.
juce::AudioProcessorParameter* trouverParametre (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    // JUCE's VST3 wrapper publishes each parameter under a 31-bit hash of its string id: the host
    // side only sees that number, so the id is hashed the same way to find it.
    const auto hache = juce::String (static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu);

    // JUCE's LV2 wrapper publishes it as a property whose URI ends with ":" and the id.
    for (auto* p : plugin.getParameters())
        if (auto* hp = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (const auto pid = hp->getParameterID(); pid == hache || pid == id || pid.endsWith (":" + id))
                return p;

    return nullptr;
}

bool valeurNormalisee (const juce::AudioProcessorParameter& p, const juce::String& texte, float& valeur,
                       juce::String& erreur)
{
    if (estDiscret (p))
        return valeurDiscrete (p, texte, valeur, erreur);

    double v = 0.0;
    if (!lireNombre (texte, v))
    {
        erreur = "nombre attendu, pas \"" + texte + "\"";
        return false;
    }

    // Out-of-range values would be clamped silently by the plug-in: refuse them instead.
    double min = 0.0, max = 0.0;
    // The limits come from the texts shown at both ends of the travel; when either is not a
    // number, the range check is skipped.
    if (nombreAffiche (p.getText (0.0f, 256), min) && nombreAffiche (p.getText (1.0f, 256), max))
    {
        // Leaves room for rounding in the displayed limits: for 20 to 150 the margin is 0.00015,
        // so 150.0001 passes and 150.001 is refused.
        const double marge = 1.0e-6 * juce::jmax (1.0, std::abs (min), std::abs (max));
        if (v < min - marge || v > max + marge)
        {
            erreur = "hors plage : " + texte + " (de " + p.getText (0.0f, 256) + fr (" à ") +
                     p.getText (1.0f, 256) + ")";
            return false;
        }
    }

    valeur = juce::jlimit (0.0f, 1.0f, p.getValueForText (texte.trim()));
    return true;
}

bool valeurActuelle (juce::AudioPluginInstance& plugin, const juce::String& id, double& valeur)
{
    auto* p = trouverParametre (plugin, id);
    if (p == nullptr)
        return false;
    if (estDiscret (*p))
    {
        // Inverse of the even spread used when setting: with 7 steps, 0.5 * 6 gives index 3.
        // Rounding absorbs the float error of the division.
        valeur = std::round (p->getValue() * static_cast<float> (juce::jmax (2, p->getNumSteps()) - 1));
        return true;
    }
    return nombreAffiche (p->getCurrentValueAsText(), valeur);
}

bool appliquerReglage (juce::AudioPluginInstance& plugin, const juce::String& id, const juce::String& texte,
                       juce::String& erreur)
{
    auto* p = trouverParametre (plugin, id);
    if (p == nullptr)
    {
        erreur = fr ("paramètre inconnu : \"") + id + "\" (connus : " + listeIds() + ")";
        return false;
    }

    float valeur = 0.0f;
    if (!valeurNormalisee (*p, texte, valeur, erreur))
    {
        erreur = id + " : " + erreur;
        return false;
    }

    p->setValueNotifyingHost (valeur);
    return true;
}
} // namespace marelo::rendu
