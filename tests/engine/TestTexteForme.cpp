// Text form of a drawn shape: writing, reading, malformed input.

#include "TexteForme.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using marelo::PointForme;
using marelo::pointsDeTexte;
using marelo::texteDePoints;
using Liste = std::vector<PointForme>;

TEST (TexteForme, Ecriture)
{
    EXPECT_EQ (texteDePoints (marelo::pointsParDefaut()), "0 0 0;300 0 3800;7500 10000 0;10000 10000 0");
    // Halves (exact in binary here) round away from zero.
    EXPECT_EQ (texteDePoints ({ { 0.5f, 0.25f, -0.25f }, { 1.0f, 0.03125f, -0.03125f } }),
               "5000 2500 -2500;10000 313 -313");
    // An empty list is written as an empty text, which the reader refuses, so this case has no
    // round trip.
    EXPECT_EQ (texteDePoints ({}), "");
}

// The table fixes the reader's rules. A point needs x and y in units of 1/10000; a missing arrondi
// reads as 0, and anything after the third number is ignored. Values out of range are clamped,
// even those too large for an integer, and points are sorted by x. One trailing separator is
// accepted, but an empty point or a single point is refused.
TEST (TexteForme, Lecture)
{
    struct Cas
    {
        const char* texte;
        // nullopt means the whole text is refused: one malformed point discards the well-formed
        // ones too.
        std::optional<Liste> attendu;
    };
    const Liste montee = { { 0, 0, 0 }, { 1, 1, 0 } };
    const Cas cas[] = {
        { "0 0 0;10000 10000 0", montee },
        { "0 0 0;10000 10000 0;", montee },
        { "0 0;10000 5000", Liste{ { 0, 0, 0 }, { 1, 0.5f, 0 } } },
        { "-5000 12000 20000;10000 10000 0", Liste{ { 0, 1, 1 }, { 1, 1, 0 } } },
        { "  0\t0  0;+10000 10000 0 suite ignoree", montee },
        { "0 0 0 77 88;10000 10000 0", montee },
        { "0 0 0x;10000 10000", montee },
        { "10000 10000 0;0 0 0", montee },
        { "99999999999999999999 0;-99999999999999999999 5000", Liste{ { 0, 0.5f, 0 }, { 1, 0, 0 } } },
        { "0 0 99999999999999999999999;10000 10000 -2147483649", Liste{ { 0, 0, 1 }, { 1, 1, -1 } } },
        { "5000 2000", std::nullopt },
        { "", std::nullopt },
        { ";", std::nullopt },
        { "0 0 0;;10000 10000 0", std::nullopt },
        { "0 0 0;10000 10000 0;;", std::nullopt },
        { "0 0 0;5000 x;10000 10000 0", std::nullopt },
        { "0,0;1,1", std::nullopt },
        { "- 5 0;10000 10000 0", std::nullopt },
        { "0 0 0;10000", std::nullopt },
        { "abc;def", std::nullopt },
    };
    // Exact equality works here because the expected values (0, 0.5, 1 and -1) have exact float
    // forms.
    for (const auto& c : cas)
        EXPECT_EQ (pointsDeTexte (c.texte), c.attendu) << '"' << c.texte << '"';
}

