/*
 * Moves the pointer over a panel with one child control and checks after each step whether
 * BullesALaDemande is active, which must hold only while the pointer is over the panel or its
 * child.
 */
#include "BullesALaDemande.h"
#include "Outils.h"

#include <gtest/gtest.h>

using namespace essais;

namespace
{
struct Bulles : ::testing::Test
{
    juce::Component panneau;
    juce::Component controle;
    BullesALaDemande bulles{ panneau, 500 };

    // The control joins the panel after the bubbles object was built on it, so children added
    // later have to be covered too.
    Bulles()
    {
        panneau.addAndMakeVisible (controle);
        controle.setBounds (50, 50, 100, 40);
    }
};
} // namespace

TEST_F (Bulles, LiveOnlyWhileThePointerIsOverTheWindow)
{
    Fenetre fenetre{ panneau, 300, 200 };
    Souris souris{ panneau };
    EXPECT_FALSE (bulles.actives());

    struct Pas
    {
        int x, y;
        bool actives;
        const char* ou;
    };
    // The steps form one continuous path, so their order matters: each starts where the last
    // ended. The control covers x 50 to 149 and y 50 to 89, so (60, 60) is on it, while (400, 20)
    // and (60, -10) miss the 300 by 200 panel.
    for (const auto& p :
         { Pas{ 10, 10, true, "over the window" }, Pas{ 60, 60, true, "onto a control" },
           Pas{ 20, 20, true, "back off the control" }, Pas{ 400, 20, false, "out of the window" },
           Pas{ 60, 60, true, "straight onto a control" },
           Pas{ 60, -10, false, "out from the control into the margin around" } })
    {
        souris.survoler (p.x, p.y);
        EXPECT_EQ (bulles.actives(), p.actives) << p.ou;
    }
}
