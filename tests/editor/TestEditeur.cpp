// The editor's reactions to the mode, band and shape choices, its value texts and its backdrop cache.
#include "Outils.h"

#include "Bouton.h"
#include "ChoixFormes.h"
#include "InspectionEditeur.h"
#include "MareloEditor.h"
#include "Pilule.h"
#include "Segments.h"
#include "Zone.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The quantity texts contain a middle dot, which is outside ASCII, so the literals must be read
// explicitly as UTF-8.
juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

struct EditeurOuvert : ::testing::Test
{
    // The editor is built on this object's processor, so it has to be declared first and destroyed
    // last.
    essais::Banc banc;
    MareloEditor editeur{ banc.processeur };
};
} // namespace

TEST_F (EditeurOuvert, LeModeActiveEtEstompeLesReglagesDuDeclenchement)
{
    // The checks follow with no pause: these tests rely on the editor having reacted to the
    // parameter by the time regler returns.
    banc.regler ("mode", 0.0f);
    EXPECT_FALSE (InspectionEditeur (editeur).seuil()->estActif());
    EXPECT_FALSE (InspectionEditeur (editeur).seuil()->getSlider().isEnabled());
    // 0.32 of 255 is 81.6, so the alpha reads back as 81/255 = 0.3176 or 82/255 = 0.3216. The
    // tolerance admits both.
    EXPECT_NEAR (InspectionEditeur (editeur).seuil()->getAlpha(), 0.32f, 0.005f); // stored as one byte
    EXPECT_FALSE (InspectionEditeur (editeur).ecoute()->estActif());
    EXPECT_NEAR (InspectionEditeur (editeur).ecoute()->getAlpha(), 0.32f, 0.005f); // stored as one byte

    banc.regler ("mode", 1.0f);
    EXPECT_TRUE (InspectionEditeur (editeur).seuil()->estActif());
    EXPECT_TRUE (InspectionEditeur (editeur).seuil()->getSlider().isEnabled());
    EXPECT_NEAR (InspectionEditeur (editeur).seuil()->getAlpha(), 1.0f, 0.005f); // stored as one byte
    EXPECT_TRUE (InspectionEditeur (editeur).ecoute()->estActif());
    EXPECT_NEAR (InspectionEditeur (editeur).ecoute()->getAlpha(), 1.0f, 0.005f); // stored as one byte
}

TEST_F (EditeurOuvert, LeBoutonDesFormesSuitPersoEtLeMode)
{
    auto& bouton = *editeur.getMesFormes();
    EXPECT_FALSE (bouton.isVisible());

    banc.regler ("forme", 6.0f);
    EXPECT_TRUE (bouton.isVisible());
    banc.regler ("mode", 0.0f);
    // The button's right edge is 574 + 116 = 690, flush with the plot. In the other mode it ends
    // at 634, which is 24 pixels inside the narrower plot's edge at 658.
    EXPECT_EQ (bouton.getBounds(), juce::Rectangle<int> (574, 73, 116, 24));
    banc.regler ("mode", 1.0f);
    EXPECT_EQ (bouton.getBounds(), juce::Rectangle<int> (518, 73, 116, 24));

    for (float autre : { 0.0f, 3.0f, 5.0f })
    {
        banc.regler ("forme", autre);
        EXPECT_FALSE (bouton.isVisible()) << autre;
        // Going back to shape 6 between the others means each of them is seen to hide a button
        // that was showing.
        banc.regler ("forme", 6.0f);
        EXPECT_TRUE (bouton.isVisible());
    }
}

TEST_F (EditeurOuvert, UnClicSurLaZoneInactiveChoisitUneBandeEnUnGeste)
{
    banc.regler ("bande", 0.0f);
    ASSERT_FALSE (InspectionEditeur (editeur).zone()->estActif());

    essais::Fenetre fenetre (editeur, editeur.getWidth(), editeur.getHeight());
    // Created after the band was set to 0, so it records the click and not the preparation.
    essais::Espion espion (banc.parametre ("bande"));
    essais::Souris souris (*InspectionEditeur (editeur).zone());
    souris.cliquer (200, 15);

    EXPECT_TRUE (espion.unGesteComplet());
    // Comparing the whole list also catches a value sent twice, which a look at the final
    // parameter would miss.
    EXPECT_EQ (espion.valeurs, std::vector<float>{ 1.0f });
    // The click landed on the zone, yet the separate band selector must follow, and the zone
    // itself becomes active.
    EXPECT_EQ (InspectionEditeur (editeur).bande()->getSelection(), 1);
    EXPECT_TRUE (InspectionEditeur (editeur).zone()->estActif());
}

