/*
 * Checks the Segments selector bound to a parameter: pill geometry, clicks, hover, the inactive
 * state and changes coming from the host. The fixture has five labels on 200 by 30 pixels and
 * counts callbacks, which both clicks and host writes trigger. A click goes from a position to an
 * index and then to one gesture on the parameter; a host write arrives from the other side and
 * updates the selection, directly or through the message loop.
 */
#include "Outils.h"
#include "Segments.h"

#include <gtest/gtest.h>

using namespace essais;

namespace
{
const juce::StringArray vitesses{ "1/1", "1/2", "1/4", "1/8", "1/16" };

struct SegmentsVitesse : ::testing::Test
{
    Banc banc;
    int rappels = 0;
    MareloEditor::Segments segments{ banc.parametre ("vitesse"), vitesses, [this] { ++rappels; } };
    Fenetre fenetre{ segments, 200, 30 };
    Souris souris{ segments };
};
} // namespace

TEST_F (SegmentsVitesse, PitchAndInnerPillsOfFiveLabelsOn200By30)
{
    // With 3 pixels of inset and gaps of 5, each pill is (200 - 6 - 4 × 5) / 5 = 34.8 wide, so the
    // pitch is 39.8 and pill 2 starts at 3 + 2 × 39.8 = 82.6.
    const auto pilule = segments.pilule (2);
    EXPECT_NEAR (pilule.getX(), 82.6f, 1e-4f);
    EXPECT_FLOAT_EQ (pilule.getY(), 3.0f);
    EXPECT_NEAR (pilule.getWidth(), 34.8f, 1e-4f);
    EXPECT_FLOAT_EQ (pilule.getHeight(), 24.0f);
    EXPECT_NEAR (segments.pilule (1).getX() - segments.pilule (0).getX(), 39.8f, 1e-4f);
}

TEST_F (SegmentsVitesse, AClickSetsTheSegmentUnderItAsOneGesture)
{
    struct Cas
    {
        int x;
        float attendu;
    };
    // 5 × 120 / 200 = 3; the last pixel column still belongs to the last segment; x = 0 to the first.
    for (const auto& c : { Cas{ 120, 3.0f }, Cas{ 199, 4.0f }, Cas{ 0, 0.0f } })
    {
        Espion espion (banc.parametre ("vitesse"));
        const int avant = rappels;
        souris.cliquer (c.x, 15);
        EXPECT_TRUE (espion.unGesteComplet()) << "x " << c.x;
        // The assertion stops the test here if nothing was recorded, because back() on an empty
        // vector is undefined.
        ASSERT_EQ (espion.valeurs.size(), 1u);
        EXPECT_EQ (espion.valeurs.back(), c.attendu);
        EXPECT_EQ (segments.getSelection(), static_cast<int> (c.attendu));
        EXPECT_EQ (rappels, avant + 1);
    }
}

TEST_F (SegmentsVitesse, NoGestureForTheSelectedSegmentOrAReleaseOutside)
{
    Espion espion (banc.parametre ("vitesse"));

    souris.cliquer (100, 15); // "1/4", already selected
    souris.appuyer (170, 15);
    // y = 60 is below the 30-pixel widget. The press was on segment 4, so releasing inside would
    // have changed the value.
    souris.glisser (170, 60);
    souris.relacher (170, 60);
    souris.appuyer (170, 15);
    souris.relacher (200, 15); // x = width is outside

    EXPECT_TRUE (espion.rien());
    EXPECT_EQ (segments.getSelection(), 2);
}

TEST_F (SegmentsVitesse, HoverFollowsThePointerAndClearsOnExit)
{
    souris.survoler (10, 10);
    EXPECT_EQ (segments.getSurvol(), 0);
    // 5 × 150 / 200 = 3.75, which is cut down to segment 3.
    souris.survoler (150, 10);
    EXPECT_EQ (segments.getSurvol(), 3);
    souris.survoler (150, 100);
    EXPECT_EQ (segments.getSurvol(), -1);
}

TEST_F (SegmentsVitesse, InactiveIgnoresTheMouseButFollowsTheHost)
{
    // The hover is set first, so the next check shows that deactivating clears it without any
    // mouse event.
    souris.survoler (150, 10);
    segments.definirActif (false);
    EXPECT_EQ (segments.getSurvol(), -1);
    EXPECT_NEAR (segments.getAlpha(), 0.32f, 0.005f);

    Espion espion (banc.parametre ("vitesse"));
    souris.survoler (20, 10);
    EXPECT_EQ (segments.getSurvol(), -1);
    souris.cliquer (20, 10);
    EXPECT_TRUE (espion.rien());

    const int avant = rappels;
    // Being inactive only shuts out the mouse; the selection and the callback must still follow
    // the parameter.
    banc.regler ("vitesse", 4.0f);
    EXPECT_EQ (segments.getSelection(), 4);
    EXPECT_EQ (rappels, avant + 1);

    segments.definirActif (true);
    EXPECT_FLOAT_EQ (segments.getAlpha(), 1.0f);
    souris.cliquer (20, 10);
    EXPECT_EQ (banc.valeur ("vitesse"), 0.0f);
}

TEST_F (SegmentsVitesse, HostChangesFromAnyThreadMoveTheSelectionAndCallBack)
{
    const int avant = rappels;
    banc.regler ("vitesse", 0.0f);
    EXPECT_EQ (segments.getSelection(), 0);
    EXPECT_EQ (rappels, avant + 1);

    // From the audio or network thread the change lands on the message thread later.
    std::thread ([this] { banc.regler ("vitesse", 3.0f); }).join();
    // The update is delivered by the message loop, so the loop has to run before the checks. By
    // now the thread has been joined and its write is complete.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (segments.getSelection(), 3);
    EXPECT_EQ (rappels, avant + 2);
}

TEST (Segments, AValueBeyondTheLabelsShowsTheLastSegment)
{
    Banc banc;
    // "forme" has seven choices: with five labels, "Porte" and "Perso" show the last segment.
    MareloEditor::Segments segments (banc.parametre ("forme"), vitesses);
    banc.regler ("forme", 6.0f);
    EXPECT_EQ (segments.getSelection(), 4);
    // Coming back to 0 shows that limiting index 6 to the last of five segments does not leave the
    // selection stuck there.
    banc.regler ("forme", 0.0f);
    EXPECT_EQ (segments.getSelection(), 0);
}

TEST (Segments, ABoolParameterTakesTheSecondSegment)
{
    Banc banc;
    MareloEditor::Segments bande (banc.parametre ("bande"), { "Tout le son", "Une bande" });
    Fenetre fenetre (bande, 206, 30);
    Souris souris (bande);

    // 2 × 150 / 206 is about 1.46, so the click falls in the second segment, index 1, which a bool
    // parameter takes as 1.
    souris.cliquer (150, 15);
    EXPECT_EQ (banc.valeur ("bande"), 1.0f);
    EXPECT_EQ (bande.getSelection(), 1);
}
