// Settings present before the start sound from its first sample: after preparer or remettreAZero the
// band and the dip are there at once, as in an engine that has had the same settings for a long time,
// not gliding in from defaults or from the settings before a restart.

#include "Aides.h"

#include <gtest/gtest.h>

#include <cmath>

using marelo::Moteur;

namespace
{
constexpr double fe = 48000.0;
constexpr int bloc = 256;
constexpr double bpm = 120.0;

/** Plays `canaux` (and the side-chain `sc`) from input sample `depuis` on, the host playing from its
    sample 0: the position of each block comes from its absolute sample, the same bits whatever came
    before. */
void jouer (Moteur& m, essais::Canaux& canaux, const essais::Canaux& sc, const Moteur::Reglages& r,
            long depuis)
{
    const int n = static_cast<int> (canaux[0].size());
    for (int debut = 0; debut < n; debut += bloc)
    {
        const int nb = std::min (bloc, n - debut);
        float* p[2] = {};
        const float* s[2] = {};
        for (std::size_t c = 0; c < canaux.size(); ++c)
            p[c] = canaux[c].data() + debut;
        for (std::size_t c = 0; c < sc.size(); ++c)
            s[c] = sc[c].data() + debut;
        const Moteur::Hote hote{ true, true, bpm, static_cast<double> (depuis + debut) / fe * bpm / 60.0 };
        m.traiter (p, static_cast<int> (canaux.size()), sc.empty() ? nullptr : s,
                   static_cast<int> (sc.size()), nb, r, hote);
    }
}

essais::Canaux silence (std::size_t canaux, int n)
{
    return essais::Canaux (canaux, std::vector<float> (static_cast<std::size_t> (n), 0.0f));
}

struct Reglage
{
    const char* nom;
    bool sidechain;
    int canaux;
    int forme;
    bool bande;
    float bas, haut;
};

// Default edges (only the upper one in use), both edges, the lower one alone, the upper one at the
// bottom of its range; a Porte dip under way at the start (the gain); Sidechain with a mono main input.
const Reglage reglages[] = {
    { "bande 20-150", false, 2, 0, true, 20.0f, 150.0f },
    { "bande 150-2000", false, 2, 0, true, 150.0f, 2000.0f },
    { "bande 300-20000", false, 2, 3, true, 300.0f, 20000.0f },
    { "bande 20-40", false, 2, 5, true, 20.0f, 40.0f },
    { "porte sans bande", false, 2, 5, false, 20.0f, 150.0f },
    { "sidechain mono 20-150", true, 1, 0, true, 20.0f, 150.0f },
    { "sidechain mono 150-2000", true, 1, 5, true, 150.0f, 2000.0f },
};
} // namespace

