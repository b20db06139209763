// The marelo-rendu program as a user runs it: exit codes, messages, and the files it leaves.
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>

namespace
{
// Starts the command-line renderer as a child process and judges it from outside, by its exit
// code, its printed text and the files on disk. A fixture gives each test a fresh temporary folder
// of small sound files, with an output file already in place holding known text, so an unwanted
// write shows up. Most tests pass arguments to one helper that runs the program and keeps its
// text, then read the results back with JUCE. The later tests render the same settings through two
// plug-in bundles and compare the sounds, directly or after passing saved states from one to the
// other.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

class CliRendu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name is one not yet taken in the temporary folder, so TearDown can delete the whole
        // tree without touching anything else.
        dossier = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("marelo-cli", "");
        ASSERT_TRUE (dossier.createDirectory());
        ecrireWav (entree(), 2, 24000, 44100.0);
        ecrireWav (dossier.getChildFile ("trois.wav"), 3, 1000, 48000.0);
        ecrireWav (dossier.getChildFile ("mono.wav"), 1, 12000, 48000.0);
        // Text under a .wav name: the file exists but has no sound header, which separates
        // "illisible" from "introuvable" in the failure cases.
        ASSERT_TRUE (dossier.getChildFile ("faux.wav").replaceWithText ("pas du son"));
        // The output exists before each run. Tests of failure look for this exact text afterwards,
        // and tests of success need it to have been replaced by real sound.
        ASSERT_TRUE (sortie().replaceWithText ("ancien contenu"));
    }

    void TearDown() override { dossier.deleteRecursively(); }

    juce::File entree() const { return dossier.getChildFile ("entree.wav"); }
    juce::File sortie() const { return dossier.getChildFile ("sortie.wav"); }

    // Returns void because the ASSERT macros leave the function with a bare return. Channel c runs
    // at c + 1 times the phase step of channel 0, so swapped or duplicated channels would differ,
    // and the peak stays near 0.3, well below clipping.
    static void ecrireWav (const juce::File& f, int canaux, int n, double taux)
    {
        juce::AudioBuffer<float> b (canaux, n);
        for (int c = 0; c < canaux; ++c)
            for (int i = 0; i < n; ++i)
                b.setSample (c, i, 0.3f * std::sin (0.05f * static_cast<float> (i * (c + 1))));
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the WAV header when it is destroyed, so the
        // file is only whole once this function has returned.
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (
            new juce::FileOutputStream (f), taux, static_cast<unsigned> (canaux), 24, {}, 0));
        ASSERT_NE (w, nullptr);
        ASSERT_TRUE (w->writeFromAudioSampleBuffer (b, 0, n));
    }

    // The reader takes over the stream released here and deletes it, even when the header is
    // refused. The result is null for a file that is not WAV, so callers assert on it before use.
    static std::unique_ptr<juce::AudioFormatReader> lire (const juce::File& f)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (
            wav.createReaderFor (f.createInputStream().release(), true));
    }

    /** Runs the program; returns its exit code and fills sortieTexte with what it printed. */
    int lancer (juce::StringArray arguments)
    {
        // The list is a by-value copy, so putting the program's path in front leaves the caller's
        // arguments as they were for later messages.
        arguments.insert (0, MARELO_RENDU_CLI);
        juce::ChildProcess p;
        // No test expects -1000, so a program that cannot even start is not mistaken for one that
        // ran and failed. sortieTexte then still holds the previous run's text.
        if (!p.start (arguments))
            return -1000;
        // Reading comes before waiting: a child that fills the pipe would block for ever if nobody
        // emptied it. The read lasts until the child closes its output, so the 60 s limit covers
        // only the wait that follows. Standard error is captured too, as start() asks for both
        // streams by default.
        sortieTexte = p.readAllProcessOutput();
        p.waitForProcessToFinish (60000);
        return static_cast<int> (p.getExitCode());
    }

    // Names directly inside the folder, subfolders included but not their contents. Hidden entries
    // count as well, so a leftover temporary file with a leading dot would be seen. Sorting makes
    // two lists comparable whatever order the file system gives.
    juce::StringArray fichiers() const
    {
        juce::StringArray noms;
        for (const auto& f : dossier.findChildFiles (juce::File::findFilesAndDirectories, false))
            noms.add (f.getFileName());
        noms.sort (false);
        return noms;
    }

    juce::File dossier;
    // Belongs to the last call of lancer only; read it before starting another run.
    juce::String sortieTexte;
};
} // namespace

