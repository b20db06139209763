/*
 * Checks three widgets, Bouton, Pilule and Interrupteur, by sending mouse events and host-side
 * parameter writes, then reading back bounds, text, alpha, values and recorded gestures. A Banc
 * supplies the parameters, a Fenetre gives the widget its size, Souris sends events in the
 * widget's coordinates and an Espion listens to one parameter. The Espion is created after the
 * starting value is written, so that write is not counted. The fixtures declare the Banc before
 * the widget bound to its parameters, so it is destroyed after it.
 */
#include "Bouton.h"
#include "Interrupteur.h"
#include "Outils.h"
#include "Pilule.h"

#include <gtest/gtest.h>

using namespace essais;

TEST (Bouton, SliderAreaLeavesTheTextStripAndAMargin)
{
    Banc banc;
    MareloEditor::Bouton bouton (banc.processeur.getArbre(), "quantite", "Quantité", "la profondeur du creux",
                                 " %");

    struct Cas
    {
        int hauteur;
        juce::Rectangle<int> attendu;
    };
    // The expected height is the widget's height less 58, never below zero: 140 gives 82, 58 gives
    // exactly 0, and 46 and 20 stay at 0 instead of going negative.
    for (const auto& c : { Cas{ 140, { 6, 6, 125, 82 } }, Cas{ 58, { 6, 6, 125, 0 } },
                           Cas{ 46, { 6, 6, 125, 0 } }, Cas{ 20, { 6, 6, 125, 0 } } })
    {
        bouton.setSize (137, c.hauteur);
        EXPECT_EQ (bouton.getSlider().getBounds(), c.attendu) << "height " << c.hauteur;
    }
}

TEST (Bouton, ValueLineUsesTheFormatterOrTheRoundedValueAndSuffix)
{
    Banc banc;
    MareloEditor::Bouton seuil (banc.processeur.getArbre(), "seuil", "Seuil", "plus bas = plus sensible",
                                " dB");
    EXPECT_EQ (seuil.texteDeLaValeur(), "-24 dB");
    // Once set, the formatter replaces the whole text, suffix included, so " dB" must disappear.
    seuil.texteValeur = [] (double v) { return "v" + juce::String (v); };
    EXPECT_EQ (seuil.texteDeLaValeur(), "v-24");
}

namespace
{
struct Profondeur : ::testing::Test
{
    Banc banc;
    MareloEditor::Bouton bouton{ banc.processeur.getArbre(), "quantite", "Quantité", "la profondeur du creux",
                                 " %" };
    Fenetre fenetre{ bouton, 137, 140 };
    Souris souris{ bouton };
};
} // namespace

TEST_F (Profondeur, DraggingTheDialIsOneGestureAndFollowsTheHost)
{
    banc.regler ("quantite", 50.0f);
    EXPECT_EQ (bouton.getSlider().getValue(), 50.0);

    Espion espion (banc.parametre ("quantite"));
    // (68, 47) is the middle of the 125 by 82 slider placed at (6, 6). Moving up 20 pixels must
    // raise the value, with press, move and release forming a single gesture.
    souris.appuyer (68, 47);
    souris.glisser (68, 27);
    souris.relacher (68, 27);
    EXPECT_TRUE (espion.unGesteComplet());
    EXPECT_GT (banc.valeur ("quantite"), 50.0f);
}

TEST_F (Profondeur, DoubleClickAndAltClickReturnToTheDefault)
{
    for (const bool alt : { false, true })
    {
        // Each pass first moves the value off the default of 100; otherwise the second pass would
        // succeed even if the click did nothing.
        banc.regler ("quantite", 30.0f);
        if (alt)
            souris.cliquer (68, 47, juce::ModifierKeys::altModifier);
        else
            souris.doubleCliquer (68, 47);
        EXPECT_EQ (banc.valeur ("quantite"), 100.0f) << (alt ? "alt-click" : "double-click");
    }
}

TEST_F (Profondeur, TheTextStripTakesNoClicks)
{
    banc.regler ("quantite", 30.0f);
    Espion espion (banc.parametre ("quantite"));
    // The slider ends at y = 6 + 82 = 88, so the double click at 120 and the drag from 120 to 100
    // stay in the text below it.
    souris.doubleCliquer (68, 120);
    souris.appuyer (68, 120);
    souris.glisser (68, 100);
    souris.relacher (68, 100);
    EXPECT_TRUE (espion.rien());
}