TEST (Depart, LesReglagesSonnentDesLePremierEchantillon)
{
    // Where the signal starts in the host's time: inside a Porte dip (a quarter note is 24000 samples),
    // or near the end of a cycle, where every shape is at rest.
    const long debutDansLeCreux = 10L * 24000 + 6000;
    const int n = 24000;
    const essais::Canaux sc{ essais::rafales ({ 40, 190, 340 }, 15.0, 60.0, 0.5, n, fe) };

    for (const auto& g : reglages)
    {
        Moteur::Reglages r;
        r.forme = g.forme;
        r.modeSidechain = g.sidechain;
        r.bande = g.bande;
        r.bas = g.bas;
        r.haut = g.haut;
        const long depuis = g.forme == 5 ? debutDansLeCreux : 10L * 24000 + 22000;
        const essais::Canaux scUtile = g.sidechain ? sc : essais::Canaux{};
        auto signal = [&]
        {
            essais::Canaux canaux{ essais::bruit (1, n, 0.3f), essais::bruit (2, n, 0.3f) };
            canaux.resize (std::size_t (g.canaux));
            return canaux;
        };

        // What the settings should sound like: an engine that has had them long before the signal
        // (the band turned on over silence and glided in, the dip's gain settled).
        Moteur ancien;
        ancien.preparer (fe);
        const long avance = 19968; // whole milliseconds and whole blocks: the detector counts both
        Moteur::Reglages sansBande = r;
        sansBande.bande = false;
        auto muet = silence (std::size_t (g.canaux), 1024);
        jouer (ancien, muet, silence (scUtile.size(), 1024), sansBande, depuis - avance);
        muet = silence (std::size_t (g.canaux), int (avance - 1024));
        jouer (ancien, muet, silence (scUtile.size(), int (avance - 1024)), r, depuis - avance + 1024);
        auto attendu = signal();
        jouer (ancien, attendu, scUtile, r, depuis);

        // Started with these settings: just prepared, and restarted after loud audio with other edges
        // and another shape.
        for (const bool redemarre : { false, true })
        {
            Moteur m;
            m.preparer (fe);
            if (redemarre)
            {
                Moteur::Reglages avant = r;
                avant.bande = true;
                avant.bas = 80.0f;
                avant.haut = 1200.0f;
                avant.forme = 2;
                essais::Canaux fort{ essais::bruit (3, 9000, 1.0f), essais::bruit (4, 9000, 1.0f) };
                fort.resize (std::size_t (g.canaux));
                jouer (m, fort,
                       g.sidechain ? essais::Canaux{ essais::bruit (5, 9000, 1.0f) } : essais::Canaux{},
                       avant, 777);
                m.remettreAZero();
            }
            auto obtenu = signal();
            jouer (m, obtenu, scUtile, r, depuis);

            double ecart = 0.0;
            int ou = -1;
            for (std::size_t c = 0; c < obtenu.size(); ++c)
                for (std::size_t i = 0; i < obtenu[c].size(); ++i)
                    if (std::fabs (obtenu[c][i] - attendu[c][i]) > ecart)
                    {
                        ecart = std::fabs (obtenu[c][i] - attendu[c][i]);
                        ou = static_cast<int> (i);
                    }
            EXPECT_LE (ecart, 1.0e-6)
                << g.nom << (redemarre ? ", restarted" : ", prepared") << ": at sample " << ou;
        }
    }
}

TEST (Depart, SeulUnBlocAvecDesEchantillonsFaitPartir)
{
    // Empty blocks before the first samples change nothing: the band is still there at once. Once
    // samples have gone through, a band turned on glides in, as a change while playing does.
    Moteur::Reglages r;
    r.quantite = 0.0f; // the band alone: its crossovers recombined
    r.bande = true;
    r.bas = 150.0f;
    r.haut = 2000.0f;
    Moteur::Reglages sans = r;
    sans.bande = false;
    const int n = 4096;
    auto signal = [&] { return essais::Canaux{ essais::bruit (6, n, 0.3f), essais::bruit (7, n, 0.3f) }; };

    Moteur direct;
    direct.preparer (fe);
    auto attendu = signal();
    jouer (direct, attendu, {}, r, bloc);

    Moteur apresVides;
    apresVides.preparer (fe);
    float* rien[2] = { nullptr, nullptr };
    for (int k = 0; k < 3; ++k)
        apresVides.traiter (rien, 0, nullptr, 0, 0, sans, {});
    auto obtenu = signal();
    jouer (apresVides, obtenu, {}, r, bloc);
    EXPECT_EQ (obtenu, attendu);

    Moteur apresUnBloc;
    apresUnBloc.preparer (fe);
    auto premier = silence (2, bloc);
    jouer (apresUnBloc, premier, {}, sans, 0);
    auto glisse = signal();
    jouer (apresUnBloc, glisse, {}, r, bloc);
    float ecart = 0.0f;
    for (std::size_t i = 0; i < glisse[0].size(); ++i)
        ecart = std::max (ecart, std::fabs (glisse[0][i] - attendu[0][i]));
    EXPECT_GT (ecart, 0.01f);
}