// Every failure: a message, a non-zero exit, the existing output untouched and no file left behind.
TEST_F (CliRendu, EchecsSansFichierAbime)
{
    // An empty name gives the test folder itself, which is how one case below asks for the sound
    // to be written onto a folder.
    const auto d = [this] (const char* nom) { return dossier.getChildFile (nom).getFullPathName(); };
    const auto e = entree().getFullPathName(), s = sortie().getFullPathName();

    // Code 2 goes with a command line that is wrong in itself, such as a missing value or an
    // unknown option. Code 1 goes with a well-formed command whose files or folders cannot be
    // used. The message is a fragment to find in the output, not the full text.
    const struct
    {
        juce::StringArray arguments;
        int code;
        const char* message;
    } cas[] = {
        { {}, 2, "fichier d'entrée" },
        { { "--bidule", e, s }, 2, "option inconnue" },
        { { e, s, "inconnu=1" }, 2, "paramètre inconnu" },
        { { e, s, "forme=9" }, 2, "0 à 6" },
        { { e, s, "quantite=" }, 2, "mal formé" },
        { { "--tempo", "vite", e, s }, 2, "--tempo" },
        { { "--bloc", "0", e, s }, 2, "--bloc" },
        { { e, s, "--taux" }, 2, "attend une valeur" },
        { { d ("faux.wav"), s }, 1, "illisible" },
        { { d ("absent.wav"), s }, 1, "introuvable" },
        { { d ("trois.wav"), s }, 1, "3 canaux" },
        { { e, s, "--sidechain", d ("faux.wav") }, 1, "illisible" },
        { { e, s, "--etat-entree", d ("faux.wav") }, 1, "état" },
        { { e, d ("absent/sortie.wav") }, 1, "dossier introuvable" },
        { { e, d ("") }, 1, "dossier" },
        // The state cannot be written: the sound, already rendered, must not replace the output either.
        { { e, s, "--etat-sortie", d ("absent/etat.bin") }, 1, "dossier introuvable" },
        { { e, s, "--plugin", d ("absent.vst3") }, 1, "introuvable" },
    };

    // Taken once, before the loop: each run is compared with the same starting list, so a file
    // left by one case also fails the cases after it.
    const auto avant = fichiers();
    for (const auto& c : cas)
    {
        const auto commande = c.arguments.joinIntoString (" ");
        EXPECT_EQ (lancer (c.arguments), c.code) << commande << "\n" << sortieTexte;
        EXPECT_TRUE (sortieTexte.contains (utf8 (c.message))) << commande << "\n" << sortieTexte;
        EXPECT_EQ (sortie().loadFileAsString(), "ancien contenu") << commande;
        EXPECT_EQ (fichiers(), avant) << commande;
    }
}

TEST_F (CliRendu, InstalleIlChargeLeVst3DeSonPrefixeMemeTrouveParLePath)
{
    // An installed copy, started by its bare name from another folder, as a user types it: it must
    // take PREFIX/lib/vst3, here an empty bundle whose failure names it, not the build's.
    const auto prefixe = dossier.getChildFile ("prefixe");
    const auto programme = prefixe.getChildFile ("bin/marelo-rendu");
    const auto bundle = prefixe.getChildFile ("lib/vst3/Marelo.vst3");
    ASSERT_TRUE (programme.getParentDirectory().createDirectory());
    ASSERT_TRUE (bundle.createDirectory());
    // Only the program is copied, so a bundle found relative to it must come from the prefix built
    // here.
    ASSERT_TRUE (juce::File (MARELO_RENDU_CLI).copyFileTo (programme));
    ASSERT_TRUE (programme.setExecutePermission (true));

    juce::ChildProcess p;
    // The bare name forces a search through PATH, so the program cannot rely on a usable path in
    // its first argument. exec replaces the shell, which makes the exit code and the output those
    // of the program itself. The quotes keep a folder name with spaces in one piece.
    const auto commande = "cd '" + dossier.getFullPathName() + "' && PATH='" +
                          programme.getParentDirectory().getFullPathName() +
                          "':/usr/bin:/bin exec marelo-rendu entree.wav sortie.wav";
    ASSERT_TRUE (p.start (juce::StringArray{ "/bin/sh", "-c", commande }));
    const auto texte = p.readAllProcessOutput();
    p.waitForProcessToFinish (60000);
    EXPECT_NE (p.getExitCode(), 0u) << texte;
    // The full path in the message shows which bundle was tried; a non-zero exit alone could come
    // from another failure.
    EXPECT_TRUE (texte.contains (bundle.getFullPathName())) << texte;
    EXPECT_EQ (sortie().loadFileAsString(), "ancien contenu");
}

