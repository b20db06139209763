// Built-in shapes, the table lookup, and the shapes as heard through the engine.

#include "Aides.h"

#include <gtest/gtest.h>

using marelo::lireTable;
using marelo::Moteur;
using marelo::valeurForme;

TEST (Formes, ValeursRemarquables)
{
    struct Cas
    {
        int index;
        float x, niveau;
    };
    const Cas cas[] = {
        { 0, 0.0f, 0.0f },    { 0, 0.03f, 0.0f }, { 0, 0.75f, 1.0f }, { 0, 1.0f, 1.0f },   { 1, 0.02f, 0.0f },
        { 1, 0.4f, 1.0f },    { 2, 0.05f, 0.0f }, { 2, 1.0f, 1.0f },  { 3, 0.425f, 0.5f }, { 3, 0.85f, 1.0f },
        { 3, 0.9f, 1.0f },    { 3, 0.0f, 0.0f },  { 4, 0.3f, 0.3f },  { 4, -1.0f, 0.0f },  { 4, 2.0f, 1.0f },
        { 5, 0.4999f, 0.0f }, { 5, 0.5f, 1.0f },  { 5, 1.0f, 1.0f },  { 0, -0.5f, 0.0f },  { 2, 7.0f, 1.0f },
    };
    for (const auto& c : cas)
        EXPECT_EQ (valeurForme (c.index, c.x), c.niveau) << c.index << " at " << c.x;

    // Inside the ramps: 1 - (1 - u)^p with u the position along the ramp.
    EXPECT_NEAR (valeurForme (0, 0.39f), 0.75f, 1e-6f);
    EXPECT_NEAR (valeurForme (1, 0.21f), 1.0f - std::pow (0.5f, 1.7f), 1e-6f);
    EXPECT_NEAR (valeurForme (2, 0.525f), 1.0f - std::pow (0.5f, 1.5f), 1e-6f);
}

TEST (Formes, ClassiqueEtIndexInconnusSuiventLaFormuleAuBitPres)
{
    // 1 - (1 - (x - 0.03) / 0.72)^2 computed with powf, as written, against the shape function.
    for (int k = 0; k <= 100000; ++k)
    {
        const float x = static_cast<float> (k) / 100000.0f;
        float attendu = 1.0f;
        if (x <= 0.03f)
            attendu = 0.0f;
        else if (x < 0.75f)
            attendu = 1.0f - std::pow (1.0f - (x - 0.03f) / 0.72f, 2.0f);
        ASSERT_EQ (valeurForme (0, x), attendu) << x;
        ASSERT_EQ (valeurForme (6, x), attendu) << x;
        ASSERT_EQ (valeurForme (-1, x), attendu) << x;
        ASSERT_EQ (valeurForme (42, x), attendu) << x;
    }
}

TEST (Formes, LectureDeTable)
{
    marelo::TableForme t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<float> ((i * 37) % 101) / 100.0f;

    struct Cas
    {
        float x, attendu;
    };
    const Cas cas[] = {
        { 1.0f, t[1024] },
        { 0.5f, t[512] },
        { 0.0f, t[0] },
        { -0.1f, t[0] },
        { 3.0f, t[1024] },
        { std::nanf (""), t[1024] },
        { 2.5f / 1024.0f, t[2] + 0.5f * (t[3] - t[2]) },
        { 1023.25f / 1024.0f, t[1023] + 0.25f * (t[1024] - t[1023]) },
    };
    for (const auto& c : cas)
        EXPECT_EQ (lireTable (t, c.x), c.attendu) << c.x;
}

namespace
{
// Runs `secondes` of a constant 1 through Tempo mode at depth 100 with the host playing from
// ppq 0 at 120 BPM, 1/4 (cycles of 24000 samples at 48 kHz). Returns the output aligned on the
// input (the look-ahead removed), so index i is the gain heard on input sample i.
std::vector<float> gainsEntendus (int forme, double secondes)
{
    Moteur m;
    m.preparer (48000.0);
    Moteur::Reglages r;
    r.forme = forme;
    const int n = static_cast<int> (secondes * 48000.0);
    essais::Canaux canaux{ std::vector<float> (static_cast<std::size_t> (n), 1.0f) };
    essais::rendre (m, canaux, {}, r, { true, true, 120.0, 0.0 });
    return std::vector<float> (canaux[0].begin() + m.anticipation(), canaux[0].end());
}
} // namespace

TEST (Formes, CreuxEntendusSurLaGrilleDeLHote)
{
    struct Cas
    {
        const char* nom;
        int forme;
        double silenceDebut, silenceFin; // parts of the cycle (on the host grid) that are silent
        double pleinDebut, pleinFin;     // and at full level
    };
    // Dips start 3 ms (0.006 cycle) ahead of the beat; 1.2 ms smoothing rounds the edges.
    const Cas cas[] = { { "Porte", 5, 0.01, 0.49, 0.52, 0.99 },
                        { "Classique", 0, 0.01, 0.02, 0.76, 0.99 },
                        { "Court", 1, 0.008, 0.012, 0.41, 0.99 },
                        { "Perso (par defaut)", 6, 0.01, 0.02, 0.76, 0.99 } };

    for (const auto& c : cas)
    {
        const auto g = gainsEntendus (c.forme, 2.0);
        for (int cycle = 1; cycle < 3; ++cycle)
        {
            const int base = cycle * 24000;
            for (int i = base + int (c.silenceDebut * 24000); i < base + int (c.silenceFin * 24000); ++i)
                ASSERT_LT (std::fabs (g[std::size_t (i)]), 0.01f) << c.nom << " sample " << i;
            for (int i = base + int (c.pleinDebut * 24000); i < base + int (c.pleinFin * 24000); ++i)
                ASSERT_NEAR (g[std::size_t (i)], 1.0f, 1e-4f) << c.nom << " sample " << i;
        }
    }
}
