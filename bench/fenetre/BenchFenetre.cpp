// Cost of the window's painting with the software renderer: a whole paint with a warm backdrop
// cache, one backdrop rebuild, and one timer tick while the host plays (read-outs moving the marker
// and the volume read-out, and the repaint of what they changed).

#include "InspectionEditeur.h"
#include "MareloEditor.h"
#include "MareloProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
struct Banc
{
    MareloProcessor processeur;
    MareloEditor editeur{ processeur };
    juce::Image image;
    float echelle;

    Banc (int largeur, int hauteur, float s, bool perso)
        : image (juce::SoftwareImageType().create (juce::Image::ARGB, juce::roundToInt (largeur * s),
                                                   juce::roundToInt (hauteur * s), true))
        , echelle (s)
    {
        editeur.setSize (largeur, hauteur);
        if (perso)
        {
            regler (marelo::ids::forme, static_cast<float> (marelo::indexPerso));
            std::vector<marelo::PointForme> points;
            for (int i = 0; i < 32; ++i)
                points.push_back (
                    { static_cast<float> (i) / 31.0f, (i % 2) != 0 ? 0.2f : 0.9f, (i % 3 - 1) * 0.5f });
            processeur.definirFormePerso (points, false);
        }
        peindre ({}); // builds the backdrop cache
    }

    void regler (const char* id, float v)
    {
        auto* p = processeur.getArbre().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    /** Paints the editor and its children as a window repaint of `zones` would (all when empty):
        the rectangles in physical pixels, then the scale. */
    void peindre (const juce::RectangleList<int>& zones)
    {
        juce::Graphics g (image);
        if (!zones.isEmpty())
        {
            juce::RectangleList<int> physiques;
            for (const auto& r : zones)
                physiques.add ((r.toFloat() * echelle).getSmallestIntegerContainer());
            g.reduceClipRegion (physiques);
        }
        g.addTransform (juce::AffineTransform::scale (echelle));
        editeur.paintEntireComponent (g, true);
    }

    /** What a playing host publishes between two ticks: the dip moved on, the volume with it. */
    void avancer (int tic)
    {
        const auto& m = processeur.getMoteur();
        const float phase = static_cast<float> (tic % 30) / 30.0f;
        const_cast<std::atomic<float>&> (m.phaseAffichee).store (phase);
        const_cast<std::atomic<float>&> (m.gainMin).store (0.1f + 0.9f * phase);
    }
};

void peintureComplete (benchmark::State& etat, int w, int h, float s)
{
    Banc banc (w, h, s, false);
    for (auto _ : etat)
        banc.peindre ({});
    etat.counters["reconstructions"] = InspectionEditeur (banc.editeur).fond()->getReconstructions();
}

void reconstructionFond (benchmark::State& etat, int w, int h, float s)
{
    Banc banc (w, h, s, false);
    auto& fond = const_cast<Fond&> (*InspectionEditeur (banc.editeur).fond());
    for (auto _ : etat)
        benchmark::DoNotOptimize (fond.rendre (juce::roundToInt (w * s), juce::roundToInt (h * s), s));
}

void tic (benchmark::State& etat, int w, int h, float s, bool perso)
{
    Banc banc (w, h, s, perso);
    int n = 0;
    for (auto _ : etat)
    {
        banc.avancer (++n);
        const auto zones = banc.editeur.lireProcesseur();
        if (!zones.isEmpty())
            banc.peindre (zones);
    }
    etat.counters["couches"] = InspectionEditeur (banc.editeur).calqueCourbe().getReconstructions();
}
} // namespace

BENCHMARK_CAPTURE (peintureComplete, defaut_x1, 720, 610, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (peintureComplete, max_x2, 1300, 900, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reconstructionFond, defaut_x1, 720, 610, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (reconstructionFond, max_x2, 1300, 900, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, tempo_defaut_x1, 720, 610, 1.0f, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, tempo_defaut_x2, 720, 610, 2.0f, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, tempo_max_x1, 1300, 900, 1.0f, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, tempo_max_x2, 1300, 900, 2.0f, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, perso32_defaut_x1, 720, 610, 1.0f, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, perso32_defaut_x2, 720, 610, 2.0f, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, perso32_max_x1, 1300, 900, 1.0f, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (tic, perso32_max_x2, 1300, 900, 2.0f, true)->Unit (benchmark::kMillisecond);

// JUCE must be initialised (message manager, fonts) before any editor exists.
int main (int argc, char** argv)
{
    setenv ("SOLVANE_PORT_ESSAI", "29100", 0); // keep the processors' network members off a user's leader
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
