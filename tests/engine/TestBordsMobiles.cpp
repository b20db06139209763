// Band edges and the band switch changed while the sound plays: no bang. At depth 0 the output stays
// near the steady output of the same signal; at full depth it never gets much above the input.

#include "Aides.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using marelo::Moteur;

namespace
{
constexpr int bloc = 256;
constexpr float borne = 1.25f;

struct Signal
{
    const char* nom;
    double frequence; // 0 for pink noise
};
const Signal signaux[] = { { "80Hz", 80.0 }, { "1kHz", 1000.0 }, { "5kHz", 5000.0 }, { "rose", 0.0 } };

std::vector<float> signal (const Signal& s, int n, double fe)
{
    return s.frequence > 0.0 ? essais::sinus (s.frequence, 0.5, n, fe) : essais::bruitRose (17, n, 0.5f);
}

struct Bords
{
    bool bande;
    float bas, haut;
};

/** A change over time: the edges of each block, from the block's start time and a random source. */
struct Changement
{
    const char* nom;
    double duree;
    Bords (*bords) (double t, std::mt19937& hasard);
    std::vector<Bords> stables; // the steady settings the change goes through
};

Bords alterner (double t, Bords a, Bords b)
{
    return t >= 0.3 && t < 0.6 ? b : a;
}

float auHasard (std::mt19937& hasard, float de, float a)
{
    return de * std::pow (a / de, std::uniform_real_distribution<float> (0.0f, 1.0f) (hasard));
}

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

const Changement changements[] = {
    { "bas_21_10000",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 21, 20000 }, { true, 10000, 20000 });
      },
      { { true, 21, 20000 }, { true, 10000, 20000 } } },
    { "haut_40_19800",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 20, 19800 }, { true, 20, 40 });
      },
      { { true, 20, 19800 }, { true, 20, 40 } } },
    { "haut_10000_40_bas_actif",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 21, 10000 }, { true, 21, 40 });
      },
      { { true, 21, 10000 }, { true, 21, 40 } } },
    { "haut_150_2000",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 20, 150 }, { true, 20, 2000 });
      },
      { { true, 20, 150 }, { true, 20, 2000 } } },
    { "bas_150_2000",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 150, 8000 }, { true, 2000, 8000 });
      },
      { { true, 150, 8000 }, { true, 2000, 8000 } } },
    { "bande_150_2000_2000_20000",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 150, 2000 }, { true, 2000, 20000 });
      },
      { { true, 150, 2000 }, { true, 2000, 20000 } } },
    { "hasard_chaque_bloc",
      1.2,
      [] (double t, std::mt19937& h)
      {
          if (t < 0.1 || t >= 1.1)
              return Bords{ true, 200, 2000 };
          return Bords{ true, auHasard (h, 20, 10000), auHasard (h, 40, 20000) };
      },
      { { true, 200, 2000 }, { true, 20, 40 }, { true, 10000, 20000 }, { true, 21, 19800 } } },
    { "haut_s_ouvre_et_se_ferme",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 200, 2000 }, { true, 200, 20000 });
      },
      { { true, 200, 2000 }, { true, 200, 20000 } } },
    { "bas_s_ouvre_et_se_ferme",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 200, 2000 }, { true, 20, 2000 });
      },
      { { true, 200, 2000 }, { true, 20, 2000 } } },
    { "bande_basculee",
      0.9,
      [] (double t, std::mt19937&) {
          return alterner (t, { true, 200, 2000 }, { false, 200, 2000 });
      },
      { { true, 200, 2000 }, { false, 200, 2000 } } },
    { "valeurs_aberrantes",
      1.2,
      [] (double t, std::mt19937& h)
      {
          if (t < 0.1 || t >= 1.1)
              return Bords{ true, 200, 2000 };
          const float valeurs[] = { nan, inf, -inf, 1.0e30f, -1.0e30f, 0.0f, 5.0e4f, 300.0f, 3000.0f };
          std::uniform_int_distribution<std::size_t> choix (0, std::size (valeurs) - 1);
          return Bords{ true, valeurs[choix (h)], valeurs[choix (h)] };
      },
      { { true, 200, 2000 }, { true, 20, 40 }, { true, 10000, 20000 }, { true, 300, 3000 } } },
};

float crete (const std::vector<float>& s, std::size_t depuis = 0)
{
    float c = 0.0f;
    for (std::size_t i = depuis; i < s.size(); ++i)
        c = std::max (c, std::fabs (s[i]));
    return c;
}

/** Runs `entree` in stereo through a fresh engine with the edges `bords` gives each block; returns the
    left output (both channels carry the same signal). */
std::vector<float> passer (const std::vector<float>& entree, double fe, float quantite,
                           const std::function<Bords (double)>& bords)
{
    Moteur m;
    m.preparer (fe);
    Moteur::Reglages r;
    r.quantite = quantite;
    r.forme = 5;   // Porte: the gain drops and comes back as fast as the smoothing lets it
    r.vitesse = 3; // 1/8: a dip every 0.25 s at 120 BPM
    Moteur::Hote hote{ true, true, 120.0, 0.0 };
    essais::Canaux canaux{ entree, entree };
    const int n = static_cast<int> (entree.size());
    for (int debut = 0; debut < n; debut += bloc)
    {
        const Bords b = bords (debut / fe);
        r.bande = b.bande;
        r.bas = b.bas;
        r.haut = b.haut;
        hote.ppq = debut / fe * 2.0;
        float* p[2] = { canaux[0].data() + debut, canaux[1].data() + debut };
        m.traiter (p, 2, nullptr, 0, std::min (bloc, n - debut), r, hote);
    }
    return canaux[0];
}

