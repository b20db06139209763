// The curve view's repaints: what a tick repaints, laid over the pixels already shown, gives exactly
// the pixels of a whole paint, at whole and fractional scales; the still layer gives the pixels of
// direct drawing; a tick that changes nothing repaints nothing and moving parts never redraw the
// still layer; a drag on the drawn shape repaints a little of the view, and what it repaints,
// laid over the display, gives the pixels of a full repaint, the pointer leaving the window too.
#include "Outils.h"

#include "InspectionEditeur.h"
#include "MareloEditor.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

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

    /** The curve view drawn straight, without its still layer, over the backdrop. */
    juce::Image direct()
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (editeur.getWidth() * s),
                           juce::roundToInt (editeur.getHeight() * s), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (s));
        // Within the view and the outer half of its border.
        g.reduceClipRegion (InspectionEditeur (editeur).zoneCourbe().expanded (1));
        const_cast<Fond*> (InspectionEditeur (editeur).fond())
            ->dessiner (g, editeur.getWidth(), editeur.getHeight());
        editeur.dessinerCourbe (g, InspectionEditeur (editeur).zoneCourbe().toFloat());
        return image;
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
        EXPECT_EQ (
            differences (fenetre, direct(), physique (InspectionEditeur (editeur).zoneCourbe().expanded (1))),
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

namespace
{
/** Stands between the editor and its window: keeps every rectangle the editor (or a child) asks to
    have repainted, as the window would receive it, and paints as if it were not there. */
struct Releve : juce::CachedComponentImage
{
    explicit Releve (juce::Component& c)
        : composant (c)
    {
    }

    void paint (juce::Graphics& g) override { composant.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        zones.add (composant.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        zones.add (r);
        return true;
    }
    void releaseResources() override {}

    juce::Component& composant;
    juce::RectangleList<int> zones;
};

/** The editor in a real window, with the benchmark's 32-point drawn shape at full depth, a mouse,
    and what it asks to repaint. */
struct Glisser : Repeinture
{
    std::unique_ptr<essais::Fenetre> fenetre;
    std::unique_ptr<essais::Souris> souris;
    Releve* releve = nullptr;

    static constexpr int pointTire = 15;

    void SetUp() override
    {
        Repeinture::SetUp();
        banc.regler ("forme", 6.0f);
        banc.regler ("quantite", 100.0f);
        std::vector<marelo::PointForme> points;
        for (int i = 0; i < 32; ++i)
            points.push_back ({ static_cast<float> (i) / 31.0f, (i % 2) != 0 ? 0.2f : 0.9f,
                                static_cast<float> (i % 3 - 1) * 0.5f });
        banc.processeur.definirFormePerso (points, false);
        fenetre = std::make_unique<essais::Fenetre> (editeur, editeur.getWidth(), editeur.getHeight());
        souris = std::make_unique<essais::Souris> (editeur);
        releve = new Releve (editeur);
        editeur.setCachedComponentImage (releve); // the editor owns it from here
        editeur.lireProcesseur();
        ecran = toutPeindre();
        releve->zones.clear();
    }

    void TearDown() override
    {
        souris.reset();
        editeur.setCachedComponentImage (nullptr);
        fenetre.reset();
    }

    std::vector<marelo::PointForme> points() const { return banc.processeur.lireFormePerso().points; }

    /** The whole window painted with the curve view's still layer drawn afresh: drawn at another
        scale first, it must be drawn again whole at this one. */
    juce::Image repeintureComplete()
    {
        juce::Image ailleurs (juce::Image::ARGB, juce::roundToInt (editeur.getWidth() * (s + 1.0f)),
                              juce::roundToInt (editeur.getHeight() * (s + 1.0f)), true);
        {
            juce::Graphics g (ailleurs);
            g.addTransform (juce::AffineTransform::scale (s + 1.0f));
            editeur.paintEntireComponent (g, true);
        }
        return toutPeindre();
    }

    /** The display's next frame, at the window's tick: what was asked to be repainted since the
        last one, laid over it, gives the pixels of a full repaint, and only retouches the still
        layer. Returns the area asked for, in window units. */
    juce::int64 image (const std::string& etape)
    {
        editeur.lireProcesseur();
        juce::RectangleList<int> physiques;
        juce::int64 aire = 0;
        for (const auto& r : releve->zones)
        {
            physiques.add (physique (r));
            aire += static_cast<juce::int64> (r.getWidth()) * r.getHeight();
        }
        releve->zones.clear();
        const int couches = InspectionEditeur (editeur).calqueCourbe().getReconstructions();
        peindre (ecran, physiques);
        EXPECT_EQ (InspectionEditeur (editeur).calqueCourbe().getReconstructions(), couches)
            << etape << ": the still layer is retouched, not drawn again whole";

        const auto attendu = repeintureComplete();
        EXPECT_EQ (
            differences (ecran, attendu, physique (InspectionEditeur (editeur).zoneCourbe().expanded (1))), 0)
            << etape << " at scale " << s;
        ecran = attendu; // one fault reported once
        releve->zones.clear();
        return aire;
    }
};
} // namespace

TEST_P (Glisser, NeRepeintQueCeQuiChangeEtDonneLaPeintureComplete)
{
    const auto vue = InspectionEditeur (editeur).zoneCourbe();
    const auto aireVue = static_cast<juce::int64> (vue.getWidth()) * vue.getHeight();
    const auto centre = editeur.versEcran (static_cast<float> (pointTire) / 31.0f, 0.2f).roundToInt();
    souris->survoler (centre.x, centre.y);
    EXPECT_EQ (InspectionEditeur (editeur).pointSurvole(), pointTire);
    EXPECT_LT (image ("hover") * 20, aireVue) << "a hover repaints its mark";
    souris->appuyer (centre.x, centre.y);
    image ("press");

    // Moves inside the plot, one to three between two frames, as when the pointer outruns the
    // display: each frame repaints a few columns, never the whole view.
    const juce::Point<int> dedans[] = { { centre.x, 250 },     { centre.x, 240 },     { centre.x + 3, 200 },
                                        { centre.x + 5, 180 }, { centre.x - 4, 160 }, { centre.x, 110 } };
    int pas = 0;
    for (const auto& p : dedans)
    {
        souris->glisser (p.x, p.y);
        if (++pas % 2 == 0)
        {
            EXPECT_LT (image ("drag inside") * 4, aireVue) << "a drag repaints the columns it changes";
        }
    }

    // Out of the window at full speed, every way, and back: the point follows to the limits its
    // neighbours and the levels set, and the view shows exactly that.
    struct Sortie
    {
        juce::Point<int> ou;
        float x, y;
    };
    const float gauche = 14.0f / 31.0f, droite = 16.0f / 31.0f;
    const Sortie sorties[] = { { { centre.x, -3000 }, -1.0f, 1.0f }, { { -5000, 9000 }, gauche, 0.0f },
                               { { 9000, -9000 }, droite, 1.0f },    { { centre.x, 200 }, -1.0f, -1.0f },
                               { { -100000, -50 }, gauche, 1.0f },   { { 5000, 5000 }, droite, 0.0f } };
    for (const auto& sortie : sorties)
    {
        souris->glisser (sortie.ou.x, sortie.ou.y);
        const auto pts = points();
        ASSERT_EQ (pts.size(), 32u);
        const auto& pt = pts[(size_t) pointTire];
        if (sortie.x >= 0.0f)
        {
            EXPECT_FLOAT_EQ (pt.x, sortie.x) << sortie.ou.toString();
        }
        if (sortie.y >= 0.0f)
        {
            EXPECT_EQ (pt.y, sortie.y) << sortie.ou.toString();
        }
        EXPECT_TRUE (pt.x >= gauche && pt.x <= droite && pt.y >= 0.0f && pt.y <= 1.0f)
            << sortie.ou.toString();
        image ("drag out of the window to " + sortie.ou.toString().toStdString());
    }

    souris->relacher (5000, 5000);
    EXPECT_EQ (InspectionEditeur (editeur).pointTire(), -1);
    image ("release");
    EXPECT_GT (InspectionEditeur (editeur).calqueCourbe().getRetouches(), 0);

    // The ticks after it find everything shown already.
    EXPECT_TRUE (editeur.lireProcesseur().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Echelles, Glisser, ::testing::Values (1.0f, 1.25f, 2.0f));
