/*
 * Checks the panel that asks for a name: its layout at several widths, the ways to confirm or
 * cancel, and what reaches the callback. The Ouvert fixture opens the panel with a proposed name
 * and records each name handed back; its tests then type, press keys or click and look at
 * visibility and at the record. Confirming hides the panel and passes on the trimmed name, while
 * cancelling only hides it.
 */
#include "Outils.h"
#include "PanneauNom.h"

#include <gtest/gtest.h>

#include <optional>

using namespace essais;

TEST (PanneauNom, LayoutFollowsTheWindowWidth)
{
    MareloEditor::PanneauNom panneau;
    struct Cas
    {
        int largeur;
        juce::Rectangle<int> carte, bloc, champ, enregistrer, annuler;
    };
    // The card is 440 wide and centred, (720 - 440) / 2 = 140, but keeps 16 pixels on each side of
    // a narrow window: 300 - 32 = 268. Its contents are inset by 24. The save pill ends at the
    // right of the field and the cancel pill ends 10 pixels before it; at width 300 that one would
    // start at 20, so it is cut at 40 and shrinks from 100 to 80.
    const Cas cas[] = {
        { 720,
          { 140, 207, 440, 196 },
          { 164, 227, 392, 58 },
          { 164, 285, 392, 36 },
          { 426, 337, 130, 34 },
          { 316, 337, 100, 34 } },
        { 620,
          { 90, 207, 440, 196 },
          { 114, 227, 392, 58 },
          { 114, 285, 392, 36 },
          { 376, 337, 130, 34 },
          { 266, 337, 100, 34 } },
        { 300,
          { 16, 207, 268, 196 },
          { 40, 227, 220, 58 },
          { 40, 285, 220, 36 },
          { 130, 337, 130, 34 },
          { 40, 337, 80, 34 } },
    };
    for (const auto& c : cas)
    {
        panneau.setSize (c.largeur, 610);
        EXPECT_EQ (panneau.getCarte(), c.carte) << c.largeur;
        EXPECT_EQ (panneau.getBlocTexte(), c.bloc) << c.largeur;
        EXPECT_EQ (panneau.getChamp().getBounds(), c.champ) << c.largeur;
        EXPECT_EQ (panneau.getEnregistrer().getBounds(), c.enregistrer) << c.largeur;
        EXPECT_EQ (panneau.getAnnuler().getBounds(), c.annuler) << c.largeur;
    }
}

namespace
{
struct Ouvert : ::testing::Test
{
    MareloEditor::PanneauNom panneau;
    Fenetre fenetre{ panneau, 720, 610 };
    Souris souris{ panneau };
    // An optional tells "never called" apart from "called with an empty name", which is a valid
    // result.
    std::optional<juce::String> recu;
    int appels = 0;

    void SetUp() override
    {
        // Hidden first, so that a visible panel afterwards proves that ouvrir shows it.
        panneau.setVisible (false);
        panneau.ouvrir ("Ma forme",
                        [this] (const juce::String& nom)
                        {
                            recu = nom;
                            ++appels;
                        });
    }

    void taper (const juce::String& texte) { panneau.getChamp().insertTextAtCaret (texte); }
    void touche (int code)
    {
        panneau.getChamp().keyPressed (juce::KeyPress (code));
        // The field reports Return and Escape through a posted message.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
};
} // namespace

TEST_F (Ouvert, OpensWithTheProposedNameFullySelected)
{
    EXPECT_TRUE (panneau.isVisible());
    EXPECT_EQ (panneau.getChamp().getText(), "Ma forme");
    EXPECT_EQ (panneau.getChamp().getHighlightedRegion(), juce::Range<int> (0, 8));
    // The insertion replaces the selection, so one typed letter leaves only "K"; with nothing
    // selected it would be added to the old name.
    taper ("K");
    EXPECT_EQ (panneau.getChamp().getText(), "K");
}

TEST_F (Ouvert, ReturnAndTheSavePillHandOnTheTrimmedName)
{
    taper ("  Pompe lente \t");
    touche (juce::KeyPress::returnKey);
    EXPECT_FALSE (panneau.isVisible());
    EXPECT_EQ (recu, juce::String ("Pompe lente"));

    panneau.ouvrir ("   ",
                    [this] (const juce::String& nom)
                    {
                        recu = nom;
                        ++appels;
                    });
    const auto pilule = panneau.getEnregistrer().getBounds().getCentre();
    souris.cliquer (pilule.x, pilule.y);
    EXPECT_FALSE (panneau.isVisible());
    // A name made of spaces is trimmed to nothing, yet the callback still runs: the record holds
    // an empty string and the count reaches 2.
    EXPECT_EQ (recu, juce::String());
    EXPECT_EQ (appels, 2);
}

TEST_F (Ouvert, EscapeCancelPillAndVeilHideWithoutCalling)
{
    const auto annuler = panneau.getAnnuler().getBounds().getCentre();
    const std::function<void()> facons[] = {
        [this] { touche (juce::KeyPress::escapeKey); },
        [this, annuler] { souris.cliquer (annuler.x, annuler.y); }, [this] { souris.cliquer (20, 20); },
        [this] { souris.cliquer (139, 300); }, // one pixel left of the card
    };
    for (const auto& facon : facons)
    {
        // The previous way of closing hid the panel, so it is shown again before each one.
        panneau.setVisible (true);
        facon();
        EXPECT_FALSE (panneau.isVisible());
    }
    EXPECT_EQ (appels, 0);
}

TEST_F (Ouvert, AClickInsideTheCardBetweenTheControlsDoesNothing)
{
    // At width 720, y = 330 lies between the field, which ends at 321, and the pills, which start
    // at 337. (140, 207) is the card's own top-left pixel, the counterpart of the click at 139
    // that closes the panel.
    souris.cliquer (150, 330);
    souris.cliquer (140, 207);
    EXPECT_TRUE (panneau.isVisible());
    EXPECT_EQ (appels, 0);
}

TEST (PanneauNom, ConfirmingWithoutACallbackOnlyHides)
{
    MareloEditor::PanneauNom panneau;
    panneau.setVisible (true);
    // The panel was never given a callback, so confirming must cope with an empty one.
    panneau.confirmer();
    EXPECT_FALSE (panneau.isVisible());
}