TEST (TexteQuantite, ValeursEtBornes)
{
    // The words follow the rounded percentage: 0.4 rounds to 0 and reads "rien", 99.6 rounds to
    // 100 and reads "silence". In between, 50 % leaves a gain of 0.5, or -6.0 dB. Not-a-number
    // counts as 0, and values out of range are brought to the nearer end.
    const std::pair<double, const char*> cas[] = {
        { 0.0, "0 %  ·  rien" },
        { 0.4, "0 %  ·  rien" },
        { 50.0, "50 %  ·  -6.0 dB" },
        { 99.6, "100 %  ·  silence" },
        { 100.0, "100 %  ·  silence" },
        { std::numeric_limits<double>::quiet_NaN(), "0 %  ·  rien" },
        { std::numeric_limits<double>::infinity(), "100 %  ·  silence" },
        { -5.0, "0 %  ·  rien" },
    };
    for (const auto& [v, attendu] : cas)
        EXPECT_EQ (MareloEditor::texteQuantite (v), utf8 (attendu)) << v;
}

TEST_F (EditeurOuvert, LeFondNeSeReconstruitQueSiLaTailleChange)
{
    auto* fond = InspectionEditeur (editeur).fond();
    // Counts are compared with this starting value, so the test does not depend on what
    // construction may have drawn.
    const int avant = fond->getReconstructions();

    essais::instantane (editeur);
    EXPECT_EQ (fond->getReconstructions(), avant + 1);
    essais::instantane (editeur);
    EXPECT_EQ (fond->getReconstructions(), avant + 1) << "same size: the cache is reused";

    editeur.setSize (800, 650);
    essais::instantane (editeur);
    EXPECT_EQ (fond->getReconstructions(), avant + 2);
    EXPECT_EQ (fond->getRendu().getWidth(), 800);

    essais::instantane (editeur, 2.0f);
    EXPECT_EQ (fond->getReconstructions(), avant + 3);
    // The cached image is in physical pixels: 800 by 650 at scale 2 is 1600 by 1300. A change of
    // scale therefore rebuilds it even when the editor's size stays the same.
    EXPECT_EQ (fond->getRendu().getWidth(), 1600);
    EXPECT_EQ (fond->getRendu().getHeight(), 1300);

    // A scale below 1 paints at scale 1.
    essais::instantane (editeur, 0.5f);
    EXPECT_EQ (fond->getRendu().getWidth(), 800);
}

TEST (Fond, ImageIlisibleOuTailleNulle)
{
    const char dechets[] = "pas une image";
    Fond fond (dechets, sizeof (dechets));
    // The shadow's rectangle covers 10 to 60 on both axes.
    fond.definirOmbres ({ { 10, 10, 50, 50, 8 } });

    juce::Image vide (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g0 (vide);
    // An empty size must return before any image is built, hence the count of zero.
    fond.dessiner (g0, 0, 0);
    EXPECT_EQ (fond.getReconstructions(), 0);

    juce::Image image (juce::Image::ARGB, 200, 150, true);
    juce::Graphics g (image);
    fond.dessiner (g, 200, 150);
    // This pixel lies 130 pixels to the right of the rectangle, out of the shadow's reach. The one
    // sampled next, (35, 63), is 3 pixels below the rectangle's edge at y 60, where the shadow
    // spreads.
    EXPECT_EQ (image.getPixelAt (190, 5), juce::Colour (Fond::couleurSecours));
    // The shadow is still drawn over the plain colour.
    EXPECT_NE (image.getPixelAt (35, 63), juce::Colour (Fond::couleurSecours));
}

TEST_F (EditeurOuvert, AnticipationAvantEtApresLaPreparation)
{
    EXPECT_EQ (editeur.texteAnticipation(), "anticipation 6 ms") << "rate unknown";
    banc.processeur.setRateAndBufferSizeDetails (48000.0, 512);
    EXPECT_EQ (editeur.texteAnticipation(), "anticipation 6 ms") << "rate given, engine not prepared yet";
    // 6 ms is 48 samples at 8000 Hz but 264.6 at 44100 Hz, so a look-ahead counted in whole
    // samples must still read as 6.
    for (double taux : { 8000.0, 44100.0, 192000.0 })
    {
        banc.processeur.prepareToPlay (taux, 512);
        EXPECT_EQ (editeur.texteAnticipation(), "anticipation 6 ms") << taux;
    }
}
