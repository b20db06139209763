/*
 * Checks Zone, a frequency band edited on a logarithmic scale and bound to the "bas" and "haut"
 * parameters. The tests convert between frequency and position, ask which part lies under a point,
 * then drag edges or the middle and follow both parameters with one Espion each. Each edge drag is
 * one gesture on one parameter, and a middle drag is one on both. The fixture activates the zone
 * first; the tests of the inactive state turn it off themselves.
 */
#include "Outils.h"
#include "Parametres.h"
#include "Zone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace essais;

namespace
{
struct Bande : ::testing::Test
{
    Banc banc;
    MareloEditor::Zone zone{ banc.parametre ("bas"), banc.parametre ("haut") };
    Fenetre fenetre{ zone, 470, 44 };
    Souris souris{ zone };

    void SetUp() override { zone.definirActif (true); }

    // Both values are written as the host would, so an Espion must be created after this call if
    // it is to see only the mouse's gestures.
    void bande (float bas, float haut)
    {
        banc.regler ("bas", bas);
        banc.regler ("haut", haut);
    }

    // Mouse positions are whole pixels, so the exact position is rounded to the nearest one: 1000
    // Hz lies at 265.2 and gives 265.
    int x (double f) { return static_cast<int> (std::lround (zone.xDeFrequence (f))); }
};
} // namespace

TEST_F (Bande, FrequencyAndPositionAt470By44)
{
    struct Cas
    {
        double f, x;
    };
    // The scale leaves 7.5 pixels at each end and spreads three decades over the remaining 455.
    // For 100 Hz that is 7.5 + 455 × log10 (5) / 3 = 113.5. Frequencies outside 20 Hz to 20 kHz
    // are held at the ends, as 5 and 50000 show.
    for (const auto& c : { Cas{ 20, 7.5 }, Cas{ 100, 113.5 }, Cas{ 150, 140.2 }, Cas{ 1000, 265.2 },
                           Cas{ 10000, 416.8 }, Cas{ 20000, 462.5 }, Cas{ 5, 7.5 }, Cas{ 50000, 462.5 } })
        EXPECT_NEAR (zone.xDeFrequence (c.f), c.x, 0.06) << c.f << " Hz";

    EXPECT_NEAR (zone.frequenceDeX (265.2), 1000.0, 1.0);
    EXPECT_DOUBLE_EQ (zone.frequenceDeX (-30.0), 20.0);
    EXPECT_DOUBLE_EQ (zone.frequenceDeX (469.0), 20000.0);
}

TEST_F (Bande, EdgesAreGrabbedWithinNinePixelsAndTiesGoToTheLowerEdge)
{
    bande (100.0f, 1000.0f);
    const float xl = zone.xDeFrequence (100.0);
    const float xh = zone.xDeFrequence (1000.0);

    // The edges lie at 113.5 and 265.2. The rounding keeps each point clearly on one side of the
    // 9-pixel limit: 122 is 8.5 away and 124 is 10.5 away, then 257 is 8.2 away and 276 is 10.8
    // away.
    EXPECT_EQ (zone.partieSous ({ static_cast<int> (std::floor (xl + 9.0f)), 15 }),
               MareloEditor::Zone::bordBas);
    EXPECT_EQ (zone.partieSous ({ static_cast<int> (std::ceil (xl + 10.0f)), 15 }),
               MareloEditor::Zone::milieu);
    EXPECT_EQ (zone.partieSous ({ static_cast<int> (std::ceil (xh - 9.0f)), 15 }),
               MareloEditor::Zone::bordHaut);
    EXPECT_EQ (zone.partieSous ({ static_cast<int> (std::ceil (xh + 10.0f)), 15 }),
               MareloEditor::Zone::aucune);
    EXPECT_EQ (zone.partieSous ({ 200, 29 }), MareloEditor::Zone::milieu);
    EXPECT_EQ (zone.partieSous ({ 200, 30 }), MareloEditor::Zone::aucune); // the scale strip
    EXPECT_EQ (zone.partieSous ({ 0, 15 }), MareloEditor::Zone::aucune);

    // Both edges on the same spot: every point is a tie, and the lower edge wins.
    bande (1000.0f, 1000.0f);
    // Points on both sides are tried, because a rule based on the nearer side would give the upper
    // edge on the right.
    EXPECT_EQ (zone.partieSous ({ x (1000) + 3, 15 }), MareloEditor::Zone::bordBas);
    EXPECT_EQ (zone.partieSous ({ x (1000) - 3, 15 }), MareloEditor::Zone::bordBas);
}

