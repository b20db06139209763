// The built bundle's window on a desktop that asks for a display scale through XSETTINGS, in a host
// that reports none or its own: the window opens at the desktop's scale, follows its changes while
// open, gives way to the host's report, and is drawn as sharp as at a scale the host reports.
// Runs on a display of its own (see CMakeLists.txt): the settings daemon it starts would change
// every other window on a shared one.
#include "Capture.h"
#include "ChargeurVst3.h"
#include "FenetreHote.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace
{
using marelo::fenetre::FenetreHote;
using marelo::hote::pomperMessages;
using Taille = juce::Rectangle<int>;

/** The desktop's settings daemon (Debian's xsettingsd), whose settings a test rewrites. */
class Bureau
{
public:
    Bureau()
    {
        fichier.replaceWithText ("Gdk/WindowScalingFactor 1\n");
        // Through a shell that prints the daemon's process id first, to send it the reload signal.
        const juce::StringArray commande{ "/bin/sh", "-c",
                                          "echo $$; exec xsettingsd -c '" + fichier.getFullPathName() + "'" };
        if (!processus.start (commande, juce::ChildProcess::wantStdOut))
            return;
        juce::String ligne;
        char c = 0;
        while (processus.readProcessOutput (&c, 1) == 1 && c != '\n')
            ligne += c;
        pid = ligne.getIntValue();
        juce::Thread::sleep (300);
    }

    ~Bureau()
    {
        processus.kill();
        fichier.deleteFile();
    }

    bool enMarche() const { return pid > 0 && processus.isRunning(); }

    /** Replaces every setting, then tells the daemon. */
    void regler (const juce::String& reglages)
    {
        fichier.replaceWithText (reglages);
        ::kill (pid, SIGHUP);
    }

private:
    juce::File fichier{ juce::File::createTempFile (".xsettingsd") };
    juce::ChildProcess processus;
    int pid = 0;
};

Bureau* bureau = nullptr;

/** Started before any window exists: the framework finds the settings daemon when it first
    connects to the display. */
struct EnvironnementBureau : ::testing::Environment
{
    void SetUp() override { bureau = new Bureau(); }
    void TearDown() override
    {
        delete bureau;
        bureau = nullptr;
    }
};

const auto* const environnement = ::testing::AddGlobalTestEnvironment (new EnvironnementBureau);

std::unique_ptr<juce::AudioPluginInstance> charger()
{
    juce::String erreur;
    auto plugin = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
    EXPECT_NE (plugin, nullptr) << erreur;
    return plugin;
}

/** The window's content in physical pixels, once it has reached `attendue` or after 5 s. */
Taille attendreTaille (FenetreHote& fenetre, Taille attendue)
{
    for (int i = 0; i < 250 && fenetre.getEditeur()->getLocalBounds() != attendue; ++i)
        pomperMessages (20);
    pomperMessages (100);
    return fenetre.getEditeur()->getLocalBounds();
}

juce::Image capturer (FenetreHote& fenetre)
{
    pomperMessages (500);
    fenetre.toFront (false);
    pomperMessages (100);
    juce::Image image;
    juce::String avertissement, erreur;
    EXPECT_TRUE (marelo::fenetre::capturerEcran (*fenetre.getEditeur(), image, avertissement, erreur))
        << erreur;
    EXPECT_TRUE (avertissement.isEmpty()) << avertissement;
    return image;
}

class HoteEchelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bureau != nullptr && bureau->enMarche())
            << "xsettingsd is needed (Debian package xsettingsd, installed by scripts/common.sh)";
        bureau->regler ("Gdk/WindowScalingFactor 1\n");
        pomperMessages (300);
        plugin = charger();
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override
    {
        plugin.reset();
        pomperMessages (50);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (HoteEchelle, LaFenetreSuitLEchelleDuBureau)
{
    bureau->regler ("Gdk/WindowScalingFactor 2\n");
    pomperMessages (300);

    FenetreHote fenetre (*plugin); // a host that reports no scale
    ASSERT_TRUE (fenetre.aEditeur());
    EXPECT_EQ (attendreTaille (fenetre, { 1440, 1220 }), Taille (1440, 1220))
        << "opens at the desktop's scale";

    bureau->regler ("Gdk/WindowScalingFactor 1\n");
    EXPECT_EQ (attendreTaille (fenetre, { 720, 610 }), Taille (720, 610)) << "follows the desktop back to 1";

    // A desktop that gives only the text resolution: 192 dots per inch is scale 2.
    bureau->regler ("Xft/DPI 196608\n");
    EXPECT_EQ (attendreTaille (fenetre, { 1440, 1220 }), Taille (1440, 1220)) << "Xft/DPI";

    // Still resizable at that scale, within its limits in its own units.
    fenetre.getEditeur()->setSize (1240, 1020);
    EXPECT_EQ (attendreTaille (fenetre, { 1240, 1020 }), Taille (1240, 1020));
}

TEST_F (HoteEchelle, LEchelleDeLHoteLEmporte)
{
    bureau->regler ("Gdk/WindowScalingFactor 2\n");
    pomperMessages (300);

    FenetreHote fenetre (*plugin, 1.5f);
    ASSERT_TRUE (fenetre.aEditeur());
    EXPECT_EQ (attendreTaille (fenetre, { 1080, 915 }), Taille (1080, 915));

    // A later change of the desktop does not override the host's report.
    bureau->regler ("Gdk/WindowScalingFactor 3\n");
    pomperMessages (1500);
    EXPECT_EQ (fenetre.getEditeur()->getLocalBounds(), Taille (1080, 915));
}

TEST_F (HoteEchelle, AussiNetteQuALEchelleDeLHote)
{
    // The same pixels whether the scale comes from the host or from the desktop: drawn at full
    // resolution both ways, never a small picture enlarged.
    juce::Image parLHote, parLeBureau;
    {
        FenetreHote fenetre (*plugin, 2.0f);
        ASSERT_TRUE (fenetre.aEditeur());
        fenetre.demanderTaille (620, 510);
        ASSERT_EQ (attendreTaille (fenetre, { 1240, 1020 }), Taille (1240, 1020));
        parLHote = capturer (fenetre);
    }
    pomperMessages (200);

    bureau->regler ("Gdk/WindowScalingFactor 2\n");
    pomperMessages (300);
    {
        FenetreHote fenetre (*plugin);
        ASSERT_TRUE (fenetre.aEditeur());
        fenetre.getEditeur()->setSize (1240, 1020);
        ASSERT_EQ (attendreTaille (fenetre, { 1240, 1020 }), Taille (1240, 1020));
        parLeBureau = capturer (fenetre);
    }

    ASSERT_EQ (parLHote.getBounds(), parLeBureau.getBounds());
    int differences = 0;
    for (int y = 0; y < parLHote.getHeight(); ++y)
        for (int x = 0; x < parLHote.getWidth(); ++x)
            differences += parLHote.getPixelAt (x, y) != parLeBureau.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differences, 0);
}
