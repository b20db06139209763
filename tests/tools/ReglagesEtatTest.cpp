// Parameters by id in their own units and state files, on the built VST3 module.
#include "ChargeurVst3.h"
#include "Etat.h"
#include "ReglagesHote.h"

#include <gtest/gtest.h>

namespace
{
// Loads the built VST3 module in-process and checks two ways of setting it up: single parameters
// given as text, and whole states read from files. Each test gets its own instance and temporary
// folder from the fixture, and reads results back as the text the plug-in shows for a parameter.
// The loader records a failure but still returns null, so its callers must assert on the pointer
// before using it.
std::unique_ptr<juce::AudioPluginInstance> charger()
{
    juce::String erreur;
    auto p = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
    EXPECT_NE (p, nullptr) << erreur;
    return p;
}

// An unknown id gives "(absent)" rather than a null access, so a wrong id appears as a readable
// mismatch in the failure message.
juce::String texteDe (juce::AudioPluginInstance& plugin, const char* id)
{
    auto* p = marelo::rendu::trouverParametre (plugin, id);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String ("(absent)");
}

// The tables hold accented text as UTF-8 bytes, which must be decoded explicitly before being
// compared with a juce::String.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

class ReglagesEtat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = charger();
        ASSERT_NE (plugin, nullptr);
        dossier = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("marelo-etat", "");
        ASSERT_TRUE (dossier.createDirectory());
    }

    void TearDown() override
    {
        // The instance is released before pomperMessages runs, and the folder goes last; keep this
        // order when adding members.
        plugin.reset();
        marelo::hote::pomperMessages (10);
        dossier.deleteRecursively();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::File dossier;
};
} // namespace

TEST_F (ReglagesEtat, ValeursDansLeursUnites)
{
    // A choice can be given by index or by label, and case does not matter in a label: "porte"
    // selects "Porte". Numbers are given in plain units and come back formatted, so 1500 reads
    // "1,5 kHz", with a decimal comma.
    const struct
    {
        const char *id, *valeur, *texte;
    } cas[] = {
        { "forme", "6", "Perso" },     { "forme", "porte", "Porte" },
        { "vitesse", "4", "1/16" },    { "mode", "Sidechain", "Sidechain" },
        { "mode", "0", "Tempo" },      { "ternaire", "1", "On" },
        { "bande", "0", "Off" },       { "ecoute", "1", "Autre instrument (tout le son)" },
        { "quantite", "42", "42" },    { "seuil", "-30", "-30" },
        { "bas", "150", "150 Hz" },    { "haut", "1500", "1,5 kHz" },
        { "haut", "20000", "20 kHz" },
    };

    for (const auto& c : cas)
    {
        juce::String erreur;
        EXPECT_TRUE (marelo::rendu::appliquerReglage (*plugin, c.id, c.valeur, erreur))
            << c.id << " " << erreur;
        EXPECT_EQ (texteDe (*plugin, c.id), utf8 (c.texte)) << c.id << "=" << c.valeur;
    }
}

// A refused setting says why and leaves the parameter as it was.
TEST_F (ReglagesEtat, ValeursRefusees)
{
    // Ids, unlike labels, are case-sensitive: "Forme" is unknown. A choice needs a whole index, so
    // 1.5 is refused, and an unknown label gets a message that names the valid ones. "5x" shows
    // that a number followed by other text is not cut down to 5. The value 20001 lies just past
    // 20000, which the previous test accepts.
    const struct
    {
        const char *id, *valeur, *message;
    } cas[] = {
        { "inconnu", "1", "inconnu" },       { "Forme", "1", "inconnu" },
        { "forme", "7", "0 à 6" },           { "forme", "1.5", "hors plage" },
        { "forme", "xyz", "Classique" },     { "ternaire", "2", "0 à 1" },
        { "quantite", "101", "hors plage" }, { "quantite", "abc", "nombre" },
        { "quantite", "5x", "nombre" },      { "seuil", "-61", "hors plage" },
        { "bas", "19", "hors plage" },       { "haut", "20001", "hors plage" },
    };

    for (const auto& c : cas)
    {
        auto* p = marelo::rendu::trouverParametre (*plugin, c.id);
        // For an unknown id there is no parameter to watch; the 0 is a filler that is never
        // compared.
        const float avant = p != nullptr ? p->getValue() : 0.0f;

        juce::String erreur;
        EXPECT_FALSE (marelo::rendu::appliquerReglage (*plugin, c.id, c.valeur, erreur))
            << c.id << "=" << c.valeur;
        EXPECT_TRUE (erreur.contains (utf8 (c.message))) << c.id << "=" << c.valeur << " : " << erreur;
        if (p != nullptr)
        {
            // Exact equality is intended: a refused value must not be written at all, not even
            // clamped or rounded.
            EXPECT_EQ (p->getValue(), avant) << c.id << "=" << c.valeur;
        }
    }
}

// What --etat-sortie writes comes back through --etat-entree, and so does the plug-in's own state.
TEST_F (ReglagesEtat, FichiersEtat)
{
    juce::String erreur;
    for (const auto& [id, valeur] : { std::pair{ "forme", "5" }, { "quantite", "37" }, { "bas", "150" } })
        ASSERT_TRUE (marelo::rendu::appliquerReglage (*plugin, id, valeur, erreur)) << erreur;

    juce::MemoryBlock etatHote;
    plugin->getStateInformation (etatHote);
    // JUCE stores a hosted VST3 state as XML in a binary wrapper. The plug-in's own state is the
    // base64 text of the IComponent child; if that child were missing, the empty text would not
    // decode and the assertion below would stop the test.
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (etatHote.getData(), static_cast<int> (etatHote.getSize()));
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock etatPlugin;
    ASSERT_TRUE (etatPlugin.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {})));

    const auto fichierHote = dossier.getChildFile ("hote.etat");
    const auto fichierPlugin = dossier.getChildFile ("plugin.etat");
    ASSERT_TRUE (fichierHote.replaceWithData (etatHote.getData(), etatHote.getSize()));
    ASSERT_TRUE (fichierPlugin.replaceWithData (etatPlugin.getData(), etatPlugin.getSize()));

    // The same three values must come back from the host's wrapped state and from the bare plug-in
    // state, so lireEtat has to accept both forms.
    for (const auto& fichier : { fichierHote, fichierPlugin })
    {
        juce::MemoryBlock etat;
        ASSERT_TRUE (marelo::rendu::lireEtat (fichier, etat, erreur)) << erreur;
        // A new instance starts without the settings made above, so the values read below can only
        // come from the file.
        auto autre = charger();
        ASSERT_NE (autre, nullptr);
        marelo::rendu::appliquerEtat (*autre, etat);
        EXPECT_EQ (texteDe (*autre, "forme"), "Porte") << fichier.getFileName();
        EXPECT_EQ (texteDe (*autre, "quantite"), "37") << fichier.getFileName();
        EXPECT_EQ (texteDe (*autre, "bas"), "150 Hz") << fichier.getFileName();
    }

    const auto autreChose = dossier.getChildFile ("autre.etat");
    // Here the file exists but holds no state; the last check covers a file that does not exist.
    // Both must return false.
    ASSERT_TRUE (autreChose.replaceWithText ("pas un état"));
    juce::MemoryBlock etat;
    EXPECT_FALSE (marelo::rendu::lireEtat (autreChose, etat, erreur));
    EXPECT_FALSE (marelo::rendu::lireEtat (dossier.getChildFile ("absent.etat"), etat, erreur));
}
