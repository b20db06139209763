// Drawn shape model: clean-up, evaluation, table, ready-made lists.

#include "FormePerso.h"
#include "Formes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using marelo::evaluerPoints;
using marelo::nettoyerPoints;
using marelo::PointForme;
using Liste = std::vector<PointForme>;

// Cleaned lists are compared whole with ==, so point count, order and all three numbers of a point
// must match exactly. A NaN left in the result would fail too, since NaN never equals itself.
TEST (FormePerso, Nettoyage)
{
    const float nan = std::nanf ("");
    struct Cas
    {
        const char* nom;
        Liste entree, attendu;
    };
    // Position and level are held to 0..1 and the curve to -1..1, so { 3, -4, -9 } becomes { 1, 0,
    // -1 }. In the NaN row the second point first falls to position 0, stays second because the
    // sort is stable, then moves to 1 as the last point. Fewer than two points give the default
    // list.
    const Cas cas[] = {
        { "deja propre",
          { { 0, 0, 0 }, { 0.5f, 0.2f, -0.3f }, { 1, 1, 0 } },
          { { 0, 0, 0 }, { 0.5f, 0.2f, -0.3f }, { 1, 1, 0 } } },
        { "valeurs bornees", { { -1, 2, 5 }, { 3, -4, -9 } }, { { 0, 1, 1 }, { 1, 0, -1 } } },
        { "NaN ramene a la borne basse", { { 0, nan, nan }, { nan, 1, 0 } }, { { 0, 0, -1 }, { 1, 1, 0 } } },
        { "tri stable",
          { { 1, 1, 0 }, { 0.5f, 0.7f, 0 }, { 0, 0, 0 }, { 0.5f, 0.3f, 0 } },
          { { 0, 0, 0 }, { 0.5f, 0.7f, 0 }, { 0.5f, 0.3f, 0 }, { 1, 1, 0 } } },
        { "extremites ramenees a 0 et 1",
          { { 0.1f, 0.4f, 0.2f }, { 0.9f, 0.6f, 0 } },
          { { 0, 0.4f, 0.2f }, { 1, 0.6f, 0 } } },
        { "un seul point", { { 0.5f, 0.5f, 0 } }, marelo::pointsParDefaut() },
        { "liste vide", {}, marelo::pointsParDefaut() },
    };
    for (const auto& c : cas)
        EXPECT_EQ (nettoyerPoints (c.entree), c.attendu) << c.nom;

    // 40 points keep their first 31 and their last.
    Liste longue;
    // Positions rise from 0 to 1 and levels alternate between 0 and 1, so the list needs no
    // sorting or clamping and only the limit of 32 points acts on it. Points 31 to 38 are dropped;
    // the last one stays, which keeps the end at 1.
    for (int i = 0; i < 40; ++i)
        longue.push_back ({ float (i) / 39.0f, float (i % 2), 0.0f });
    const Liste propre = nettoyerPoints (longue);
    ASSERT_EQ (propre.size(), 32u);
    for (std::size_t i = 1; i < 31; ++i)
        EXPECT_EQ (propre[i], longue[i]);
    EXPECT_EQ (propre.back(), longue.back());
}

TEST (FormePerso, Evaluation)
{
    const Liste porte = marelo::pointsToutFaits (5);
    const Liste droite = { { 0, 0, 0 }, { 1, 1, 0 } };
    const Liste bombee = { { 0, 0, 1 }, { 1, 1, 0 } };
    const Liste creusee = { { 0, 0, -1 }, { 1, 1, 0 } };
    const Liste descente = { { 0, 1, 1 }, { 1, 0, 0 } };
    const Liste marche = { { 0, 0.2f, 0 }, { 0.3f, 0.2f, 0 }, { 0.3f, 0.8f, 0 }, { 1, 0.8f, 0 } };
    // Level halfway along a segment of curve 1, from (exp(-6u) - 1) / (exp(-6) - 1) at u = 0.5.
    // Curve -1 mirrors it to about 0.0474. The falling segment with curve 1 also expects 0.9526: a
    // positive curve bulges upwards whichever way the segment goes.
    const double mi = (std::exp (-3.0) - 1.0) / (std::exp (-6.0) - 1.0); // about 0.9526

    struct Cas
    {
        const char* nom;
        const Liste& liste;
        float x;
        // A tolerance of 0 asks for the exact float; only computed points inside a segment get
        // some slack.
        double niveau, tolerance;
    };
    const Cas cas[] = {
        { "porte juste avant", porte, 0.4999f, 0.0, 0.0 },
        { "porte au saut", porte, 0.5f, 1.0, 0.0 },
        { "droite", droite, 0.25f, 0.25, 0.0 },
        { "hors bornes", droite, 1.5f, 1.0, 0.0 },
        { "hors bornes bas", droite, -1.0f, 0.0, 0.0 },
        { "arrondi 1 a mi-chemin", bombee, 0.5f, mi, 1e-5 },
        { "arrondi -1 a mi-chemin", creusee, 0.5f, 1.0 - mi, 1e-5 },
        { "arrondi 1 en descente bombe vers le haut", descente, 0.5f, mi, 1e-5 },
        { "marche verticale prend le point du haut", marche, 0.3f, 0.8, 0.0 },
        { "avant la marche", marche, 0.29f, 0.2, 1e-7 },
    };
    // The cast matters for the zero tolerances: 0.8 as a double differs from 0.8f by about 1e-8.
    for (const auto& c : cas)
        EXPECT_NEAR (evaluerPoints (c.liste, c.x), static_cast<float> (c.niveau), c.tolerance) << c.nom;

    // With fewer than two points the evaluation returns 1 at any position, even if the lone point
    // has level 0.1. It does not fall back to the default list as the clean-up does.
    EXPECT_EQ (evaluerPoints ({}, 0.3f), 1.0f);
    EXPECT_EQ (evaluerPoints ({ { 0.5f, 0.1f, 0 } }, 0.3f), 1.0f);
}

