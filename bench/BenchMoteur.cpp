// Cost of Moteur::traiter per stereo frame at 48 kHz in blocks of 256, and the real-time factor.

#include "Moteur.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Times Moteur::traiter under several settings. Each benchmark function builds its settings with
// reglages and hands them to mesurer, which prepares a fresh engine and feeds it successive blocks
// from one shared set of looping test signals. The signals are built once, on first use, and only
// read afterwards, while each run owns its engine and working buffers. Setup stays outside the
// timed loop, so the counters cover the block copies and the processing.
constexpr double fe = 48000.0;
constexpr int bloc = 256;
constexpr int secondes = 4;
constexpr int total = static_cast<int> (fe) * secondes;

struct Signaux
{
    std::vector<float> gauche, droite, kick;

    Signaux()
        : gauche (total)
        , droite (total)
        , kick (total, 0.0f)
    {
        // A noisy chord on the main input, a kick every beat at 120 BPM on the side-chain.
        std::mt19937 gen (7);
        std::uniform_real_distribution<float> loi (-0.05f, 0.05f);
        for (int i = 0; i < total; ++i)
        {
            const double t = i / fe;
            const double accord = 0.2 * (std::sin (2 * M_PI * 220 * t) + std::sin (2 * M_PI * 277.2 * t) +
                                         std::sin (2 * M_PI * 329.6 * t));
            gauche[std::size_t (i)] = static_cast<float> (accord) + loi (gen);
            droite[std::size_t (i)] = static_cast<float> (accord) + loi (gen);
            const double dansTemps = std::fmod (t, 0.5);
            // The pitch term falls from 150 towards 50 while the level decays from 0.8. At the end
            // of the beat the level is about 0.8 * exp (-6.25) = 0.0015 and the sine restarts at
            // 0, so the seam between beats is tiny.
            kick[std::size_t (i)] = static_cast<float> (
                0.8 * std::exp (-dansTemps / 0.08) *
                std::sin (2 * M_PI * (50 + 100 * std::exp (-dansTemps / 0.02)) * dansTemps));
        }
    }
};

const Signaux& signaux()
{
    // Built by the first caller before its timed loop starts, so generating the four seconds is
    // not counted.
    static const Signaux s;
    return s;
}

void mesurer (benchmark::State& etat, const marelo::Moteur::Reglages& r, bool avx = true)
{
    const Signaux& s = signaux();
    marelo::Moteur moteur;
    moteur.preparer (fe);
    moteur.choisirAvx (avx);
    std::vector<float> gauche (bloc), droite (bloc);
    float* principaux[2] = { gauche.data(), droite.data() };
    marelo::Moteur::Hote hote{ true, true, 120.0, 0.0 };

    int position = 0;
    std::int64_t trames = 0;
    for (auto _ : etat)
    {
        // The engine gets mutable pointers to these buffers, so they are refilled on each pass:
        // the input is the source signal, whatever the previous pass left in them.
        std::copy_n (s.gauche.begin() + position, bloc, gauche.begin());
        std::copy_n (s.droite.begin() + position, bloc, droite.begin());
        const float* sidechain[2] = { s.kick.data() + position, s.kick.data() + position };
        // Two beats per second at 120 BPM: position 24000 gives 0.5 * 2 = 1.0, the frame where the
        // second kick starts. This factor, the tempo in hote and the 0.5 s kick period must agree.
        hote.ppq = position / fe * 2.0;
        moteur.traiter (principaux, 2, sidechain, 2, bloc, r, hote);
        benchmark::DoNotOptimize (gauche.data());
        benchmark::ClobberMemory();
        // total - bloc is 191744, or 749 blocks, so position stays a multiple of 256 and peaks at
        // 191488, which keeps every read inside the vectors. After that block the position and ppq
        // jump back to 0.
        position = (position + bloc) % (total - bloc);
        trames += bloc;
    }

    // Per frame: the copy of the input block is included, a few percent at most.
    etat.counters["ns_trame"] =
        benchmark::Counter (double (trames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio per second of measured time: 480000 frames in 0.1 s give 10 / 0.1 = 100.
    etat.counters["temps_reel_x"] = benchmark::Counter (double (trames) / fe, benchmark::Counter::kIsRate);
}

marelo::Moteur::Reglages reglages (int forme, bool sidechain, bool ecouteAutre = false)
{
    marelo::Moteur::Reglages r;
    r.forme = forme;
    r.modeSidechain = sidechain;
    r.ecouteAutre = ecouteAutre;
    return r;
}

void TempoClassique (benchmark::State& etat)
{
    mesurer (etat, reglages (0, false));
}
void TempoPerso (benchmark::State& etat)
{
    mesurer (etat, reglages (marelo::indexPerso, false));
}
void TempoCourt (benchmark::State& etat)
{
    mesurer (etat, reglages (1, false));
}
void TempoLong (benchmark::State& etat)
{
    mesurer (etat, reglages (2, false));
}
void SidechainKick (benchmark::State& etat)
{
    mesurer (etat, reglages (0, true, false));
}
/** The same listening with its stereo filters in two lanes, as on a processor without AVX. */
void SidechainKickDeuxVoies (benchmark::State& etat)
{
    mesurer (etat, reglages (0, true, false), false);
}
void SidechainToutLeSon (benchmark::State& etat)
{
    mesurer (etat, reglages (0, true, true));
}
void BandeDeuxBords (benchmark::State& etat)
{
    // Differs from TempoClassique only in the three band fields, so the two figures can be
    // compared directly.
    auto r = reglages (0, false);
    r.bande = true;
    r.bas = 200.0f;
    r.haut = 3000.0f;
    mesurer (etat, r);
}
} // namespace

BENCHMARK (TempoClassique);
BENCHMARK (TempoPerso);
BENCHMARK (SidechainKick);
BENCHMARK (SidechainKickDeuxVoies);
BENCHMARK (SidechainToutLeSon);
BENCHMARK (BandeDeuxBords);
BENCHMARK (TempoCourt);
BENCHMARK (TempoLong);

BENCHMARK_MAIN();
