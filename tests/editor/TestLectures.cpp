// The timer's read-outs: status line, hit flash, and read-outs the audio thread got wrong.
#include "Outils.h"

#include "InspectionEditeur.h"
#include "MareloEditor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Checks what the editor shows after it reads the processor: the status sentence, the flash on a
// hit, and how it copes with impossible values. The fixture gives the processor a stereo
// side-chain and runs real blocks through it, or writes straight into the engine's atomics.
// Nothing reaches the window's read-outs until lireProcesseur() is called, so each check follows
// one such call, which stands for one timer tick. The first test needs no processor, since it
// passes its own read-outs to the status function.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

struct Lectures : ::testing::Test
{
    essais::Banc banc;
    MareloEditor editeur{ banc.processeur };

    void SetUp() override
    {
        // The layout has to be accepted before prepareToPlay. Two stereo inputs make channels 0
        // and 1 the main signal, 2 and 3 the side-chain.
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (juce::AudioChannelSet::stereo());
        l.inputBuses.add (juce::AudioChannelSet::stereo());
        l.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (banc.processeur.setBusesLayout (l));
        banc.processeur.setRateAndBufferSizeDetails (48000.0, 4800);
        banc.processeur.prepareToPlay (48000.0, 4800);
        banc.regler ("mode", 1.0f);
        banc.regler ("ecoute", 1.0f);
    }

    /** One 100 ms block with a loud 10 ms burst on the side-chain at each given millisecond. */
    void jouer (std::initializer_list<int> coupsMs)
    {
        // 4800 samples at 48 kHz last 100 ms, so one millisecond is 48 samples: a hit at 60 fills
        // samples 2880 to 3359 of channel 2. A start above 90 would write past the end of the
        // buffer.
        juce::AudioBuffer<float> tampon (4, 4800);
        tampon.clear();
        for (int ms : coupsMs)
            for (int i = 0; i < 480; ++i)
                tampon.setSample (2, ms * 48 + i, 0.8f);
        juce::MidiBuffer midi;
        banc.processeur.processBlock (tampon, midi);
    }

    /** Overwrites a read-out as a faulty audio thread would publish it. */
    template <typename T>
    static void publier (const std::atomic<T>& lecture, T valeur)
    {
        // The engine is only reachable through a const reference, hence the cast before storing.
        const_cast<std::atomic<T>&> (lecture).store (valeur);
    }
};
} // namespace

TEST (TexteStatut, QuatreEtatsEtTempos)
{
    MareloEditor::Lectures l;
    EXPECT_EQ (
        MareloEditor::texteStatutPour (l, true),
        utf8 ("Rien de branché : dans ton logiciel, choisis la piste (kick ou autre) dans le menu « Side "
              "Chain » de Marelo."));
    l.lateralBranche = true;
    l.niveauLateral = -100.0f;
    EXPECT_EQ (MareloEditor::texteStatutPour (l, true),
               utf8 ("Entrée latérale branchée · en attente du son…"));
    // The wording changes somewhere above -100 and no higher than -90, which already counts as
    // sound received.
    l.niveauLateral = -90.0f;
    EXPECT_EQ (MareloEditor::texteStatutPour (l, true),
               utf8 ("Piste reçue : chaque coup au-dessus du seuil lance un creux."));

    // A whole tempo shows no decimal, others show one. 60.04 gives "60.0", so the decimal goes by
    // the value itself, not by its rounded form. NaN falls back to 120.
    const std::pair<double, const char*> tempos[] = {
        { 120.0, "120" },
        { 99.5, "99.5" },
        { 128.33, "128.3" },
        { 60.04, "60.0" },
        { std::numeric_limits<double>::quiet_NaN(), "120" },
    };
    for (const auto& [bpm, texte] : tempos)
    {
        l.tempoLu = bpm;
        EXPECT_EQ (MareloEditor::texteStatutPour (l, false),
                   utf8 ("Calé sur le tempo du morceau : ") + texte + " BPM")
            << bpm;
    }
}

TEST_F (Lectures, UnEclatPourDeuxCoupsDansUnTic)
{
    editeur.lireProcesseur();
    ASSERT_EQ (InspectionEditeur (editeur).lectures().eclat, 0.0f);

    jouer ({ 5, 60 });
    // Without two hits counted by the engine, a single flash would prove nothing.
    ASSERT_EQ (banc.processeur.getMoteur().coups.load(), 2);
    editeur.lireProcesseur();
    EXPECT_EQ (InspectionEditeur (editeur).lectures().eclat, 1.0f);
    // No block ran in between, so the flash must already fade; a second hit kept for later would
    // light it at 1 again.
    editeur.lireProcesseur();
    EXPECT_FLOAT_EQ (InspectionEditeur (editeur).lectures().eclat, 0.88f) << "two hits, one flash";

    // A steady stream of hits keeps the flash lit.
    jouer ({ 20 });
    editeur.lireProcesseur();
    EXPECT_EQ (InspectionEditeur (editeur).lectures().eclat, 1.0f);

    // The fade has to reach exactly 0, not merely approach it.
    for (int i = 0; i < 20; ++i)
        editeur.lireProcesseur();
    EXPECT_EQ (InspectionEditeur (editeur).lectures().eclat, 0.0f);
}

TEST_F (Lectures, StatutDApresLesBlocs)
{
    jouer ({});
    editeur.lireProcesseur();
    EXPECT_EQ (InspectionEditeur (editeur).texteStatut(),
               utf8 ("Entrée latérale branchée · en attente du son…"));
    jouer ({ 5 });
    editeur.lireProcesseur();
    EXPECT_EQ (InspectionEditeur (editeur).texteStatut(),
               utf8 ("Piste reçue : chaque coup au-dessus du seuil lance un creux."));
    banc.regler ("mode", 0.0f);
    editeur.lireProcesseur();
    EXPECT_TRUE (InspectionEditeur (editeur).texteStatut().endsWith ("120 BPM"));
}

TEST_F (Lectures, LecturesAberrantes)
{
    const auto& m = banc.processeur.getMoteur();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    banc.regler ("forme", 6.0f);

    for (float phase : { nan, inf, -inf, 2.0f, 1e9f })
        for (float gain : { nan, inf, -inf, -1.0f, 3.0f })
            for (float niveau : { nan, inf, -inf, 1e9f })
            {
                // No block is processed between these writes and the read, so the engine cannot
                // replace the values first.
                publier (m.phaseAffichee, phase);
                publier (m.gainMin, gain);
                publier (m.niveauDb, niveau);
                publier (m.sidechainPresente, true);
                editeur.lireProcesseur();
                const auto& l = InspectionEditeur (editeur).lectures();
                // The gain must end up finite and within 0 to 1, whereas phase and level only have
                // to avoid NaN.
                EXPECT_TRUE (std::isfinite (l.gainAffiche) && l.gainAffiche >= 0.0f && l.gainAffiche <= 1.0f);
                EXPECT_FALSE (std::isnan (l.phaseLue));
                EXPECT_FALSE (std::isnan (l.niveauLateral));
            }

    for (double tempo : { 0.0, 1e9, std::numeric_limits<double>::infinity() })
    {
        banc.processeur.bpmHote = tempo;
        banc.regler ("mode", 0.0f);
        editeur.lireProcesseur();
        EXPECT_TRUE (InspectionEditeur (editeur).texteStatut().endsWith (" BPM")) << tempo;
    }
    banc.regler ("mode", 1.0f);
    // Painting has to get through with the last published values, a phase and level of 1e9 and a
    // gain of 3.
    EXPECT_EQ (essais::instantane (editeur).getWidth(), editeur.getWidth());
}