TEST (FormePerso, TableDeLaDroiteContientIsur1024)
{
    const auto table = marelo::construireTable ({ { 0, 0, 0 }, { 1, 1, 0 } });
    // Dividing by 1024, a power of two, is exact in float, so strict equality is fair here.
    for (std::size_t i = 0; i < table.size(); ++i)
        ASSERT_EQ (table[i], float (i) / 1024.0f) << i;
}

TEST (FormePerso, LaTableDonneLesValeursDEvaluerPointsAuBitPres)
{
    // The table is built in one pass; the engine reads it where the window draws evaluerPoints.
    const float nan = std::nanf ("");
    // The second list has a vertical step at 0.2, then a segment up to 0.2005, narrower than the
    // table's spacing of 1/1024: only entry 205 (about 0.2002) lands in it. Its curve of 0.0004 is
    // almost straight.
    const Liste listes[] = {
        marelo::pointsParDefaut(),
        { { 0, 0, 0.9f },
          { 0.2f, 1, -1 },
          { 0.2f, 0.3f, 0.5f },
          { 0.2005f, 0.8f, 0.0004f },
          { 0.7f, 0.1f, -0.3f },
          { 1, 1, 0 } },
        // Not cleaned: out of order, out of range, NaN, a single point past the end.
        { { 0.6f, 0.2f, 0.4f }, { 0.1f, 0.9f, -0.7f }, { 1.4f, nan, nan }, { 0.3f, -2, 3 } },
        { { 0.5f, 0.25f, 1 } },
        {},
    };
    std::vector<PointForme> trentedeux;
    // As many points as the clean-up keeps, with scattered levels and curves cycling through -1,
    // -0.5, 0, 0.5 and 1.
    for (int i = 0; i < 32; ++i)
        trentedeux.push_back (
            { float (i) / 31.0f, float ((i * 7) % 11) / 10.0f, float ((i % 5) - 2) / 2.0f });

    int n = 0;
    for (const auto& points : { listes[0], listes[1], listes[2], listes[3], listes[4], trentedeux })
    {
        const auto table = marelo::construireTable (points);
        for (int i = 0; i < marelo::tailleTable; ++i)
        {
            const float attendu = evaluerPoints (points, float (i) / 1024.0f);
            // Comparing bytes tells 0 from -0 and accepts identical NaNs, which == would not.
            ASSERT_EQ (std::memcmp (&table[(size_t) i], &attendu, sizeof attendu), 0)
                << "list " << n << ", entry " << i << ": " << table[(size_t) i] << " != " << attendu;
        }
        ++n;
    }
}

TEST (FormePerso, ListesToutesFaitesImitentLesFormesIntegrees)
{
    // Index 0 and 6 (and any other) give the default list, which imitates "Classique".
    const int formes[] = { 0, 1, 2, 3, 4, 5, 6, -2, 99 };
    for (const int index : formes)
    {
        const Liste points = marelo::pointsToutFaits (index);
        // Ready-made lists must already be clean, so cleaning one again changes nothing.
        ASSERT_EQ (nettoyerPoints (points), points) << index;
        const int imitee = (index >= 1 && index <= 5) ? index : 0;
        float ecart = 0.0f;
        for (int k = 0; k <= 1000; ++k)
        {
            const float x = float (k) / 1000.0f;
            // At the jump the two sides could differ by a full 1. Only k = 500 is skipped, as its
            // neighbours are 0.001 away.
            if (imitee != 5 || std::fabs (x - 0.5f) > 1e-6f) // Porte's step itself
                ecart =
                    std::max (ecart, std::fabs (evaluerPoints (points, x) - marelo::valeurForme (imitee, x)));
        }
        EXPECT_LT (ecart, 0.05f) << index;
    }
    EXPECT_EQ (marelo::pointsToutFaits (0), marelo::pointsParDefaut());
}