TEST_F (Bande, DraggingAnEdgeIsOneGestureAndStopsAnOctaveFromTheOther)
{
    bande (100.0f, 400.0f);
    {
        Espion espionBas (banc.parametre ("bas"));
        Espion espionHaut (banc.parametre ("haut"));
        souris.appuyer (x (100), 15);
        souris.glisser (x (150), 15);
        souris.glisser (460, 15); // far past the upper edge
        souris.relacher (460, 15);
        EXPECT_TRUE (espionBas.unGesteComplet());
        EXPECT_TRUE (espionHaut.rien());
        // The limit is half the upper edge, 400 / 2 = 200, and not the 20 kHz under the pointer.
        EXPECT_EQ (banc.valeur ("bas"), 200.0f);
    }
    {
        // This part relies on the first leaving the lower edge at 200: the upper one may not go
        // below 2 × 200 = 400, where it already is. The drag still has to open and close one
        // gesture.
        Espion espionHaut (banc.parametre ("haut"));
        souris.appuyer (x (400), 15);
        souris.glisser (2, 15); // far below the lower edge
        souris.relacher (2, 15);
        EXPECT_TRUE (espionHaut.unGesteComplet());
        EXPECT_EQ (banc.valeur ("haut"), 400.0f);
    }
}

TEST_F (Bande, DraggingTheMiddleKeepsTheWidthAndStopsAtTheEnds)
{
    struct Cas
    {
        int versX;
        float bas, haut;
    };
    // 100 Hz to 400 Hz is two octaves: it stops at 5 kHz - 20 kHz and at 20 Hz - 80 Hz.
    for (const auto& c : { Cas{ 2000, 5000.0f, 20000.0f }, Cas{ -2000, 20.0f, 80.0f } })
    {
        bande (100.0f, 400.0f);
        Espion espionBas (banc.parametre ("bas"));
        Espion espionHaut (banc.parametre ("haut"));
        souris.appuyer (x (200), 15);
        souris.glisser (x (300), 15);
        souris.glisser (c.versX, 15);
        souris.relacher (c.versX, 15);
        EXPECT_TRUE (espionBas.unGesteComplet()) << c.versX;
        EXPECT_TRUE (espionHaut.unGesteComplet()) << c.versX;
        EXPECT_EQ (banc.valeur ("bas"), c.bas);
        EXPECT_EQ (banc.valeur ("haut"), c.haut);
    }
}

TEST_F (Bande, APressOnNoPartDragsNothing)
{
    bande (100.0f, 400.0f);
    Espion espionBas (banc.parametre ("bas"));
    Espion espionHaut (banc.parametre ("haut"));
    // The band ends at 400 Hz, about x = 205, so the press at 420 touches nothing. The drag then
    // crosses the whole band, which must not pick up a part on the way.
    souris.appuyer (420, 15);
    souris.glisser (20, 15);
    souris.relacher (20, 15);
    EXPECT_TRUE (espionBas.rien());
    EXPECT_TRUE (espionHaut.rien());
}

