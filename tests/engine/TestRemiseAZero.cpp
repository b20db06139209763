// A restart (a host that stops and starts the plug-in again) leaves nothing of the sound before it:
// the engine then plays exactly as one just prepared, and allocates nothing to get there.

#include "Aides.h"
#include "CompteurAllocations.h"

#include <gtest/gtest.h>

TEST (RemiseAZero, RejoueCommeUnMoteurNeuf)
{
    using marelo::Moteur;
    struct Cas
    {
        const char* nom;
        bool sidechain, ecouteAutre, bande;
        int canaux;
    };
    // Each state that outlives a block: the delay and the smoothing (tempo), the detector (kick,
    // whole sound), the band filters and their glides (band), one channel.
    const Cas cas[] = {
        { "tempo", false, false, false, 2 },
        { "kick", true, false, false, 2 },
        { "tout le son", true, true, false, 2 },
        { "bande", false, false, true, 2 },
        { "bande en sidechain", true, false, true, 1 },
    };
    const double fe = 48000.0;
    const int n = 24000;
    const Moteur::Hote hote{ true, true, 128.0, 0.0 };

    for (const auto& c : cas)
    {
        Moteur::Reglages r;
        r.forme = 2;
        r.modeSidechain = c.sidechain;
        r.ecouteAutre = c.ecouteAutre;
        r.bande = c.bande;
        r.bas = 200.0f;
        r.haut = 3000.0f;
        const essais::Canaux sc{ essais::rafales ({ 30, 130, 230, 330 }, 15.0, 60.0, 0.5, n, fe) };
        auto entree = [&]
        {
            essais::Canaux canaux{ essais::bruit (1, n), essais::bruit (2, n) };
            canaux.resize (std::size_t (c.canaux));
            return canaux;
        };

        // Loud audio, cut off in the middle of a dip, with other band edges.
        Moteur redemarre;
        redemarre.preparer (fe);
        essais::Canaux fort{ essais::bruit (3, n / 2 + 77, 1.0f), essais::bruit (4, n / 2 + 77, 1.0f) };
        fort.resize (std::size_t (c.canaux));
        Moteur::Reglages avant = r;
        avant.bas = 80.0f;
        avant.haut = 1200.0f;
        essais::rendre (redemarre, fort, { essais::bruit (5, n / 2 + 77, 1.0f) }, avant,
                        { true, true, 128.0, 3.3 });
        {
            const essais::CompteurAllocations allocations;
            redemarre.remettreAZero();
            EXPECT_EQ (allocations.nombre(), 0) << c.nom;
        }

        Moteur neuf;
        neuf.preparer (fe);

        auto attendu = entree();
        auto obtenu = entree();
        essais::rendre (neuf, attendu, sc, r, hote);
        essais::rendre (redemarre, obtenu, sc, r, hote);
        for (std::size_t k = 0; k < attendu.size(); ++k)
            for (std::size_t i = 0; i < attendu[k].size(); ++i)
                ASSERT_EQ (obtenu[k][i], attendu[k][i]) << c.nom << ", channel " << k << ", sample " << i;
        EXPECT_EQ (redemarre.phaseAffichee.load(), neuf.phaseAffichee.load()) << c.nom;
        EXPECT_EQ (redemarre.gainMin.load(), neuf.gainMin.load()) << c.nom;
        EXPECT_EQ (redemarre.niveauDb.load(), neuf.niveauDb.load()) << c.nom;
    }
}
