/*
 * Renders the widgets into images and compares chosen pixels with palette colours, then paints
 * each widget at zero and tiny sizes. Values are set through the Banc and the widget is drawn by
 * instantane; a picture shows one moment, so it is taken again after each change. Flat areas are
 * compared exactly, while gradients, curves and blended edges go through proche with a tolerance.
 * The fixture selects the light palette before each test, since the current palette is shared
 * state that other code can change.
 */
#include "Bouton.h"
#include "ChoixFormes.h"
#include "Interrupteur.h"
#include "Outils.h"
#include "Palette.h"
#include "PanneauNom.h"
#include "Pilule.h"
#include "Segments.h"
#include "Zone.h"

#include <gtest/gtest.h>

#include <memory>

using namespace essais;

namespace
{
/** Within a few levels per channel: for gradients and blends, where a wrong slot is far off. */
::testing::AssertionResult proche (juce::Colour vue, juce::uint32 argb, int tolerance)
{
    const juce::Colour attendue (argb);
    // The channels are bytes, but their difference is computed as int, so it can be negative and
    // std::abs works as intended. Alpha is compared as well, so a transparent pixel cannot pass
    // for an opaque colour.
    const bool ok = std::abs (vue.getAlpha() - attendue.getAlpha()) <= tolerance &&
                    std::abs (vue.getRed() - attendue.getRed()) <= tolerance &&
                    std::abs (vue.getGreen() - attendue.getGreen()) <= tolerance &&
                    std::abs (vue.getBlue() - attendue.getBlue()) <= tolerance;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "0x" << vue.toString() << " instead of 0x" << attendue.toString();
}

struct Peinture : ::testing::Test
{
    Banc banc;
    void SetUp() override { marelo::choisirPaletteClaire(); }
};
} // namespace

TEST_F (Peinture, SegmentsSelectedGradientStartAndSurface)
{
    // Value 0 selects the first segment, whose left end is where the gradient starts.
    banc.regler ("vitesse", 0.0f);
    MareloEditor::Segments segments (banc.parametre ("vitesse"), { "1/1", "1/2", "1/4", "1/8", "1/16" });
    segments.setSize (200, 30);

    for (const float echelle : { 1.0f, 2.0f })
    {
        // Points are given in widget coordinates and multiplied by the scale: (5, 15) is read at
        // (10, 30) in the image at scale 2. The same expectations therefore serve both sizes.
        const auto image = instantane (segments, echelle);
        const auto px = [&] (int x, int y)
        { return image.getPixelAt (juce::roundToInt (x * echelle), juce::roundToInt (y * echelle)); };
        EXPECT_TRUE (proche (px (5, 15), 0xFF7C3AED, 12)) << echelle; // slot 23, where the gradient starts
        EXPECT_EQ (px (85, 6).getARGB(), 0xFFFFFFFFu) << echelle;     // light slot 1 behind segment 2
    }
}

TEST_F (Peinture, ShapeTilesBackgroundsAndTheGateThumbnail)
{
    MareloEditor::Formes formes (banc.parametre ("forme"));
    Fenetre fenetre (formes, 688, 56);
    Souris souris (formes);

    auto image = instantane (formes);
    // Tile 1 starts at x = 99, so 103 is four pixels in, near the left edge and at mid-height.
    EXPECT_EQ (image.getPixelAt (103, 28).getARGB(), 0xFFFFFFFFu); // tile 1, not selected: slot 1
    EXPECT_EQ (image.getPixelAt (4, 28).getARGB(), 0xFFFFFFFFu);   // tile 0, selected: slot 1 as well

    // "Porte" (tile 5 from x 497): flat at the bottom to the middle, then flat at the top.
    const juce::uint32 courbe = 0xFF8E8BA0; // light slot 11
    // Tile 5 spans 497 to 588, with its middle near 543: 524 is in the left half and 560 in the
    // right. Each column is read at both heights, so a curve drawn upside down or mirrored fails.
    EXPECT_TRUE (proche (image.getPixelAt (524, 33), courbe, 4));
    EXPECT_EQ (image.getPixelAt (524, 6).getARGB(), 0xFFFFFFFFu);
    EXPECT_TRUE (proche (image.getPixelAt (560, 6), courbe, 4));
    EXPECT_EQ (image.getPixelAt (560, 33).getARGB(), 0xFFFFFFFFu);

    souris.survoler (150, 20);
    image = instantane (formes);
    EXPECT_EQ (image.getPixelAt (103, 28).getARGB(), 0xFFEEEDF4u); // hovered: slot 7
}

