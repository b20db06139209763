// The audio path allocates nothing: the heap allocations of the thread are counted around the blocks.

#include "Aides.h"
#include "CompteurAllocations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST (Allocations, TraiterNAlloueRien)
{
    using marelo::Moteur;
    struct Cas
    {
        const char* nom;
        bool sidechain, ecouteAutre, bande;
        int bloc, canaux;
    };
    const Cas cas[] = {
        { "tempo", false, false, false, 256, 2 }, { "tempo mono, blocs de 1", false, false, false, 1, 1 },
        { "kick", true, false, false, 256, 2 },   { "tout le son", true, true, false, 1000, 2 },
        { "bande", false, false, true, 256, 2 },  { "bande en sidechain", true, false, true, 700, 1 },
    };

    for (const auto& c : cas)
    {
        for (int forme = 0; forme <= marelo::indexPerso; ++forme)
        {
            Moteur m;
            m.preparer (48000.0);
            m.definirTable ({ { 0, 0, 0.5f }, { 1, 1, 0 } }); // a table is waiting to be taken over
            Moteur::Reglages r;
            r.forme = forme;
            r.modeSidechain = c.sidechain;
            r.ecouteAutre = c.ecouteAutre;
            r.bande = c.bande;
            r.bas = 200.0f;
            r.haut = 3000.0f;
            const int n = 48000;
            essais::Canaux canaux{ essais::bruit (1, n), essais::bruit (2, n) };
            canaux.resize (std::size_t (c.canaux));
            const essais::Canaux sc{ essais::rafales ({ 50, 150, 250, 350 }, 15.0, 60.0, 0.5, n, 48000.0) };

            const essais::CompteurAllocations allocations;
            essais::rendre (m, canaux, sc, r, { true, true, 128.0, 0.0 }, c.bloc);
            EXPECT_EQ (allocations.nombre(), 0) << c.nom << ", shape " << forme;
            EXPECT_EQ (m.coups.load() > 0, c.sidechain) << c.nom;
        }
    }
}

// The counter itself: it must see this thread's allocations, or every test above passes for nothing.
TEST (Allocations, LeCompteurVoitLesAllocationsDeSonFilSeulement)
{
    static void* volatile puits = nullptr; // keeps the allocations from being optimised away
    std::atomic<bool> partir{ false };
    std::thread autre (
        [&]
        {
            while (!partir.load())
                std::this_thread::yield();
            puits = std::vector<int> (100).data();
        });

    const essais::CompteurAllocations compteur;
    {
        std::vector<int> v (100);
        puits = v.data();
        auto u = std::make_unique<double[]> (10);
        puits = u.get();
    }
    partir = true;
    autre.join();

    EXPECT_EQ (compteur.nombre(), 2);
    EXPECT_NE (puits, nullptr);
}
