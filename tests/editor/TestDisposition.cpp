// The window's layout at its default, minimum and maximum sizes, and sizes a host should never give.
#include "Outils.h"

#include "Bouton.h"
#include "ChoixFormes.h"
#include "InspectionEditeur.h"
#include "Interrupteur.h"
#include "MareloEditor.h"
#include "PanneauNom.h"
#include "Segments.h"
#include "Zone.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// One window size and the rectangles expected at it, in the editor's coordinates. The rows are
// filled by position, so the order of the fields must match the order in the table. Across the
// rows the curve absorbs the change in height: from 610 to 510 it goes from 242 to 142, while the
// other zones keep their heights and just move.
struct Disposition
{
    int largeur, hauteur;
    // The six full-width zones, from top to bottom. Each leaves 16 pixels on both sides, so a
    // 720-pixel window gives 720 - 32 = 688.
    R entete, courbe, formes, bande, reglages, statut;
    // The parts inside those zones. The mode selector is held to the right margin: 704 - 200 =
    // 504. The two knobs narrow with the window, to 117 at the minimum width, and stop growing at
    // 140, after which the speed block takes the extra width.
    R mode, selecteurBande, zone, quantite, seuil, ecoute, titreDeclenche, legende, vitesse, titreVitesse,
        ternaire;
};

// Speed and trigger blocks share one top T, 25 below the control row's top (the 90-pixel block
// centred in 140).
const Disposition dispositions[] = {
    { 720,
      610,
      { 16, 16, 688, 40 },
      { 16, 66, 688, 242 },
      { 16, 316, 688, 56 },
      { 16, 380, 688, 44 },
      { 16, 430, 688, 140 },
      { 16, 570, 688, 24 },
      { 504, 21, 200, 30 },
      { 16, 380, 206, 30 },
      { 234, 380, 470, 44 },
      { 16, 430, 137, 140 },
      { 416, 430, 137, 140 },
      { 557, 477, 143, 30 },
      { 557, 455, 143, 16 },
      { 557, 515, 143, 30 },
      { 163, 477, 243, 30 },
      { 163, 455, 243, 16 },
      { 226, 517, 116, 28 } },
    { 620,
      510,
      { 16, 16, 588, 40 },
      { 16, 66, 588, 142 },
      { 16, 216, 588, 56 },
      { 16, 280, 588, 44 },
      { 16, 330, 588, 140 },
      { 16, 470, 588, 24 },
      { 404, 21, 200, 30 },
      { 16, 280, 206, 30 },
      { 234, 280, 370, 44 },
      { 16, 330, 117, 140 },
      { 356, 330, 117, 140 },
      { 477, 377, 123, 30 },
      { 477, 355, 123, 16 },
      { 477, 415, 123, 30 },
      { 143, 377, 203, 30 },
      { 143, 355, 203, 16 },
      { 186, 417, 116, 28 } },
    { 1300,
      900,
      { 16, 16, 1268, 40 },
      { 16, 66, 1268, 532 },
      { 16, 606, 1268, 56 },
      { 16, 670, 1268, 44 },
      { 16, 720, 1268, 140 },
      { 16, 860, 1268, 24 },
      { 1084, 21, 200, 30 },
      { 16, 670, 206, 30 },
      { 234, 670, 1050, 44 },
      { 16, 720, 140, 140 },
      { 990, 720, 140, 140 },
      { 1134, 767, 146, 30 },
      { 1134, 745, 146, 16 },
      { 1134, 805, 146, 30 },
      { 166, 767, 814, 30 },
      { 166, 745, 814, 16 },
      { 515, 807, 116, 28 } },
};

// Empty on purpose: it gives the table its own suite name and makes GetParam() available, so each
// size runs and fails as a separate test.
class Dispositions : public ::testing::TestWithParam<Disposition>
{
};
} // namespace

TEST_P (Dispositions, ZonesEtControles)
{
    const auto& d = GetParam();
    essais::Banc banc;
    MareloEditor e (banc.processeur);
    // setSize lays the children out before it returns, so their bounds can be read at once without
    // a message loop. In the 720 by 610 row the size does not change, and what is compared is the
    // layout made by the constructor.
    e.setSize (d.largeur, d.hauteur);
    const InspectionEditeur dedans (e);

    EXPECT_EQ (dedans.zoneEntete(), d.entete);
    EXPECT_EQ (dedans.zoneCourbe(), d.courbe);
    EXPECT_EQ (dedans.zoneFormes(), d.formes);
    EXPECT_EQ (dedans.zoneBande(), d.bande);
    EXPECT_EQ (dedans.zoneReglages(), d.reglages);
    EXPECT_EQ (dedans.zoneStatut(), d.statut);
    EXPECT_EQ (dedans.zoneTitreDeclenche(), d.titreDeclenche);
    EXPECT_EQ (dedans.zoneLegende(), d.legende);
    EXPECT_EQ (dedans.zoneTitreVitesse(), d.titreVitesse);

    EXPECT_EQ (dedans.mode()->getBounds(), d.mode);
    EXPECT_EQ (dedans.bande()->getBounds(), d.selecteurBande);
    EXPECT_EQ (dedans.zone()->getBounds(), d.zone);
    EXPECT_EQ (dedans.quantite()->getBounds(), d.quantite);
    EXPECT_EQ (dedans.seuil()->getBounds(), d.seuil);
    EXPECT_EQ (dedans.ecoute()->getBounds(), d.ecoute);
    EXPECT_EQ (dedans.vitesse()->getBounds(), d.vitesse);
    EXPECT_EQ (dedans.ternaire()->getBounds(), d.ternaire);
    EXPECT_EQ (dedans.formes()->getBounds(), d.formes);
    // The name panel covers the whole window, margins included, unlike the other children checked
    // here.
    EXPECT_EQ (e.getPanneauNom()->getBounds(), R (0, 0, d.largeur, d.hauteur));
}

