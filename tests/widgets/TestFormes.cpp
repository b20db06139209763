/*
 * Checks the Formes picker, a row of seven tiles bound to the "forme" parameter: tile geometry,
 * hit testing, clicks, host changes, hover and the custom shape's provider. Clicks and host writes
 * both end in the same selection and the same callback, which the fixture counts.
 */
#include "ChoixFormes.h"
#include "Outils.h"

#include <gtest/gtest.h>

using namespace essais;

namespace
{
struct Picker : ::testing::Test
{
    Banc banc;
    MareloEditor::Formes formes{ banc.parametre ("forme") };
    Fenetre fenetre{ formes, 688, 56 };
    Souris souris{ formes };
    int rappels = 0;

    // The callback is attached only once the picker is built, so the count starts at zero for each
    // test.
    void SetUp() override
    {
        formes.surChangement = [this] { ++rappels; };
    }
};
} // namespace

TEST_F (Picker, TileEdgesAtTheDefaultSize)
{
    // t = 640 / 7; the edges are rounded to whole pixels, gaps of 8 between the tiles.
    EXPECT_EQ (formes.bordsTuile (0), juce::Range<int> (0, 91));
    EXPECT_EQ (formes.bordsTuile (1), juce::Range<int> (99, 191));
    EXPECT_EQ (formes.bordsTuile (6), juce::Range<int> (597, 688));
    // Tile 1 spans 99 to 191, and its drawn rectangle is inset by half a pixel on each side: 92 -
    // 1 = 91 wide and 56 - 1 = 55 high.
    EXPECT_EQ (formes.tuile (1), juce::Rectangle<float> (99.5f, 0.5f, 91.0f, 55.0f));

    EXPECT_EQ (formes.tuileSous ({ 99, 10 }), 1);
    EXPECT_EQ (formes.tuileSous ({ 190, 55 }), 1);
    // Ranges exclude their end: 190 is the last column of tile 1, and 191 to 198 are the eight gap
    // columns.
    EXPECT_EQ (formes.tuileSous ({ 191, 10 }), -1); // gap
    EXPECT_EQ (formes.tuileSous ({ 198, 10 }), -1);
    EXPECT_EQ (formes.tuileSous ({ 687, 10 }), 6);
    EXPECT_EQ (formes.tuileSous ({ 100, 56 }), -1);
}

TEST_F (Picker, AClickOnATileIsOneGestureAndClicksOnTheSelectionOrAGapAreNone)
{
    {
        Espion espion (banc.parametre ("forme"));
        souris.cliquer (640, 20);
        EXPECT_TRUE (espion.unGesteComplet());
        ASSERT_EQ (espion.valeurs.size(), 1u);
        EXPECT_EQ (espion.valeurs[0], 6.0f);
        EXPECT_EQ (formes.getSelection(), 6);
        EXPECT_EQ (rappels, 1);
    }

    Espion espion (banc.parametre ("forme"));
    souris.cliquer (640, 20); // already selected
    souris.cliquer (195, 20); // gap
    souris.appuyer (120, 20);
    souris.relacher (120, 80); // released below the picker
    EXPECT_TRUE (espion.rien());
    EXPECT_EQ (formes.getSelection(), 6);
}

TEST_F (Picker, HostChangesMoveTheSelectionAndCallBackLikeAClick)
{
    banc.regler ("forme", 5.0f);
    EXPECT_EQ (formes.getSelection(), 5);
    EXPECT_EQ (rappels, 1);
}

TEST_F (Picker, HoverFollowsTilesNotGaps)
{
    souris.survoler (150, 20);
    EXPECT_EQ (formes.getSurvol(), 1);
    souris.survoler (195, 20);
    EXPECT_EQ (formes.getSurvol(), -1);
    // Tile 3 starts at 3 × (640 / 7 + 8) = 298.3, rounded to 298, so x = 300 is just inside it.
    souris.survoler (300, 20);
    EXPECT_EQ (formes.getSurvol(), 3);
    souris.survoler (300, 200);
    EXPECT_EQ (formes.getSurvol(), -1);
}

TEST_F (Picker, ThePersoTileAsksTheProviderOncePerPaint)
{
    int appels = 0;
    formes.fournisseurForme = [&appels]
    {
        ++appels;
        return marelo::FormePerso{ marelo::pointsToutFaits (5) };
    };
    instantane (formes);
    EXPECT_EQ (appels, 1);
}