TEST (TexteForme, AllerRetourSurLaGrilleDe1Sur10000)
{
    std::mt19937 gen (1234);
    std::uniform_real_distribution<float> unite (0.0f, 1.0f), arrondi (-1.0f, 1.0f);
    // Up to 40 points, more than the 32 a read list may hold, so nettoyerPoints also receives
    // oversized lists.
    std::uniform_int_distribution<int> taille (2, 40);
    for (int essai = 0; essai < 500; ++essai)
    {
        Liste points (static_cast<std::size_t> (taille (gen)));
        for (auto& p : points)
            p = { unite (gen), unite (gen), arrondi (gen) };
        // Cleaned before writing, since the comparison below goes index by index: unsorted or
        // surplus points would not match the list read back.
        points = marelo::nettoyerPoints (points);

        const std::string texte = texteDePoints (points);
        const auto relue = pointsDeTexte (texte);
        ASSERT_TRUE (relue.has_value()) << texte;
        ASSERT_EQ (relue->size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const PointForme& a = points[i];
            const PointForme& b = (*relue)[i];
            // Rounding to the grid moves a value by at most half a step, 0.00005; the extra 1e-7
            // covers float error. For example 0.12344 is written as 1234 and read as 0.1234, off
            // by 0.00004.
            EXPECT_NEAR (b.x, a.x, 0.00005f + 1e-7f);
            EXPECT_NEAR (b.y, a.y, 0.00005f + 1e-7f);
            EXPECT_NEAR (b.arrondi, a.arrondi, 0.00005f + 1e-7f);
            for (const float v : { b.x, b.y, b.arrondi })
                EXPECT_EQ (v, float (std::lround (double (v) * 10000.0)) / 10000.0f) << v << " off the grid";
        }
        // Once on the grid, the list survives the round trip unchanged.
        EXPECT_EQ (pointsDeTexte (texteDePoints (*relue)), relue);
    }
}

TEST (TexteForme, TexteAleatoireNePlantePas)
{
    // Half of the inputs are arbitrary bytes, half look like point lists with stray characters,
    // signs, huge numbers and missing or doubled separators.
    std::mt19937 gen (42);
    std::uniform_int_distribution<int> octet (0, 255), de (0, 9), petit (0, 40);
    // Reaches well outside 0 to 10000, so many coordinates need clamping.
    std::uniform_int_distribution<long long> nombre (-30000, 30000);
    const char* bizarres[] = { "",   " ",   ";", ";;", "x", "-", "+", "\t", "99999999999999999999999",
                               "-0", "1e5", "." };

    int lues = 0;
    for (int essai = 0; essai < 5000; ++essai)
    {
        std::string texte;
        if (essai % 2 == 0)
        {
            // The length is a multiple of 3 from 0 to 120, so the empty text can occur too.
            for (int i = petit (gen) * 3; i > 0; --i)
                texte += static_cast<char> (octet (gen));
        }
        else
        {
            for (int morceau = 1 + de (gen) % 8; morceau > 0; --morceau)
            {
                // About one piece in ten gets a single token, normally too few for a point; the
                // others get 2 to 4, which covers an omitted arrondi and an ignored extra.
                for (int jeton = de (gen) == 0 ? 1 : 2 + de (gen) % 3; jeton > 0; --jeton)
                {
                    texte += de (gen) == 0 ? bizarres[std::size_t (de (gen))] : std::to_string (nombre (gen));
                    texte += de (gen) == 0 ? "\t" : " ";
                }
                // The sum is 0 only when both draws are, about once in a hundred; the doubled
                // separator then makes the reader refuse the text.
                texte += de (gen) + de (gen) == 0 ? ";;" : ";";
            }
        }

        const auto points = pointsDeTexte (texte);
        // A refusal is a valid result for such input; only accepted lists have properties to
        // check.
        if (!points)
            continue;
        ++lues;
        // Whatever was read is a valid shape.
        ASSERT_GE (points->size(), 2u) << texte;
        ASSERT_LE (points->size(), 32u) << texte;
        EXPECT_EQ (points->front().x, 0.0f);
        // Holds whatever x values were drawn: the ends of an accepted list sit exactly on 0 and 1.
        EXPECT_EQ (points->back().x, 1.0f);
        for (std::size_t i = 0; i < points->size(); ++i)
        {
            const PointForme& p = (*points)[i];
            // Written as positive comparisons, so a NaN would fail them as well.
            ASSERT_TRUE (p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f) << texte;
            ASSERT_TRUE (p.arrondi >= -1.0f && p.arrondi <= 1.0f) << texte;
            // The first point is compared with itself; after that x may repeat but not decrease.
            ASSERT_LE ((*points)[i > 0 ? i - 1 : 0].x, p.x) << texte;
        }
    }
    EXPECT_GT (lues, 100); // enough inputs got through to check the lists read
}