TEST_F (CliRendu, RenduEtEtat)
{
    const auto etat = dossier.getChildFile ("etat.bin");
    ASSERT_EQ (lancer ({ entree().getFullPathName(), sortie().getFullPathName(), "forme=5", "quantite=50",
                         "--etat-sortie", etat.getFullPathName() }),
               0)
        << sortieTexte;
    // 0.006 × 44100 = 264.6, rounded to 265 samples. The length check below then shows that this
    // delay does not lengthen the file: 24000 samples in, 24000 out.
    EXPECT_TRUE (sortieTexte.contains ("latence de 265")) << sortieTexte; // 6 ms at 44.1 kHz

    auto r = lire (sortie());
    ASSERT_NE (r, nullptr);
    EXPECT_EQ (r->numChannels, 2u);
    EXPECT_EQ (r->lengthInSamples, 24000);
    EXPECT_EQ (r->sampleRate, 44100.0);
    EXPECT_EQ (r->bitsPerSample, 24u);
    EXPECT_TRUE (etat.existsAsFile());

    // The saved state goes back in; a float output at another rate with a mono side-chain.
    const auto flottant = dossier.getChildFile ("flottant.wav");
    // Both ways of giving a value are used, "--taux=88200" and "--bloc" followed by 100. The
    // side-chain also differs from the input in rate and length: 12000 samples at 48 kHz last 0.25
    // s, against about 0.54 s for the input.
    ASSERT_EQ (lancer ({ entree().getFullPathName(), flottant.getFullPathName(), "--etat-entree",
                         etat.getFullPathName(), "--flottant", "--taux=88200", "--sidechain",
                         dossier.getChildFile ("mono.wav").getFullPathName(), "mode=1", "--bloc", "100" }),
               0)
        << sortieTexte;
    r = lire (flottant);
    ASSERT_NE (r, nullptr);
    // Twice the rate for the same duration: 24000 × 88200 / 44100 = 48000.
    EXPECT_EQ (r->lengthInSamples, 48000);
    EXPECT_EQ (r->sampleRate, 88200.0);
    EXPECT_TRUE (r->usesFloatingPointData);

    // No temporary file stays beside the outputs.
    EXPECT_EQ (fichiers(), juce::StringArray ({ "entree.wav", "etat.bin", "faux.wav", "flottant.wav",
                                                "mono.wav", "sortie.wav", "trois.wav" }));
}

TEST_F (CliRendu, Demo)
{
    // Not created here, so the program has to make the folder itself.
    const auto demo = dossier.getChildFile ("demo");
    ASSERT_EQ (lancer ({ "--demo", demo.getFullPathName() }), 0) << sortieTexte;
    EXPECT_TRUE (sortieTexte.contains (demo.getFullPathName())) << sortieTexte;

    for (const auto* nom :
         { "entree-accord.wav", "sidechain-kick.wav", "rendu-tempo.wav", "rendu-sidechain.wav" })
    {
        auto r = lire (demo.getChildFile (nom));
        ASSERT_NE (r, nullptr) << nom;
        // Four bars of four beats are 16 beats of 0.5 s, so 8 s, or 384000 samples at 48 kHz.
        EXPECT_EQ (r->lengthInSamples, 8 * 48000) << nom; // four bars at 120 BPM
    }
    for (const auto* nom : { "rendu-tempo.png", "rendu-sidechain.png" })
    {
        const auto image = juce::ImageFileFormat::loadFrom (demo.getChildFile (nom));
        // An image that could not be loaded has width 0, so a missing or damaged picture fails
        // here too.
        EXPECT_EQ (image.getWidth(), 1200) << nom;
        EXPECT_EQ (image.getHeight(), 400) << nom;
    }
}

