// The LV2 bundle under what only an LV2 host does: side-chain ports left unconnected, its state as the
// host's Turtle text, the VST3 module's state or garbage handed to it, block sizes that change, its
// window through LV2's UI extension.
#include "AbusHote.h"
#include "ChargeurVst3.h"
#include "FenetreHote.h"

#include <gtest/gtest.h>

namespace
{
using marelo::essais::Blocs;
using marelo::essais::Joueur;
using Set = juce::AudioChannelSet;

std::unique_ptr<juce::AudioPluginInstance> charger (const char* bundle)
{
    juce::String erreur;
    auto plugin = marelo::hote::chargerPlugin (juce::File (bundle), 48000.0, 512, erreur);
    EXPECT_NE (plugin, nullptr) << erreur;
    return plugin;
}

/** A parameter found by its name: the formats list them in different orders. */
juce::AudioProcessorParameter* parametre (juce::AudioPluginInstance& plugin, const juce::String& nom)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == nom)
            return p;
    ADD_FAILURE() << nom;
    return plugin.getParameters()[0];
}

/** Every parameter's value as text, by name, in the host's order. */
juce::StringArray valeurs (juce::AudioPluginInstance& plugin)
{
    juce::StringArray v;
    for (auto* p : plugin.getParameters())
        v.add (p->getName (100) + "=" + p->getCurrentValueAsText());
    return v;
}

juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

class HoteLv2 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = charger (MARELO_LV2);
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override
    {
        plugin.reset();
        marelo::hote::pomperMessages (10);
    }

    /** Plays a second of blocks cut as given; the output must stay finite and within reach. */
    void jouerFini (Blocs blocs, const char* quoi)
    {
        Joueur joueur (*plugin, 48000.0, blocs);
        const auto bilan = joueur.jouer (48000);
        EXPECT_EQ (bilan.nonFinis, 0) << quoi;
        EXPECT_LT (bilan.crete, 2.0f) << quoi;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

/** LV2 carries parameter changes both ways inside the processing calls: a few blocks deliver them. */
void echanger (juce::AudioPluginInstance& p)
{
    p.prepareToPlay (48000.0, 512);
    Joueur joueur (p, 48000.0, { 512, false });
    joueur.jouer (2048);
    p.releaseResources();
    marelo::hote::pomperMessages (20);
}
} // namespace

// JUCE's hosting leaves the ports of a disabled bus unconnected: the plug-in reads silence there, in
// either trigger mode, instead of reading through a null pointer.
TEST_F (HoteLv2, SidechainNonBranche)
{
    auto l = plugin->getBusesLayout();
    l.inputBuses.getReference (1) = Set::disabled();
    ASSERT_TRUE (plugin->setBusesLayout (l));
    for (const auto* mode : { "Tempo", "Sidechain" })
    {
        auto* p = parametre (*plugin, utf8 ("D\xc3\xa9"
                                            "clenchement"));
        p->setValueNotifyingHost (p->getValueForText (mode));
        plugin->prepareToPlay (48000.0, 512);
        jouerFini ({ 512, false }, mode);
        plugin->releaseResources();
    }
}

// Blocks of any size up to the prepared one, and preparations at other sizes in between.
TEST_F (HoteLv2, TaillesDeBlocQuiChangent)
{
    for (const int taille : { 512, 64, 2048, 1 })
    {
        plugin->prepareToPlay (48000.0, taille);
        jouerFini ({ taille, false }, "fixe");
        jouerFini ({ taille, true }, "au hasard");
        plugin->releaseResources();
    }
}