TEST_F (Peinture, KnobUsesTheDarkPaletteWhateverTheTheme)
{
    // At zero the value arc leaves the track bare, so its own colour can be read at the top of the
    // dial: 47 - 38 = 9.
    banc.regler ("quantite", 0.0f);
    MareloEditor::Bouton bouton (banc.processeur.getArbre(), "quantite", "Quantité", "la profondeur du creux",
                                 " %");
    bouton.setSize (137, 140);

    // Dial centre (68.5, 47), radius 38: the top of the 7-pixel track.
    auto image = instantane (bouton);
    EXPECT_EQ (image.getPixelAt (68, 9).getARGB(), 0xFF262626u); // dark slot 15, not light 0xFFE6E4EE

    banc.regler ("quantite", 100.0f);
    image = instantane (bouton);
    // Only a clear difference from the track is required, not a given arc colour.
    EXPECT_FALSE (proche (image.getPixelAt (68, 9), 0xFF262626, 8)); // covered by the value arc
}

TEST_F (Peinture, BandBoxAndSwitchOn)
{
    MareloEditor::Zone zone (banc.parametre ("bas"), banc.parametre ("haut"));
    zone.setSize (470, 44);
    zone.definirActif (true);
    // A fresh band ends at 150 Hz, about x = 140 at this width, so x = 400 is well outside it.
    EXPECT_EQ (instantane (zone).getPixelAt (400, 5).getARGB(), 0xFFECEAF2u); // slot 4 outside the band

    // Set before the switch is built, so this also checks that it starts from the parameter's
    // current value.
    banc.regler ("ternaire", 1.0f);
    MareloEditor::Interrupteur inter (banc.parametre ("ternaire"), "Ternaire");
    inter.setSize (116, 28);
    EXPECT_TRUE (proche (instantane (inter).getPixelAt (10, 14), 0xFF7C3AED, 14));
}

TEST_F (Peinture, ZeroSizePaintsNothingAndTinySizesAreHarmless)
{
    auto& arbre = banc.processeur.getArbre();
    std::vector<std::unique_ptr<juce::Component>> widgets;
    widgets.push_back (std::make_unique<MareloEditor::Bouton> (arbre, "seuil", "Seuil", "plus bas", " dB"));
    widgets.push_back (std::make_unique<MareloEditor::Pilule> ("Mes formes"));
    widgets.push_back (
        std::make_unique<MareloEditor::Interrupteur> (banc.parametre ("ternaire"), "Ternaire"));
    widgets.push_back (std::make_unique<MareloEditor::Segments> (banc.parametre ("mode"),
                                                                 juce::StringArray{ "Tempo", "Sidechain" }));
    // With no labels at all, the pitch and the selection must still be handled.
    widgets.push_back (
        std::make_unique<MareloEditor::Segments> (banc.parametre ("mode"), juce::StringArray{}));
    widgets.push_back (std::make_unique<MareloEditor::Formes> (banc.parametre ("forme")));
    auto zone = std::make_unique<MareloEditor::Zone> (banc.parametre ("bas"), banc.parametre ("haut"));
    // The zone is activated through its own type before it joins the list, where only the
    // juce::Component interface remains.
    zone->definirActif (true);
    widgets.push_back (std::move (zone));
    widgets.push_back (std::make_unique<MareloEditor::PanneauNom>());

    for (auto& w : widgets)
    {
        for (const auto taille :
             { juce::Point<int> (0, 0), juce::Point<int> (0, 40), juce::Point<int> (40, 0) })
        {
            w->setSize (taille.x, taille.y);
            // A picture of the widget's own size would have no pixels here, so paint is called
            // directly on a separate 8 by 8 image, where any stray drawing would show.
            juce::Image image (juce::Image::ARGB, 8, 8, true);
            {
                juce::Graphics g (image);
                w->paint (g);
            }
            EXPECT_TRUE (vide (image)) << typeid (*w).name() << " " << taille.x << "x" << taille.y;
        }
        for (const auto taille :
             { juce::Point<int> (1, 1), juce::Point<int> (3, 2), juce::Point<int> (1, 60) })
        {
            w->setSize (taille.x, taille.y);
            // Nothing is asserted about these pictures: the drawing code only has to get through
            // sizes smaller than its margins.
            instantane (*w, 2.0f);
        }
    }
}