// The picture beside the sound; when only the picture cannot be written, the sound still is, and
// the failure shows in the exit code and the message, with no file of the picture left.
TEST_F (CliRendu, Image)
{
    const auto image = dossier.getChildFile ("rendu.png");
    ASSERT_EQ (lancer ({ entree().getFullPathName(), sortie().getFullPathName(), "--image",
                         image.getFullPathName(), "forme=5" }),
               0)
        << sortieTexte;
    const auto png = juce::ImageFileFormat::loadFrom (image);
    ASSERT_EQ (png.getWidth(), 1200);
    ASSERT_EQ (png.getHeight(), 400);
    // Not a blank picture: the corner is the backdrop, the middle holds the curves.
    juce::Image::BitmapData pixels (png, juce::Image::BitmapData::readOnly);
    // Samples a grid of 280 by 80 points inside the margins. A plain fill would give a single
    // colour, while smoothed curves over a backdrop give many shades.
    std::set<juce::uint32> couleurs;
    for (int y = 40; y < 360; y += 4)
        for (int x = 60; x < 1180; x += 4)
            couleurs.insert (pixels.getPixelColour (x, y).getARGB());
    EXPECT_GT (couleurs.size(), 20u);

    ASSERT_TRUE (dossier.getChildFile ("dossier").createDirectory());
    // Three ways for a picture path to fail: its folder is missing, its parent is a file, or the
    // path is itself a folder.
    for (const auto* mauvaise : { "absent/rendu.png", "entree.wav/rendu.png", "dossier" })
    {
        SCOPED_TRACE (mauvaise);
        // Put back for each path; otherwise the sound left by the previous run would pass the
        // checks below even if this run wrote none.
        ASSERT_TRUE (sortie().replaceWithText ("ancien contenu"));
        EXPECT_EQ (lancer ({ entree().getFullPathName(), sortie().getFullPathName(), "--image",
                             dossier.getChildFile (mauvaise).getFullPathName() }),
                   1);
        EXPECT_TRUE (sortieTexte.contains (utf8 ("image non écrite"))) << sortieTexte;
        auto r = lire (sortie());
        ASSERT_NE (r, nullptr) << "the sound was not written";
        EXPECT_EQ (r->lengthInSamples, 24000);
        // rendu.png is the good picture from the first run and "dossier" the folder made above;
        // anything more would be a remnant of the failed picture.
        EXPECT_EQ (fichiers(), juce::StringArray ({ "dossier", "entree.wav", "faux.wav", "mono.wav",
                                                    "rendu.png", "sortie.wav", "trois.wav" }));
    }
}