// The host's saved state brings every parameter back in a new instance.
TEST_F (HoteLv2, EtatSauveEtRestaure)
{
    const struct
    {
        const char* nom;
        const char* texte;
    } reglages[] = {
        { "Quantit\xc3\xa9", "37" },
        { "Forme", "Porte" },
        { "Vitesse", "1/16" },
        { "Seuil du d\xc3\xa9"
          "clencheur",
          "-41" },
        { "Une bande seulement", "On" },
        { "Bande : fin", "3000" },
    };
    for (const auto& r : reglages)
    {
        auto* p = parametre (*plugin, utf8 (r.nom));
        p->setValueNotifyingHost (p->getValueForText (r.texte));
    }
    echanger (*plugin);
    const auto attendues = valeurs (*plugin);
    for (const auto& r : reglages)
        EXPECT_TRUE (attendues.contains (utf8 (r.nom) + "=" + r.texte)) << attendues.joinIntoString ("\n");

    juce::MemoryBlock etat;
    plugin->getStateInformation (etat);
    ASSERT_GT (etat.getSize(), 0u);

    auto autre = charger (MARELO_LV2);
    ASSERT_NE (autre, nullptr);
    autre->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
    echanger (*autre);
    EXPECT_EQ (valeurs (*autre).joinIntoString ("\n"), attendues.joinIntoString ("\n"));
}

// A state that is not this format's (the VST3 module's), or no state at all: nothing changes, and the
// plug-in goes on playing.
TEST_F (HoteLv2, EtatEtrangerOuAbime)
{
    juce::MemoryBlock etatVst3;
    {
        auto vst3 = charger (MARELO_VST3);
        ASSERT_NE (vst3, nullptr);
        auto* p = parametre (*vst3, "Forme");
        p->setValueNotifyingHost (p->getValueForText ("Rampe"));
        vst3->getStateInformation (etatVst3);
    }

    juce::MemoryBlock etatLv2;
    plugin->getStateInformation (etatLv2);
    const auto texte = etatLv2.toString();

    const auto avant = valeurs (*plugin);
    const std::pair<const char*, juce::MemoryBlock> cas[] = {
        { "VST3", etatVst3 },
        { "texte", juce::MemoryBlock ("pas un etat", 11) },
        { "tronque", juce::MemoryBlock (etatLv2.getData(), etatLv2.getSize() / 2) },
        { "base 64 abimee",
          [&]
          {
              // The plug-in's own state, in JUCE's base 64 inside the Turtle text ("VMjL" holds "VC2!",
              // the mark of JUCE's binary XML), made unreadable.
              const auto abime = texte.replace (".VMjL", ".V!!L");
              EXPECT_NE (abime, texte);
              return juce::MemoryBlock (abime.toRawUTF8(), abime.getNumBytesAsUTF8());
          }() },
        { "un octet", juce::MemoryBlock (1, true) },
    };
    plugin->prepareToPlay (48000.0, 512);
    for (const auto& [quoi, etat] : cas)
    {
        plugin->setStateInformation (etat.getData(), static_cast<int> (etat.getSize()));
        marelo::hote::pomperMessages (10);
        jouerFini ({ 512, true }, quoi);
    }
    plugin->releaseResources();
    EXPECT_EQ (valeurs (*plugin), avant);
}

// The window through LV2's UI extension, in a real desktop window, while the audio plays: it opens with
// the plug-in's size, follows a resize, and closes leaving no editor behind.
TEST_F (HoteLv2, FenetreOuverteEtFermee)
{
    plugin->prepareToPlay (48000.0, 512);
    auto lecture = std::make_unique<marelo::essais::Lecture> (*plugin, 48000.0, Blocs{ 512, true });
    for (int tour = 0; tour < 3; ++tour)
    {
        {
            marelo::fenetre::FenetreHote fenetre (*plugin);
            ASSERT_TRUE (fenetre.aEditeur());
            marelo::hote::pomperMessages (50);
            ASSERT_NE (plugin->getActiveEditor(), nullptr);
            EXPECT_GT (fenetre.tailleEditeur().getWidth(), 300);
            EXPECT_GT (fenetre.tailleEditeur().getHeight(), 200);
            fenetre.demanderTaille (900, 700);
            marelo::hote::pomperMessages (50);
        }
        marelo::hote::pomperMessages (10);
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }
    const auto bilan = lecture->arreter();
    EXPECT_EQ (bilan.nonFinis, 0);
    EXPECT_GT (bilan.blocs, 0);
    plugin->releaseResources();
}
