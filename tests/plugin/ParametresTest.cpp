#include "MareloProcessor.h"

#include <gtest/gtest.h>

namespace
{
enum class Genre
{
    reel,
    choix,
    booleen
};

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
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
        }

        const auto& plage = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (plage.start, a.min);
        EXPECT_FLOAT_EQ (plage.end, a.max);
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), a.defaut);
        EXPECT_FLOAT_EQ (p.getArbre().getRawParameterValue (a.id)->load(), a.defaut);
        EXPECT_EQ (ranged->getCurrentValueAsText(), utf8 (a.texteDefaut));
    }
}

TEST (Parametres, ChoixEtPas)
{
    MareloProcessor p;
    auto& arbre = p.getArbre();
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

    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (1234.0f), 1230.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (1235.0f), 1240.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (123.4f), 123.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (5.0f), 20.0f);
    EXPECT_FLOAT_EQ (plageBas.snapToLegalValue (99999.0f), 10000.0f);
    EXPECT_FLOAT_EQ (plageHaut.snapToLegalValue (30.0f), 40.0f);

    // Logarithmic: 40 * 500^0.5 = 894.4, snapped to 894 Hz.
    EXPECT_NEAR (plageHaut.convertFrom0to1 (0.5f), 894.43f, 0.01f);
    EXPECT_FLOAT_EQ (haut->convertFrom0to1 (0.5f), 894.0f);
    EXPECT_NEAR (plageHaut.convertTo0to1 (894.43f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ (plageBas.convertTo0to1 (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (plageBas.convertTo0to1 (1.0e6f), 1.0f);

    haut->setValueNotifyingHost (0.5f);
    EXPECT_EQ (haut->getCurrentValueAsText(), "894 Hz");
}
