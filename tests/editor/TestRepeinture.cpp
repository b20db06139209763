// The curve view's repaints: what a tick repaints, laid over the pixels already shown, gives exactly
// the pixels of a whole paint, at whole and fractional scales; the still layer gives the pixels of
// direct drawing; a tick that changes nothing repaints nothing and moving parts never redraw the
// still layer.
#include "Outils.h"

#include "InspectionEditeur.h"
#include "MareloEditor.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
struct Repeinture : ::testing::TestWithParam<float>
{
    essais::Banc banc;
    MareloEditor editeur{ banc.processeur };
    const float s = GetParam();
    juce::Image ecran; ///< what the display shows, in physical pixels

    void SetUp() override
    {
        publier (banc.processeur.getMoteur().phaseAffichee, -1.0f);
        ecran = toutPeindre();
    }

    /** Overwrites a read-out as the audio thread publishes it. */
    template <typename T>
    static void publier (const std::atomic<T>& lecture, T valeur)
    {
        const_cast<std::atomic<T>&> (lecture).store (valeur);
    }

    juce::Rectangle<int> physique (juce::Rectangle<int> r) const
    {
        return (r.toFloat() * s).getSmallestIntegerContainer();
    }

    /** Paints the editor over `image` where the clip lets it, as the window's peer does: the
        repainted rectangles in physical pixels, then the scale. */
    void peindre (juce::Image& image, const juce::RectangleList<int>& clip)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        g.addTransform (juce::AffineTransform::scale (s));
        editeur.paintEntireComponent (g, true);
    }

    juce::Image toutPeindre()
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (editeur.getWidth() * s),
                           juce::roundToInt (editeur.getHeight() * s), true);
        peindre (image, juce::RectangleList<int> (image.getBounds()));
        return image;
    }

    static int differences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> zone)
    {
        int n = 0;
        juce::Rectangle<int> ou;
        for (int y = zone.getY(); y < zone.getBottom(); ++y)
            for (int x = zone.getX(); x < zone.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                {
                    ++n;
                    ou = ou.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ou.getUnion ({ x, y, 1, 1 });
                    if (n < 4)
                        std::cerr << x << "," << y << " " << a.getPixelAt (x, y).toString() << " "
                                  << b.getPixelAt (x, y).toString() << "\n";
                }
        if (n > 0)
            std::cerr << "in " << ou.toString() << "\n";
        return n;
    }

    /** One tick: the read-outs' repaints laid over the display, compared with a whole paint. */
    juce::RectangleList<int> tic (const char* etape)
    {
        const auto zones = editeur.lireProcesseur();
        juce::RectangleList<int> physiques;
        for (const auto& r : zones)
            physiques.add (physique (r));
        peindre (ecran, physiques);

        // The controls repaint themselves; the curve view's pixels are the tick's to keep right.
        const auto attendu = toutPeindre();
        EXPECT_EQ (
            differences (ecran, attendu, physique (InspectionEditeur (editeur).zoneCourbe().expanded (1))), 0)
            << etape << " at scale " << s;
        ecran = attendu; // one fault reported once
        return zones;
    }
};
} // namespace

TEST_P (Repeinture, LesZonesRepeintesDonnentLaPeintureComplete)
{
    const auto& m = banc.processeur.getMoteur();
    banc.regler ("quantite", 80.0f);
    tic ("depth");

    // Tempo: the marker runs along the curve, with the volume read-out.
    for (const auto& [phase, gain] :
         { std::pair{ 0.0f, 1.0f }, { 0.02f, 0.5f }, { 0.4f, 0.2f }, { 0.97f, 0.9f } })
    {
        publier (m.phaseAffichee, phase);
        publier (m.gainMin, gain);
        tic ("marker");
    }
    publier (m.phaseAffichee, -1.0f);
    tic ("marker at rest");

    // A resize repaints everything before the next tick, with the marker where the new size puts it.
    publier (m.phaseAffichee, 0.0f);
    tic ("marker at the start");
    editeur.setSize (1000, 700);
    ecran = toutPeindre();
    publier (m.phaseAffichee, 0.6f);
    tic ("after a resize");

    // Sidechain: a hit's flash around the marker and on the threshold, the meter's bar.
    banc.regler ("mode", 1.0f);
    tic ("mode");
    publier (m.sidechainPresente, true);
    publier (m.niveauDb, -12.0f);
    tic ("meter");
    publier (m.coups, m.coups.load() + 1);
    publier (m.phaseAffichee, 0.1f);
    tic ("hit");
    for (int i = 0; i < 10; ++i)
    {
        publier (m.niveauDb, -12.0f - 6.0f * static_cast<float> (i));
        publier (m.phaseAffichee, 0.1f + 0.08f * static_cast<float> (i));
        tic ("flash fading");
    }
    banc.regler ("seuil", -20.0f);
    tic ("threshold");
    publier (m.sidechainPresente, false);
    tic ("side-chain unplugged");

    // The drawn shape, and a change of it from the processor.
    banc.regler ("forme", 6.0f);
    tic ("shape");
    banc.processeur.definirFormePerso ({ { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.7f, 0.5f }, { 1.0f, 1.0f, 0.0f } },
                                       false);
    tic ("points");
}

TEST_P (Repeinture, LaCoucheFixeDonneLesPixelsDuDessinDirect)
{
    const auto& m = banc.processeur.getMoteur();
    for (const float mode : { 0.0f, 1.0f })
    {
        banc.regler ("mode", mode);
        publier (m.phaseAffichee, 0.3f);
        publier (m.sidechainPresente, true);
        publier (m.niveauDb, -20.0f);
        editeur.lireProcesseur();
        const auto fenetre = toutPeindre();

        juce::Image direct (juce::Image::ARGB, fenetre.getWidth(), fenetre.getHeight(), true);
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (s));
            // Within the view and the outer half of its border.
            g.reduceClipRegion (InspectionEditeur (editeur).zoneCourbe().expanded (1));
            const_cast<Fond*> (InspectionEditeur (editeur).fond())
                ->dessiner (g, editeur.getWidth(), editeur.getHeight());
            editeur.dessinerCourbe (g, InspectionEditeur (editeur).zoneCourbe().toFloat());
        }
        EXPECT_EQ (
            differences (fenetre, direct, physique (InspectionEditeur (editeur).zoneCourbe().expanded (1))),
            0)
            << "mode " << mode << " at scale " << s;
    }
}

TEST_P (Repeinture, UnTicSansChangementNeRepeintRien)
{
    const auto& m = banc.processeur.getMoteur();
    banc.regler ("mode", 1.0f); // host stopped, nothing plugged in
    tic ("mode");
    EXPECT_TRUE (tic ("nothing").isEmpty());

    // The marker moving is cheap: the still layer is not drawn again.
    const int couches = InspectionEditeur (editeur).calqueCourbe().getReconstructions();
    publier (m.phaseAffichee, 0.25f);
    EXPECT_FALSE (tic ("marker").isEmpty());
    publier (m.phaseAffichee, 0.5f);
    tic ("marker");
    EXPECT_EQ (InspectionEditeur (editeur).calqueCourbe().getReconstructions(), couches);

    banc.regler ("quantite", 30.0f);
    tic ("depth");
    EXPECT_GT (InspectionEditeur (editeur).calqueCourbe().getReconstructions(), couches)
        << "the depth reshapes the curve";
}

INSTANTIATE_TEST_SUITE_P (Echelles, Repeinture, ::testing::Values (1.0f, 1.25f, 2.0f));
