// The curve view: its areas, the volume mapping and a few pixels whose colour and place are fixed.
#include "Outils.h"

#include "InspectionEditeur.h"
#include "MareloEditor.h"

#include <gtest/gtest.h>

namespace
{
using F = juce::Rectangle<float>;

// The literals hold characters outside ASCII, such as the infinity sign. JUCE's plain String
// constructor from char* expects ASCII, so the bytes are passed with their encoding stated.
juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

struct Courbe : ::testing::Test
{
    // Declared before the editor, which is built on its processor: members are constructed in this
    // order and destroyed in reverse, so the processor outlives the editor.
    essais::Banc banc;
    MareloEditor editeur{ banc.processeur };

    /** Plays one silent block so the processor publishes real read-outs, then reads them. */
    void jouerSilence()
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (juce::AudioChannelSet::stereo());
        l.inputBuses.add (juce::AudioChannelSet::stereo());
        l.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (banc.processeur.setBusesLayout (l));
        banc.processeur.prepareToPlay (48000.0, 512);
        // The two stereo inputs need four channels in the one buffer; processBlock writes the
        // stereo output over the first two.
        juce::AudioBuffer<float> tampon (4, 512);
        tampon.clear();
        juce::MidiBuffer midi;
        banc.processeur.processBlock (tampon, midi);
        editeur.lireProcesseur();
    }
};
} // namespace

TEST_F (Courbe, GeometrieDansLesDeuxModes)
{
    banc.regler ("mode", 0.0f);
    auto geo = editeur.geometrieCourbe();
    EXPECT_EQ (geo.bandeau, F (30, 78, 660, 14));
    EXPECT_EQ (geo.trace, F (66, 100, 624, 194));
    EXPECT_TRUE (geo.jauge.isEmpty());

    banc.regler ("mode", 1.0f);
    geo = editeur.geometrieCourbe();
    EXPECT_EQ (geo.bandeau, F (30, 78, 660, 14));
    EXPECT_EQ (geo.jauge, F (678, 100, 12, 194));
    // The gauge fills x 678 to 690, the plot's right edge in the other mode. The plot now ends at
    // 66 + 592 = 658, which leaves a 20-pixel gap.
    EXPECT_EQ (geo.trace, F (66, 100, 592, 194));

    // A window too small for the margins leaves an empty plot, never a negative one.
    editeur.setSize (40, 40);
    geo = editeur.geometrieCourbe();
    EXPECT_GE (geo.trace.getWidth(), 0.0f);
    EXPECT_GE (geo.trace.getHeight(), 0.0f);
}

TEST_F (Courbe, LaProfondeurFixeLeBasDeLaCourbe)
{
    banc.regler ("mode", 0.0f);
    const auto t = editeur.geometrieCourbe().trace;
    banc.regler ("quantite", 50.0f);
    // The plot runs from y 100 to 294, so at half depth the shape's level 0 lands at 294 - 97 =
    // 197, not at the bottom.
    EXPECT_FLOAT_EQ (editeur.versEcran (0.3f, 0.0f).y, t.getBottom() - 0.5f * t.getHeight())
        << "on the 50 % line";
    EXPECT_FLOAT_EQ (editeur.versEcran (0.3f, 1.0f).y, t.getY());
    banc.regler ("quantite", 100.0f);
    EXPECT_FLOAT_EQ (editeur.versEcran (1.0f, 0.0f).y, t.getBottom());
    EXPECT_FLOAT_EQ (editeur.versEcran (1.0f, 0.0f).x, t.getRight());
    banc.regler ("quantite", 0.0f);
    EXPECT_FLOAT_EQ (editeur.versEcran (0.5f, 0.0f).y, t.getY()) << "no depth: a flat line on top";
}

TEST_F (Courbe, PixelsFixes)
{
    banc.regler ("mode", 1.0f);
    banc.regler ("seuil", -60.0f);
    jouerSilence();
    // A running dip would move the marker away from its resting place, so the pixel checks below
    // mean nothing unless this holds.
    ASSERT_LT (InspectionEditeur (editeur).lectures().phaseLue, 0.0f) << "no dip runs";
    const auto image = essais::instantane (editeur);

    EXPECT_EQ (image.getPixelAt (20, 200), juce::Colour (0xFFFDFDFF)) << "panel";
    EXPECT_EQ (image.getPixelAt (658, 100), juce::Colour (0xFF6D6A80)) << "resting marker, top right";
    // The threshold at -60 dB lies on the meter's bottom, five pixels wider on each side.
    EXPECT_EQ (image.getPixelAt (674, 293), juce::Colour (0xFF17151F));
    // The gauge spans x 678 to 690, so the line spans 673 to 695: x 674 and 694 fall just inside
    // its two ends. Rows 293 and 294 sit on either side of the bottom edge.
    EXPECT_EQ (image.getPixelAt (694, 294), juce::Colour (0xFF17151F));
    EXPECT_NE (image.getPixelAt (684, 290), juce::Colour (0xFF17151F));
}

TEST (TexteVolume, TroisFormes)
{
    // The text is 20 log10 of the gain to one decimal. 0.995 gives -0.04 and must read "0.0"
    // without a minus sign, while 0.994 gives -0.052 and reads "-0.1". A gain of 0.001, which is
    // -60 dB, already counts as silence, as do zero and negative gains.
    const std::pair<float, const char*> cas[] = {
        { 0.0f, "−∞" },  { 0.001f, "−∞" },   { -1.0f, "−∞" },  { 0.995f, "0.0" },
        { 1.0f, "0.0" }, { 0.994f, "-0.1" }, { 0.5f, "-6.0" }, { 0.1f, "-20.0" },
    };
    for (const auto& [gain, attendu] : cas)
        EXPECT_EQ (MareloEditor::texteVolume (gain), utf8 (attendu)) << gain;
}
