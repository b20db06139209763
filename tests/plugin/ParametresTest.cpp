/*
 * Checks the parameters as a host sees them: the identity, type, range, default and text of each
 * against a table, then the choice lists, the frequency scale and its text, and the on/off
 * switches. Tests that need a processor build their own, and the switch test builds one for each
 * value, so no state passes between cases. Values are often read twice, through the parameter and
 * through the raw value of the parameter tree, because the two must agree.
 */
#include "MareloProcessor.h"
#include "ParametreBinaire.h"

#include <gtest/gtest.h>

namespace
{
enum class Genre
{
    reel,
    choix,
    booleen
};

// One expected parameter, in its own units rather than normalised. For a choice the bounds and the
// default are indices, so seven shapes run from 0 to 6.
struct ParametreAttendu
{
    const char* id;
    const char* nom; // UTF-8
    Genre genre;
    float min, max, defaut;
    const char* unite;
    const char* texteDefaut; // UTF-8
};

juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

// The order matters: TableComplete pairs row i with the processor's parameter i. Some names are
// cut in two literals because a hex escape takes in every hex digit that follows: without the cut,
// the c of "clenchement" would become part of the escape before it.
const ParametreAttendu attendus[] = {
    { "quantite", "Quantit\xc3\xa9", Genre::reel, 0, 100, 100, "%", "100" },
    { "forme", "Forme", Genre::choix, 0, 6, 0, "", "Classique" },
    { "vitesse", "Vitesse", Genre::choix, 0, 4, 2, "", "1/4" },
    { "ternaire", "Ternaire", Genre::booleen, 0, 1, 0, "", "Off" },
    { "mode",
      "D\xc3\xa9"
      "clenchement",
      Genre::choix, 0, 1, 0, "", "Tempo" },
    { "seuil",
      "Seuil du d\xc3\xa9"
      "clencheur",
      Genre::reel, -60, 0, -24, "dB", "-24" },
    { "ecoute",
      "D\xc3\xa9"
      "clench\xc3\xa9 par",
      Genre::choix, 0, 1, 0, "", "Kick (le grave)" },
    { "bande", "Une bande seulement", Genre::booleen, 0, 1, 0, "", "Off" },
    { "bas",
      "Bande : d\xc3\xa9"
      "but",
      Genre::reel, 20, 10000, 20, "", "20 Hz" },
    { "haut", "Bande : fin", Genre::reel, 40, 20000, 150, "", "150 Hz" },
};
} // namespace

TEST (Parametres, TableComplete)
{
    MareloProcessor p;
    const auto& params = p.getParameters();
    // Stops the test on a mismatch, since the loop below indexes both the parameters and the table
    // up to this count.
    ASSERT_EQ (params.size(), 10);

    for (int i = 0; i < 10; ++i)
    {
        const auto& a = attendus[i];
        SCOPED_TRACE (a.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), a.id);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (ranged->getName (100), utf8 (a.nom));
        EXPECT_EQ (ranged->getLabel(), a.unite);
        EXPECT_TRUE (ranged->isAutomatable());

        switch (a.genre)
        {
            case Genre::reel:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                break;
            case Genre::choix:
                EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (ranged), nullptr);
                break;
            case Genre::booleen:
                EXPECT_NE (dynamic_cast<marelo::ParametreBinaire*> (ranged), nullptr);
                EXPECT_TRUE (ranged->isBoolean());
                EXPECT_EQ (ranged->getNumSteps(), 2);
                break;
        }

        const auto& plage = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (plage.start, a.min);
        EXPECT_FLOAT_EQ (plage.end, a.max);
        // The default is given normalised and has to be converted back: index 2 of the range 0 to
        // 4 is held as 0.5. The raw value on the next line is already in the parameter's units.
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), a.defaut);
        EXPECT_FLOAT_EQ (p.getArbre().getRawParameterValue (a.id)->load(), a.defaut);
        EXPECT_EQ (ranged->getCurrentValueAsText(), utf8 (a.texteDefaut));
    }
}

TEST (Parametres, ChoixEtPas)
{
    MareloProcessor p;
    auto& arbre = p.getArbre();
    // For choice parameters only: with another type the cast gives null, which is then
    // dereferenced.
    auto choix = [&] (const char* id)
    { return dynamic_cast<juce::AudioParameterChoice*> (arbre.getParameter (id))->choices; };

    EXPECT_EQ (choix ("forme"),
               juce::StringArray ({ "Classique", "Court", "Long", "Doux", "Rampe", "Porte", "Perso" }));
    // The engine, the shape picker and the shapes menu count the shapes from the drawn one's index.
    EXPECT_EQ (choix ("forme").size(), marelo::indexPerso + 1);
    EXPECT_EQ (choix ("forme")[marelo::indexPerso], "Perso");
    EXPECT_EQ (choix ("vitesse"), juce::StringArray ({ "1/1", "1/2", "1/4", "1/8", "1/16" }));
    EXPECT_EQ (choix ("mode"), juce::StringArray ({ "Tempo", "Sidechain" }));
    EXPECT_EQ (choix ("ecoute"), juce::StringArray ({ "Kick (le grave)", "Autre instrument (tout le son)" }));

    EXPECT_FLOAT_EQ (arbre.getParameter ("quantite")->getNormalisableRange().interval, 1.0f);
    EXPECT_FLOAT_EQ (arbre.getParameter ("seuil")->getNormalisableRange().interval, 1.0f);
}