std::string cle (const char* a, const char* b, double fe, const char* c)
{
    return std::string (a) + "_" + b + "_" + std::to_string (static_cast<int> (fe)) + "_" + c;
}
} // namespace

TEST (BordsMobiles, PasDeCreteQuandLesBordsBougent)
{
    for (const double fe : { 44100.0, 48000.0, 192000.0 })
        for (const auto& s : signaux)
            for (const auto& c : changements)
            {
                const int n = static_cast<int> (c.duree * fe);
                const auto entree = signal (s, n, fe);
                const std::string ou = std::string (c.nom) + ", " + s.nom + ", " + std::to_string (fe);

                // Depth 0: the steady output of each setting the change goes through, once settled.
                float stable = crete (entree);
                for (const Bords& b : c.stables)
                    stable = std::max (stable, crete (passer (entree, fe, 0.0f, [b] (double) { return b; }),
                                                      std::size_t (0.2 * fe)));
                std::mt19937 hasard (5);
                const auto bords = [&] (double t) { return c.bords (t, hasard); };
                const float sansCreux = crete (passer (entree, fe, 0.0f, bords));
                EXPECT_LE (sansCreux, borne * stable) << ou << ", profondeur 0";
                ::testing::Test::RecordProperty (cle (c.nom, s.nom, fe, "q0"),
                                                 std::to_string (sansCreux / stable));

                // Full depth: dips every 0.25 s, never much above the input.
                hasard.seed (5);
                const float avecCreux = crete (passer (entree, fe, 100.0f, bords));
                EXPECT_LE (avecCreux, borne * crete (entree)) << ou << ", profondeur 100";
                ::testing::Test::RecordProperty (cle (c.nom, s.nom, fe, "q100"),
                                                 std::to_string (avecCreux / crete (entree)));
            }
}

namespace
{
/** Runs silence through `s` in blocks of 64 with the given edges until `fini` holds, at most one
    second; returns the samples it took. */
int jusqua (marelo::SeparateurBande& s, double fe, Bords b, const std::function<bool()>& fini)
{
    const float zeros[64] = {};
    float sortie[64];
    int n = 0;
    while (n < fe)
    {
        s.debutBloc (b.bande, b.bas, b.haut);
        if (fini())
            return n;
        s.traiterStereo (zeros, zeros, sortie, sortie, zeros, 64);
        n += 64;
    }
    return n;
}
} // namespace

TEST (BordsMobiles, UnBordGlisseEtArriveEnMoinsDe100Ms)
{
    struct Cas
    {
        Bords de, a;
        bool bordBas; // which edge moves
    };
    const Cas cas[] = {
        { { true, 21, 20000 }, { true, 10000, 20000 }, true },
        { { true, 10000, 20000 }, { true, 21, 20000 }, true },
        { { true, 20, 40 }, { true, 20, 19800 }, false },
        { { true, 20, 19800 }, { true, 20, 40 }, false },
        { { true, 150, 8000 }, { true, 2000, 8000 }, true },
        { { true, 20, 2000 }, { true, 20, 150 }, false },
    };
    for (const double fe : { 44100.0, 48000.0, 192000.0 })
        for (const auto& c : cas)
        {
            marelo::SeparateurBande s;
            s.preparer (fe);
            const auto bord = [&] { return c.bordBas ? s.bordBas() : s.bordHaut(); };
            jusqua (s, fe, c.de, [&] { return !s.glisse(); });
            const double depart = bord(), cible = c.bordBas ? c.a.bas : c.a.haut;

            // On its way the edge moves towards the target and never past it.
            double precedent = depart;
            bool enChemin = true;
            const int n = jusqua (s, fe, c.a,
                                  [&]
                                  {
                                      const double f = bord();
                                      enChemin = enChemin && (f - precedent) * (cible - depart) >= 0.0 &&
                                                 (cible - f) * (cible - depart) >= 0.0;
                                      precedent = f;
                                      return f == cible && !s.glisse();
                                  });
            const std::string ou =
                std::to_string (depart) + " -> " + std::to_string (cible) + " at " + std::to_string (fe);
            EXPECT_TRUE (enChemin) << ou;
            EXPECT_LE (n, 0.1 * fe) << ou;
            EXPECT_GE (n, 0.005 * fe) << ou << ": it jumped";
        }
}

TEST (BordsMobiles, UnBordQuiSOuvreGlisseJusquAuBoutPuisSeRetire)
{
    for (const bool bas : { true, false })
    {
        marelo::SeparateurBande s;
        s.preparer (48000.0);
        jusqua (s, 48000.0, { true, 300, 3000 }, [&] { return !s.glisse(); });

        // Opened: still in use while it glides out, then out of use at the end of its range.
        const Bords ouvert = bas ? Bords{ true, 20, 3000 } : Bords{ true, 300, 20000 };
        s.debutBloc (ouvert.bande, ouvert.bas, ouvert.haut);
        EXPECT_TRUE (bas ? s.basActif() : s.hautActif());
        const int n = jusqua (s, 48000.0, ouvert, [&] { return !(bas ? s.basActif() : s.hautActif()); });
        EXPECT_LE (n, 0.1 * 48000.0 + 64) << bas;
        EXPECT_EQ (bas ? s.bordBas() : s.bordHaut(), bas ? 20.0 : 20000.0);

        // Closed again: it comes back from the end of its range.
        s.debutBloc (true, 300, 3000);
        EXPECT_TRUE (s.glisse());
        EXPECT_TRUE (bas ? s.basActif() : s.hautActif());
        EXPECT_GT (std::fabs (std::log ((bas ? s.bordBas() : s.bordHaut()) / (bas ? 300.0 : 3000.0))), 1.0);
    }
}
