// Hand-over of the drawn shape's table to the audio thread. Run under ThreadSanitizer too.

#include "Aides.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using marelo::Moteur;
using marelo::TableForme;

namespace
{
TableForme tableConstante (float v)
{
    TableForme t;
    t.fill (v);
    return t;
}
} // namespace

TEST (Echange, LeLecteurVoitDesTablesEntieresEtDePlusEnPlusRecentes)
{
    marelo::EchangeTable echange (tableConstante (0.0f));
    std::atomic<bool> fini{ false };
    constexpr int publications = 20000;

    std::thread ecrivain (
        [&]
        {
            for (int k = 1; k <= publications; ++k)
                echange.publier (tableConstante (float (k)));
            fini = true;
        });

    float derniere = 0.0f;
    int changements = 0;
    bool finiAvant = false;
    while (!finiAvant)
    {
        finiAvant = fini.load();
        const TableForme& t = echange.acquerir();
        for (const float v : t)
            ASSERT_EQ (v, t[0]) << "torn table";
        ASSERT_GE (t[0], derniere) << "older table after a newer one";
        changements += t[0] != derniere;
        derniere = t[0];
    }
    ecrivain.join();

    // Once the writer has stopped, the reader gets the last table.
    EXPECT_EQ (echange.acquerir()[0], float (publications));
    EXPECT_GT (changements, 0);
}

TEST (Echange, PlusieursEcrivainsSansLecteurBloque)
{
    marelo::EchangeTable echange (tableConstante (0.0f));
    std::atomic<int> enCours{ 2 };
    auto ecrire = [&] (float base)
    {
        for (int k = 0; k < 5000; ++k)
            echange.publier (tableConstante (base + float (k % 7)));
        --enCours;
    };
    std::thread a (ecrire, 100.0f), b (ecrire, 200.0f);
    while (enCours.load() > 0)
    {
        const TableForme& t = echange.acquerir();
        for (const float v : t)
            ASSERT_EQ (v, t[0]);
    }
    a.join();
    b.join();
}

TEST (Echange, ReconstructionsPendantQueLeMoteurTourne)
{
    // One thread keeps rebuilding the drawn shape (flat levels) while another processes blocks
    // in "Perso" at full depth on a constant input; once the rebuilds stop, the engine plays the
    // last shape.
    Moteur m;
    m.preparer (48000.0);
    std::atomic<bool> fini{ false };

    std::thread editeur (
        [&]
        {
            for (int k = 0; k < 3000; ++k)
            {
                const float y = float (k % 10) / 10.0f;
                m.definirTable ({ { 0.0f, y, 0.0f }, { 1.0f, y, 0.0f } });
            }
            m.definirTable ({ { 0.0f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f } });
            fini = true;
        });

    Moteur::Reglages r;
    r.forme = marelo::indexPerso;
    std::vector<float> gauche (256), droite (256);
    float* canaux[2] = { gauche.data(), droite.data() };
    auto bloc = [&]
    {
        std::fill (gauche.begin(), gauche.end(), 1.0f);
        std::fill (droite.begin(), droite.end(), 1.0f);
        m.traiter (canaux, 2, nullptr, 0, 256, r, {});
    };
    while (!fini.load())
    {
        bloc();
        for (const float v : gauche)
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
    }
    editeur.join();

    for (int k = 0; k < 20; ++k)
        bloc();
    for (const float v : gauche)
        EXPECT_NEAR (v, 0.5f, 1e-5f);
}

TEST (Echange, LeConstructeurPartDeLaFormeParDefaut)
{
    // A fresh engine and one given the default list explicitly play "Perso" identically.
    Moteur neuf, explicite;
    explicite.definirTable (marelo::pointsParDefaut());
    Moteur::Reglages r;
    r.forme = marelo::indexPerso;
    essais::Canaux a{ essais::bruit (21, 30000) }, b = a;
    for (Moteur* m : { &neuf, &explicite })
        m->preparer (48000.0);
    essais::rendre (neuf, a, {}, r);
    essais::rendre (explicite, b, {}, r);
    EXPECT_EQ (a, b);

    // And a different shape does change the result.
    explicite.definirTable ({ { 0, 1, 0 }, { 1, 1, 0 } });
    essais::Canaux c = essais::Canaux{ essais::bruit (21, 30000) };
    explicite.preparer (48000.0);
    essais::rendre (explicite, c, {}, r);
    EXPECT_NE (a, c);
}
