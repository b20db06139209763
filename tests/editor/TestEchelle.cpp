// The display scale: the desktop's settings read as one factor, and the host's report over it.
#include "Outils.h"

#include "EchelleBureau.h"
#include "MareloEditor.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

TEST (EchelleBureau, DepuisLesReglages)
{
    const std::optional<int> rien;
    struct Cas
    {
        std::optional<int> facteur, dpi;
        float attendue;
    };
    const Cas cas[] = {
        { rien, rien, 1.0f },        // a desktop that says nothing
        { 2, rien, 2.0f },           // GNOME on a HiDPI screen
        { 2, 192 * 1024, 2.0f },     // ...which also doubles the text resolution
        { 1, 144 * 1024, 1.5f },     // a fractional scale given as text resolution only
        { rien, 120 * 1024, 1.25f }, //
        { rien, 96 * 1024, 1.0f },   // the plain resolution
        { rien, 101 * 1024, 1.0f },  // an odd screen resolution rounds to the quarter
        { 0, -5, 1.0f },             // nonsense
        { 9, rien, 4.0f },           // beyond what a window can use
        { rien, 3000 * 1024, 4.0f },
    };
    for (const auto& c : cas)
        EXPECT_EQ (echelleBureau::depuisReglages (c.facteur, c.dpi), c.attendue)
            << c.facteur.value_or (-1) << " " << c.dpi.value_or (-1);
}

TEST (EchelleHote, LHoteLEmporteEtUnSeulCompteCommeAucune)
{
    essais::Banc banc;
    MareloEditor editeur (banc.processeur);
    ASSERT_EQ (echelleBureau::lire(), 1.0f) << "run on a display without a settings daemon";
    const auto echelle = [&] { return editeur.getTransform().mat00; };

    editeur.setScaleFactor (2.0f);
    EXPECT_FLOAT_EQ (echelle(), 2.0f);
    EXPECT_EQ (editeur.getWidth(), MareloEditor::largeurDefaut) << "the layout keeps its units";
    editeur.setScaleFactor (1.25f);
    EXPECT_FLOAT_EQ (echelle(), 1.25f);

    // The framework's wrapper says 1 before any report: the desktop's scale then holds.
    for (const float aucune : { 1.0f, 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        editeur.setScaleFactor (3.0f);
        editeur.setScaleFactor (aucune);
        EXPECT_TRUE (editeur.getTransform().isIdentity()) << aucune;
    }
}
