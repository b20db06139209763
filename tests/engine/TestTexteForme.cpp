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
    EXPECT_EQ (texteDePoints ({ { 0.5f, 0.25f, -0.25f }, { 1.0f, 0.00005f, -0.00005f } }),
               "5000 2500 -2500;10000 1 -1");
    EXPECT_EQ (texteDePoints ({}), "");
}

TEST (TexteForme, Lecture)
{
    struct Cas
    {
        const char* texte;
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
    for (const auto& c : cas)
        EXPECT_EQ (pointsDeTexte (c.texte), c.attendu) << '"' << c.texte << '"';
}

TEST (TexteForme, AllerRetourSurLaGrilleDe1Sur10000)
{
    std::mt19937 gen (1234);
    std::uniform_real_distribution<float> unite (0.0f, 1.0f), arrondi (-1.0f, 1.0f);
    std::uniform_int_distribution<int> taille (2, 40);
    for (int essai = 0; essai < 500; ++essai)
    {
        Liste points (static_cast<std::size_t> (taille (gen)));
        for (auto& p : points)
            p = { unite (gen), unite (gen), arrondi (gen) };
        points = marelo::nettoyerPoints (points);

        const std::string texte = texteDePoints (points);
        const auto relue = pointsDeTexte (texte);
        ASSERT_TRUE (relue.has_value()) << texte;
        ASSERT_EQ (relue->size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const PointForme& a = points[i];
            const PointForme& b = (*relue)[i];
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
    const std::string alphabet = "0123456789 ;;;---+\t\nx.e";
    std::mt19937 gen (42);
    std::uniform_int_distribution<std::size_t> lettre (0, alphabet.size() - 1);
    std::uniform_int_distribution<int> longueur (0, 120);
    int lues = 0;
    for (int essai = 0; essai < 5000; ++essai)
    {
        std::string texte;
        const int n = longueur (gen);
        for (int i = 0; i < n; ++i)
            texte += alphabet[lettre (gen)];

        const auto points = pointsDeTexte (texte);
        if (!points)
            continue;
        ++lues;
        // Whatever was read is a valid shape.
        ASSERT_GE (points->size(), 2u) << texte;
        ASSERT_LE (points->size(), 32u) << texte;
        EXPECT_EQ (points->front().x, 0.0f);
        EXPECT_EQ (points->back().x, 1.0f);
        for (std::size_t i = 0; i < points->size(); ++i)
        {
            const PointForme& p = (*points)[i];
            ASSERT_TRUE (p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f) << texte;
            ASSERT_TRUE (p.arrondi >= -1.0f && p.arrondi <= 1.0f) << texte;
            ASSERT_LE ((*points)[i > 0 ? i - 1 : 0].x, p.x) << texte;
        }
    }
    EXPECT_GT (lues, 50); // the alphabet does produce readable lists
}