// A new size needs just a new row in the table; its index becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P (Tailles, Dispositions, ::testing::ValuesIn (dispositions));

TEST (Editeur, TailleEtLimites)
{
    essais::Banc banc;
    MareloEditor e (banc.processeur);
    EXPECT_EQ (e.getWidth(), 720);
    EXPECT_EQ (e.getHeight(), 610);
    EXPECT_TRUE (e.isResizable());
    auto* c = e.getConstrainer();
    // Fatal, because the lines below dereference the pointer.
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 620);
    EXPECT_EQ (c->getMinimumHeight(), 510);
    EXPECT_EQ (c->getMaximumWidth(), 1300);
    EXPECT_EQ (c->getMaximumHeight(), 900);
    // A ratio of zero is how JUCE's constrainer says that width and height may change
    // independently.
    EXPECT_EQ (c->getFixedAspectRatio(), 0.0);
}

TEST (Editeur, OmbresALaTailleParDefaut)
{
    essais::Banc banc;
    MareloEditor e (banc.processeur);
    const auto& o = InspectionEditeur (e).fond()->getOmbres();
    // Fatal, since the checks below index up to 13: one shadow for the curve, seven for the shape
    // tiles and six for controls.
    ASSERT_EQ (o.size(), 14u);

    EXPECT_EQ (o[0], (Ombre{ 16, 66, 688, 242, 10 }));
    // Seven tiles of (688 - 48) / 7 pixels with 8-pixel gaps, edges rounded to whole pixels.
    const float gauches[] = { 16.5f, 115.5f, 215.5f, 314.5f, 414.5f, 513.5f, 613.5f };
    // The second tile runs from 115.43 to 206.86, which rounds to 115 and 207, so 92 pixels. Its
    // shadow is inset by half a pixel on each side, giving 115.5 and 91. The rounding of the edges
    // is what makes the widths alternate.
    const float largeurs[] = { 90, 91, 90, 91, 90, 91, 90 };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ (o[1 + i], (Ombre{ gauches[i], 316.5f, largeurs[i], 55, 8 })) << "tuile " << i;
    // The control is 44 pixels high, but its shadow follows just the top 30, inset by half a
    // pixel: 470 by 30 becomes 469 by 29.
    EXPECT_EQ (o[8], (Ombre{ 234.5f, 380.5f, 469, 29, 7 }));
    // From here on the shadows take the bounds of their controls as they are, with no half-pixel
    // inset.
    EXPECT_EQ (o[9], (Ombre{ 504, 21, 200, 30, 15 }));
    EXPECT_EQ (o[10], (Ombre{ 16, 380, 206, 30, 15 }));
    EXPECT_EQ (o[11], (Ombre{ 163, 477, 243, 30, 15 }));
    EXPECT_EQ (o[12], (Ombre{ 226, 517, 116, 28, 14 }));
    EXPECT_EQ (o[13], (Ombre{ 557, 477, 143, 30, 15 }));
}

TEST (Editeur, TaillesHorsLimites)
{
    // A host may hand any size: nothing may go negative or fail, and painting still works.
    essais::Banc banc;
    // The same editor goes through the whole list, so each layout starts from the one before,
    // including growing again after a size of zero.
    MareloEditor e (banc.processeur);
    for (auto [w, h] :
         { std::pair{ 0, 0 }, { 1, 1 }, { 100, 50 }, { 50, 900 }, { 3000, 2000 }, { 619, 509 } })
    {
        // A direct setSize does not go through the constrainer, so sizes outside the limits really
        // reach the layout.
        e.setSize (w, h);
        for (auto* c : e.getChildren())
        {
            EXPECT_GE (c->getWidth(), 0) << w << "x" << h;
            EXPECT_GE (c->getHeight(), 0) << w << "x" << h;
        }
        EXPECT_GE (InspectionEditeur (e).zoneCourbe().getWidth(), 0);
        EXPECT_GE (InspectionEditeur (e).zoneCourbe().getHeight(), 0);
        // A snapshot needs an image of at least one pixel each way, so the zero size checks the
        // layout alone.
        if (w > 0 && h > 0)
        {
            // The width comes back as asked, which shows that the editor did not clamp it.
            EXPECT_EQ (essais::instantane (e).getWidth(), w);
        }
    }
}
