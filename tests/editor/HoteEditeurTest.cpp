// The editor of the built VST3 bundle, opened by a host in real windows: sizes, repeated opening and
// closing, and the order in which a host tears down an editor and its plug-in.
#include "ChargeurVst3.h"
#include "FenetreHote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if JUCE_LINUX
#include <malloc.h>
#endif

namespace
{
using marelo::fenetre::FenetreHote;
using marelo::hote::pomperMessages;
using Taille = juce::Rectangle<int>;

// The size limits of the product's editor.
const Taille minimum{ 620, 510 }, maximum{ 1300, 900 };

std::unique_ptr<juce::AudioPluginInstance> charger()
{
    juce::String erreur;
    auto plugin = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
    EXPECT_NE (plugin, nullptr) << erreur;
    return plugin;
}

/** Bytes the allocator has handed out and not had back (the main arena's blocks and the large
    mapped ones), or 0 where it is not known. Unlike the resident size, it leaves out what the
    allocator keeps for reuse after a free, which comes and goes with the order of allocations. */
juce::int64 memoireAllouee()
{
#if JUCE_LINUX && defined(__GLIBC__)
    const auto infos = mallinfo2();
    return static_cast<juce::int64> (infos.uordblks + infos.hblkhd);
#else
    return 0;
#endif
}

/** The part of the window left for its content, inside the title bar and the border. */
Taille zoneContenu (FenetreHote& fenetre)
{
    return fenetre.getContentComponentBorder().subtractedFrom (fenetre.getLocalBounds());
}

/** The window follows its editor's size. */
void verifierFenetreAjustee (FenetreHote& fenetre, const ::testing::Message& cas)
{
    const auto zone = zoneContenu (fenetre);
    EXPECT_EQ (zone.getWidth(), fenetre.getEditeur()->getWidth()) << cas;
    EXPECT_EQ (zone.getHeight(), fenetre.getEditeur()->getHeight()) << cas;
}

void traiterDesBlocs (juce::AudioPluginInstance& plugin, int blocs)
{
    juce::AudioBuffer<float> tampon (plugin.getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocs; ++b)
    {
        for (int c = 0; c < tampon.getNumChannels(); ++c)
            for (int i = 0; i < 512; ++i)
                tampon.setSample (c, i, 0.3f * std::sin (0.05f * static_cast<float> (b * 512 + i)));
        plugin.processBlock (tampon, midi);
    }
}

class HoteEditeur : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = charger();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->hasEditor());
    }

    void TearDown() override
    {
        plugin.reset();
        pomperMessages (10);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (HoteEditeur, FiftyOpeningsWithResizesLeaveNothingBehind)
{
    // Sizes inside the limits are taken as asked; the others are brought back into them by an editor
    // that has limits (one without, like a generic editor, takes them as they are).
    const struct
    {
        Taille demandee;
        bool dansLesLimites;
    } demandes[] = {
        { minimum, true },       { maximum, true },   { { 800, 700 }, true },   { { 1400, 1000 }, false },
        { { 100, 100 }, false }, { { 0, 0 }, false }, { { 1500, 400 }, false },
    };

    std::vector<juce::int64> memoire; // memory in use after each round
    for (int tour = 0; tour < 50; ++tour)
    {
        {
            FenetreHote fenetre (*plugin);
            ASSERT_TRUE (fenetre.aEditeur()) << tour;
            ASSERT_EQ (plugin->getActiveEditor(), fenetre.getEditeur()) << tour;
            pomperMessages (20);

            const auto ouverte = fenetre.tailleEditeur();
            EXPECT_FALSE (ouverte.isEmpty()) << tour;

            for (const auto& d : demandes)
            {
                const auto obtenue = fenetre.demanderTaille (d.demandee.getWidth(), d.demandee.getHeight());
                pomperMessages (5);
                const auto cas = ::testing::Message() << "tour " << tour << ", " << d.demandee.toString();

                if (d.dansLesLimites)
                    EXPECT_EQ (obtenue, d.demandee) << cas;
                else if (obtenue != d.demandee)
                {
                    EXPECT_EQ (obtenue.getWidth(),
                               juce::jlimit (minimum.getWidth(), maximum.getWidth(), d.demandee.getWidth()))
                        << cas;
                    EXPECT_EQ (obtenue.getHeight(), juce::jlimit (minimum.getHeight(), maximum.getHeight(),
                                                                  d.demandee.getHeight()))
                        << cas;
                }

                // The size agreed to is one the plug-in keeps when the host asks for it again.
                EXPECT_EQ (fenetre.demanderTaille (obtenue.getWidth(), obtenue.getHeight()), obtenue) << cas;
                verifierFenetreAjustee (fenetre, cas);
            }
        }
        pomperMessages (10);
        ASSERT_EQ (plugin->getActiveEditor(), nullptr) << tour;

        memoire.push_back (memoireAllouee());
    }

    // The first rounds fill the caches (fonts, glyphs, images). A window's back-buffer (1.7 MB) may
    // still be held when a round ends and freed in a later one, so each end of the run is taken at
    // its lowest over five rounds: a buffer in passing does not count, memory that is never given
    // back does. An editor left behind on each round adds its components and images 40 times over
    // between the two; a mere 70 KB lost each round already shows as 2.9 MB.
    const auto plusBas = [&memoire] (std::size_t debut)
    { return *std::min_element (memoire.begin() + long (debut), memoire.begin() + long (debut + 5)); };
    if (memoire.size() == 50 && plusBas (4) > 0)
    {
        const auto croissance = plusBas (45) - plusBas (4);
        RecordProperty ("croissanceMemoire", std::to_string (croissance));
        EXPECT_LT (croissance, 2 * 1024 * 1024) << "memory in use grew by " << croissance << " bytes";
    }
}

TEST_F (HoteEditeur, OneEditorAtATime)
{
    FenetreHote premiere (*plugin);
    ASSERT_TRUE (premiere.aEditeur());
    FenetreHote seconde (*plugin);
    EXPECT_FALSE (seconde.aEditeur());
    EXPECT_EQ (plugin->getActiveEditor(), premiere.getEditeur());
}

TEST_F (HoteEditeur, ScaleTwoDoublesThePixelsNotTheEditor)
{
    FenetreHote fenetre (*plugin, 2.0f);
    ASSERT_TRUE (fenetre.aEditeur());
    pomperMessages (20);

    EXPECT_EQ (fenetre.demanderTaille (minimum.getWidth(), minimum.getHeight()), minimum);
    pomperMessages (10);
    EXPECT_EQ (fenetre.getEditeur()->getWidth(), 2 * minimum.getWidth());
    EXPECT_EQ (fenetre.getEditeur()->getHeight(), 2 * minimum.getHeight());
}

TEST_F (HoteEditeur, ThePlugInIsRemovedWhileItsEditorIsOpenAndPlaying)
{
    // A host removing a plug-in whose window is open closes the window first, then releases and deletes
    // the plug-in. Another instance's editor stays open throughout: what the instances share must
    // outlive any one of them.
    auto autre = charger();
    ASSERT_NE (autre, nullptr);
    auto fenetreAutre = std::make_unique<FenetreHote> (*autre);
    ASSERT_TRUE (fenetreAutre->aEditeur());

    for (int tour = 0; tour < 3; ++tour)
    {
        plugin->prepareToPlay (48000.0, 512);
        auto fenetre = std::make_unique<FenetreHote> (*plugin);
        ASSERT_TRUE (fenetre->aEditeur());
        traiterDesBlocs (*plugin, 20);
        pomperMessages (50);

        fenetre.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        plugin->releaseResources();
        plugin.reset();
        pomperMessages (50);

        // The other window keeps painting, and a new instance opens its editor normally.
        fenetreAutre->demanderTaille (maximum.getWidth(), maximum.getHeight());
        pomperMessages (50);
        plugin = charger();
        ASSERT_NE (plugin, nullptr);
    }

    fenetreAutre.reset();
    EXPECT_EQ (autre->getActiveEditor(), nullptr);
    autre.reset();
    pomperMessages (10);
}

TEST_F (HoteEditeur, ResizingTheWindowKeepsToTheEditorsLimits)
{
    // What a user's drag of the window's edge does: the window sizes its content, the plug-in answers
    // with a size it accepts, and the window follows that size.
    FenetreHote fenetre (*plugin);
    ASSERT_TRUE (fenetre.aEditeur());
    pomperMessages (20);

    const Taille demandes[] = { { 700, 600 }, { 1500, 1100 }, { 300, 200 } };
    for (const auto& d : demandes)
    {
        const auto bord = fenetre.getLocalBounds().getWidth() - zoneContenu (fenetre).getWidth();
        const auto haut = fenetre.getLocalBounds().getHeight() - zoneContenu (fenetre).getHeight();
        fenetre.setSize (d.getWidth() + bord, d.getHeight() + haut);
        pomperMessages (20);

        const auto editeur = fenetre.tailleEditeur();
        verifierFenetreAjustee (fenetre, ::testing::Message() << d.toString());
        EXPECT_EQ (fenetre.demanderTaille (editeur.getWidth(), editeur.getHeight()), editeur) << d.toString();
        if (editeur != d)
        {
            EXPECT_EQ (editeur.getWidth(),
                       juce::jlimit (minimum.getWidth(), maximum.getWidth(), d.getWidth()));
            EXPECT_EQ (editeur.getHeight(),
                       juce::jlimit (minimum.getHeight(), maximum.getHeight(), d.getHeight()));
        }
    }
}