TEST_F (Profondeur, ADisabledKnobIgnoresTheMouseAndIsFaded)
{
    bouton.definirActif (false);
    // JUCE stores the alpha in 8 bits, so 0.32 comes back as 82 / 255, about 0.3216; the tolerance
    // absorbs that.
    EXPECT_NEAR (bouton.getAlpha(), 0.32f, 0.005f);

    banc.regler ("quantite", 30.0f);
    Espion espion (banc.parametre ("quantite"));
    souris.appuyer (68, 47);
    souris.glisser (68, 7);
    souris.relacher (68, 7);
    souris.doubleCliquer (68, 47);
    EXPECT_TRUE (espion.rien());

    // Only the mouse is shut out: a write from the host must still move the slider of a disabled
    // knob.
    banc.regler ("quantite", 70.0f);
    EXPECT_EQ (bouton.getSlider().getValue(), 70.0);

    bouton.definirActif (true);
    EXPECT_FLOAT_EQ (bouton.getAlpha(), 1.0f);
    souris.doubleCliquer (68, 47);
    EXPECT_EQ (banc.valeur ("quantite"), 100.0f);
}

TEST (Pilule, FiresOnReleaseOverItOnly)
{
    MareloEditor::Pilule pilule ("Mes formes");
    Fenetre fenetre (pilule, 116, 24);
    Souris souris (pilule);
    int clics = 0;

    souris.cliquer (50, 12); // no callback yet: nothing happens
    pilule.surClic = [&clics] { ++clics; };

    souris.cliquer (50, 12);
    EXPECT_EQ (clics, 1);

    souris.appuyer (50, 12);
    // y = 60 is below the 24-pixel pill, so this release must not count although the press was on
    // it.
    souris.glisser (50, 60);
    souris.relacher (50, 60);
    EXPECT_EQ (clics, 1);
}

TEST (Pilule, HoverOnEnterAndExit)
{
    MareloEditor::Pilule pilule ("Annuler");
    Fenetre fenetre (pilule, 100, 34);
    Souris souris (pilule);

    souris.survoler (10, 10);
    EXPECT_TRUE (pilule.estSurvolee());
    souris.survoler (10, 50);
    EXPECT_FALSE (pilule.estSurvolee());
}

namespace
{
// The counter is declared before the switch, so it is already initialised if the callback runs
// during construction. Tests that count calls compare with a value read at their start.
struct Ternaire : ::testing::Test
{
    Banc banc;
    int rappels = 0;
    MareloEditor::Interrupteur inter{ banc.parametre ("ternaire"), "Ternaire", [this] { ++rappels; } };
    Fenetre fenetre{ inter, 116, 28 };
    Souris souris{ inter };
};
} // namespace

TEST_F (Ternaire, AClickAsksForTheOppositeAsOneGesture)
{
    const int avant = rappels;
    for (const float attendu : { 1.0f, 0.0f })
    {
        // A new Espion for each click keeps the list to one value: 1 for the first click, 0 for
        // the second.
        Espion espion (banc.parametre ("ternaire"));
        souris.cliquer (58, 14);
        EXPECT_TRUE (espion.unGesteComplet());
        EXPECT_EQ (espion.valeurs, std::vector<float>{ attendu });
        EXPECT_EQ (inter.estAllume(), attendu > 0.5f);
    }
    EXPECT_EQ (rappels, avant + 2);
}

TEST_F (Ternaire, AReleaseOutsideDoesNothing)
{
    Espion espion (banc.parametre ("ternaire"));
    souris.appuyer (58, 14);
    souris.glisser (130, 14);
    // Valid columns run from 0 to 115, so x = 116 is the first one outside.
    souris.relacher (116, 14);
    EXPECT_TRUE (espion.rien());
}

TEST_F (Ternaire, FollowsTheHostAndClicksOppositeToWhatItShows)
{
    const int avant = rappels;
    banc.regler ("ternaire", 1.0f);
    EXPECT_TRUE (inter.estAllume());
    EXPECT_EQ (rappels, avant + 1);

    // The click must start from the state the host has just set: shown as on, it goes to 0.
    souris.cliquer (58, 14);
    EXPECT_EQ (banc.valeur ("ternaire"), 0.0f);
}

TEST_F (Ternaire, HoverOnlyWhileThePointerIsOver)
{
    souris.survoler (5, 5);
    EXPECT_TRUE (inter.estSurvole());
    souris.survoler (5, 40);
    EXPECT_FALSE (inter.estSurvole());
}