// The LV2 bundle renders what the VST3 module renders, to the bit: each case once through each.
TEST_F (CliRendu, Lv2CommeVst3)
{
    const auto sidechain = dossier.getChildFile ("mono.wav").getFullPathName();
    const std::vector<juce::StringArray> cas{
        { "forme=5", "quantite=50" },
        { "vitesse=1/16", "ternaire=1", "--tempo", "97", "--bloc", "100" },
        { "mode=Sidechain", "seuil=-40", "--sidechain", sidechain },
        { "bande=1", "bas=200", "haut=2500", "forme=Doux", "--bloc", "333" },
    };

    // An unreadable file becomes a buffer with no channels, so the channel count asserted below
    // fails before any sample is read.
    auto echantillons = [] (const juce::File& f)
    {
        auto r = lire (f);
        juce::AudioBuffer<float> b (r == nullptr ? 0 : static_cast<int> (r->numChannels),
                                    r == nullptr ? 0 : static_cast<int> (r->lengthInSamples));
        if (r != nullptr)
            r->read (&b, 0, b.getNumSamples(), 0, true, true);
        return b;
    };

    const auto entre = echantillons (entree());
    for (const auto& reglages : cas)
    {
        SCOPED_TRACE (reglages.joinIntoString (" ").toStdString());
        std::vector<juce::AudioBuffer<float>> rendus;
        for (const auto* bundle : { MARELO_VST3, MARELO_LV2 })
        {
            // The bundle's extension without its dot names the file, so a .vst3 bundle gives
            // vst3.wav. The two renders of a case stay apart, and the next case overwrites them.
            const auto fichier =
                dossier.getChildFile (juce::File (bundle).getFileExtension().substring (1) + ".wav");
            // Float output keeps the samples as rendered; rounding to 24 bits could hide a small
            // difference between the formats.
            juce::StringArray arguments{ entree().getFullPathName(),
                                         fichier.getFullPathName(),
                                         "--flottant",
                                         "--silencieux",
                                         "--plugin",
                                         bundle };
            arguments.addArray (reglages);
            ASSERT_EQ (lancer (arguments), 0) << sortieTexte;
            rendus.push_back (echantillons (fichier));
        }

        const auto& vst3 = rendus[0];
        const auto& lv2 = rendus[1];
        ASSERT_EQ (vst3.getNumChannels(), 2);
        ASSERT_EQ (lv2.getNumChannels(), 2);
        ASSERT_EQ (vst3.getNumSamples(), lv2.getNumSamples());
        // Bytes are compared rather than values: == would take 0.0 and -0.0 as equal, and would
        // call two identical NaNs different. Counting them all gives one failure with the extent
        // of the difference instead of thousands of messages.
        int differents = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < vst3.getNumSamples(); ++i)
                differents += std::memcmp (vst3.getReadPointer (c) + i, lv2.getReadPointer (c) + i,
                                           sizeof (float)) != 0;
        EXPECT_EQ (differents, 0);
        // Both carved dips: the output falls well below the input somewhere.
        float ecart = 0.0f;
        // Two bundles that both passed the input through would also match to the bit. The input
        // peaks near 0.3, so a drop of more than 0.05 at some sample shows that the effect worked.
        for (int i = 0; i < entre.getNumSamples(); ++i)
            ecart = std::max (ecart, std::abs (entre.getSample (0, i)) - std::abs (lv2.getSample (0, i)));
        EXPECT_GT (ecart, 0.05f);
    }
}

// A state saved by one format's instance restores the same sound in the other's, both ways.
TEST_F (CliRendu, EtatsDUnFormatALAutre)
{
    const auto f = [this] (const char* nom) { return dossier.getChildFile (nom).getFullPathName(); };
    // Returns the program's exit code, so each call can be asserted in place. The parameter sortie
    // hides the fixture's method of that name inside this lambda.
    const auto rendre = [&] (const char* bundle, const char* sortie, juce::StringArray plus)
    {
        juce::StringArray arguments{
            entree().getFullPathName(), f (sortie), "--flottant", "--silencieux", "--plugin", bundle
        };
        arguments.addArray (plus);
        return lancer (arguments);
    };

    ASSERT_EQ (rendre (MARELO_VST3, "vst3.wav",
                       { "forme=Porte", "quantite=40", "vitesse=1/16", "--etat-sortie", f ("vst3.etat") }),
               0)
        << sortieTexte;
    // This run receives its settings only from the VST3 state and saves them again at once, so
    // lv2.etat has been through both formats when the next two runs load it.
    ASSERT_EQ (
        rendre (MARELO_LV2, "lv2.wav", { "--etat-entree", f ("vst3.etat"), "--etat-sortie", f ("lv2.etat") }),
        0)
        << sortieTexte;
    ASSERT_EQ (rendre (MARELO_VST3, "vst3-depuis-lv2.wav", { "--etat-entree", f ("lv2.etat") }), 0)
        << sortieTexte;
    ASSERT_EQ (rendre (MARELO_LV2, "lv2-depuis-lv2.wav", { "--etat-entree", f ("lv2.etat") }), 0)
        << sortieTexte;

    const juce::File reference (f ("vst3.wav"));
    // The files are compared byte for byte, header included, which works because every run uses
    // the same input, rate and float format.
    for (const char* autre : { "lv2.wav", "vst3-depuis-lv2.wav", "lv2-depuis-lv2.wav" })
        EXPECT_TRUE (reference.hasIdenticalContentTo (juce::File (f (autre)))) << autre;
    // The settings did carve something: the default would not be this sound.
    ASSERT_EQ (rendre (MARELO_VST3, "defaut.wav", {}), 0) << sortieTexte;
    EXPECT_FALSE (reference.hasIdenticalContentTo (juce::File (f ("defaut.wav"))));
}