TEST (Parametres, TexteFrequence)
{
    // The unit and the decimals are chosen from the value before rounding. So 999.6 is still below
    // 1000 and reads "1000 Hz", and 9999 is still below 10000 and keeps its decimal as "10,0 kHz",
    // while 10000 reads "10 kHz". Halves go up: 1250 gives 1,3 and 12500 gives 13.
    const struct
    {
        float hz;
        const char* texte;
    } cas[] = {
        { 20.0f, "20 Hz" },     { 150.0f, "150 Hz" },   { 999.4f, "999 Hz" },   { 999.6f, "1000 Hz" },
        { 1000.0f, "1,0 kHz" }, { 1250.0f, "1,3 kHz" }, { 1500.0f, "1,5 kHz" }, { 9999.0f, "10,0 kHz" },
        { 10000.0f, "10 kHz" }, { 12000.0f, "12 kHz" }, { 12500.0f, "13 kHz" }, { 20000.0f, "20 kHz" },
    };

    for (const auto& c : cas)
        EXPECT_EQ (marelo::texteFrequence (c.hz, 3), c.texte) << c.hz;
}

TEST (Parametres, PlageFrequence)
{
    MareloProcessor p;
    auto* bas = p.getArbre().getParameter ("bas");
    auto* haut = p.getArbre().getParameter ("haut");
    const auto& plageBas = bas->getNormalisableRange();
    const auto& plageHaut = haut->getNormalisableRange();

    // Values snap to three significant digits, so the step grows with the frequency: 10 Hz around
    // 1234, 1 Hz around 123. Values outside the range go to its nearest end.
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (1234.0f), 1230.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (1235.0f), 1240.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (123.4f), 123.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (5.0f), 20.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (99999.0f), 10000.0f);
    EXPECT_FLOAT_EQ (plageHaut.snapToLegalValue (30.0f), 40.0f);

    // Logarithmic: 40 * 500^0.5 = 894.4, snapped to 894 Hz.
    EXPECT_NEAR (plageHaut.convertFrom0to1 (0.5f), 894.43f, 0.01f);
    // The parameter snaps when it converts; the range alone, tested just above, does not.
    EXPECT_FLOAT_EQ (haut->convertFrom0to1 (0.5f), 894.0f);
    EXPECT_NEAR (plageHaut.convertTo0to1 (894.43f), 0.5f, 1e-5f);
    // Frequencies out of range are held to the ends before the logarithm, so the result stays
    // within 0 and 1.
    EXPECT_FLOAT_EQ (plageBas.convertTo0to1 (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (plageBas.convertTo0to1 (1.0e6f), 1.0f);

    haut->setValueNotifyingHost (0.5f);
    EXPECT_EQ (haut->getCurrentValueAsText(), "894 Hz");
}

TEST (Parametres, UnInterrupteurNeTientQueZeroOuUn)
{
    // Automation curves and validators set switches between their ends: each value the host may
    // give, then what it reads back, what a save holds and what a restore gives back must agree.
    const float donnees[] = { 0.0f, 0.21f, 0.4999f, 0.5f, 0.66f, 1.0f, -3.0f, 7.0f, std::nanf ("") };

    for (const char* id : { marelo::ids::ternaire, marelo::ids::bande })
        for (const float donnee : donnees)
        {
            SCOPED_TRACE (juce::String (id) + " " + juce::String (donnee));
            MareloProcessor p;
            auto* parametre = p.getArbre().getParameter (id);
            // Exactly 0.5 counts as on. NaN fails the comparison and is expected as off, like -3,
            // while 7 is expected as on.
            const float attendue = donnee >= 0.5f ? 1.0f : 0.0f;

            parametre->setValueNotifyingHost (donnee);
            EXPECT_EQ (parametre->getValue(), attendue);
            EXPECT_EQ (p.getArbre().getRawParameterValue (id)->load(), attendue);

            juce::MemoryBlock etat;
            p.getStateInformation (etat);

            // A restore over a value on the same side, and over one on the other side.
            for (const float ensuite : { attendue > 0.5f ? 0.66f : 0.21f, attendue > 0.5f ? 0.21f : 0.66f })
            {
                // When attendue is 1, 0.66 leaves the switch on and 0.21 turns it off, so the
                // restore is tried both with nothing to change and with a real change.
                parametre->setValueNotifyingHost (ensuite);
                p.setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
                EXPECT_EQ (parametre->getValue(), attendue) << ensuite;
                EXPECT_EQ (p.getArbre().getRawParameterValue (id)->load(), attendue) << ensuite;
            }

            juce::MemoryBlock encore;
            p.getStateInformation (encore);
            // Saving what was just restored must give the same bytes, so repeated saves do not
            // drift.
            EXPECT_EQ (encore, etat);
        }
}

TEST (Parametres, TextesDesInterrupteurs)
{
    MareloProcessor p;
    auto* bande = p.getArbre().getParameter (marelo::ids::bande);

    // The text follows the same halfway rule as the value, even for a position the switch cannot
    // hold.
    EXPECT_EQ (bande->getText (0.21f, 10), "Off");
    EXPECT_EQ (bande->getText (0.66f, 10), "On");

    // Case does not matter, and text that is not recognised means off.
    const std::pair<const char*, float> textes[] = {
        { "on", 1.0f },    { "Yes", 1.0f }, { "TRUE", 1.0f }, { "off", 0.0f },      { "no", 0.0f },
        { "false", 0.0f }, { "1", 1.0f },   { "0", 0.0f },    { "n'importe", 0.0f }
    };
    for (const auto& [texte, valeur] : textes)
        EXPECT_EQ (bande->getValueForText (texte), valeur) << texte;
}
