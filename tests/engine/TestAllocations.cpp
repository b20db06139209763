// The audio path allocates nothing: global operator new is counted around each traiter call.

#include "Aides.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace
{
std::atomic<bool> compter{ false };
std::atomic<int> allocations{ 0 };

void* allouer (std::size_t taille)
{
    if (compter.load())
        ++allocations;
    if (void* p = std::malloc (taille == 0 ? 1 : taille))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t taille)
{
    return allouer (taille);
}
void* operator new[] (std::size_t taille)
{
    return allouer (taille);
}
void* operator new (std::size_t taille, const std::nothrow_t&) noexcept
{
    try
    {
        return allouer (taille);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t taille, const std::nothrow_t& t) noexcept
{
    return operator new (taille, t);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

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

            allocations = 0;
            compter = true;
            essais::rendre (m, canaux, sc, r, { true, true, 128.0, 0.0 }, c.bloc);
            compter = false;
            EXPECT_EQ (allocations.load(), 0) << c.nom << ", shape " << forme;
            EXPECT_EQ (m.coups.load() > 0, c.sidechain) << c.nom;
        }
    }
}