TEST_F (Bande, DoubleClickOnAnEdgeSendsItToTheEnd)
{
    bande (200.0f, 2000.0f);
    EXPECT_EQ (zone.legende(), marelo::texteFrequence (200.0f) + juce::String::fromUTF8 (" – ") +
                                   marelo::texteFrequence (2000.0f));

    Espion espionHaut (banc.parametre ("haut"));
    souris.doubleCliquer (x (2000), 15);
    EXPECT_EQ (banc.valeur ("haut"), 20000.0f);
    // A double click also contains ordinary presses, so the number of gestures is left open. They
    // must balance, no value may be sent outside one, and only the final value may be sent.
    EXPECT_EQ (espionHaut.debuts, espionHaut.fins);
    EXPECT_EQ (espionHaut.horsGeste, 0);
    EXPECT_EQ (espionHaut.valeurs, std::vector<float>{ 20000.0f });
    // The caption depends on which edges sit at the ends of the scale: only the upper one here,
    // then both after the next double click.
    EXPECT_EQ (zone.legende(), juce::String::fromUTF8 ("l'aigu, à partir de 200 Hz"));

    souris.doubleCliquer (x (200), 15);
    EXPECT_EQ (banc.valeur ("bas"), 20.0f);
    EXPECT_EQ (zone.legende(), "tout le son");
}

TEST_F (Bande, CaptionOfAFreshInstance)
{
    EXPECT_EQ (zone.legende(), juce::String::fromUTF8 ("le grave, jusqu'à 150 Hz"));
    zone.definirActif (false);
    EXPECT_EQ (zone.legende(), "tout le son se creuse");
}

TEST_F (Bande, InactiveZoneAsksItsOwnerAndMakesNoGesture)
{
    zone.definirActif (false);
    int clics = 0;
    zone.surClicInactif = [&clics] { ++clics; };
    Espion espionBas (banc.parametre ("bas"));

    souris.survoler (x (20), 15);
    EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (zone.getPartieSurvolee(), MareloEditor::Zone::aucune);
    souris.appuyer (x (20), 15);
    souris.glisser (300, 15);
    souris.relacher (300, 15);

    // Press, drag and release together must reach the owner as a single click.
    EXPECT_EQ (clics, 1);
    EXPECT_TRUE (espionBas.rien());

    // The host still moves the edges while the zone is inactive.
    banc.regler ("haut", 3000.0f);
    EXPECT_EQ (zone.getHaut(), 3000.0f);
}

TEST_F (Bande, SwitchingToTheWholeSoundMidDragClosesTheOpenGestures)
{
    bande (100.0f, 400.0f);
    Espion espionBas (banc.parametre ("bas"));
    Espion espionHaut (banc.parametre ("haut"));
    // 200 Hz is in the middle of the band, so the drag opens a gesture on both parameters, and
    // both must be closed when the zone is turned off.
    souris.appuyer (x (200), 15);
    souris.glisser (x (250), 15);

    zone.definirActif (false);
    EXPECT_EQ (espionBas.ouverts, 0);
    EXPECT_EQ (espionHaut.ouverts, 0);

    // The rest of the drag arrives after the gestures were closed; the counts of 1 show that it
    // neither opens new ones nor closes the old ones twice.
    souris.glisser (x (1000), 15);
    souris.relacher (x (1000), 15);
    EXPECT_EQ (espionBas.debuts, 1);
    EXPECT_EQ (espionBas.fins, 1);
    EXPECT_EQ (espionHaut.fins, 1);
}

TEST_F (Bande, CursorTellsThePartUnderThePointer)
{
    bande (100.0f, 1000.0f);
    souris.survoler (x (100), 15);
    EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (zone.getPartieSurvolee(), MareloEditor::Zone::bordBas);
    souris.survoler (x (300), 15);
    EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    // 5000 Hz lies near x = 371, past the upper edge at 265, so there is no part to grab and the
    // normal cursor returns.
    souris.survoler (x (5000), 15);
    EXPECT_EQ (zone.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // y = 100 is below the 44-pixel zone, so the pointer has left and the hovered part must be
    // cleared.
    souris.survoler (x (300), 100);
    EXPECT_EQ (zone.getPartieSurvolee(), MareloEditor::Zone::aucune);
}
