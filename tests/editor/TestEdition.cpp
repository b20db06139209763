// Drawing the "Perso" shape with real mouse events on the editor in a real window: every gesture
// is checked against the shape the processor stored and the state changes the host was told of.
#include "Outils.h"

#include "InspectionEditeur.h"
#include "MareloEditor.h"
#include "TexteForme.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Points = std::vector<marelo::PointForme>;

// The third value of a point is the rounding of the segment that starts there; 0 is a straight
// line. The first segment's handle is thus drawn at its middle, (0.125, 0.15). The inner levels
// 0.3 and 0.6 lie well away from silence and full volume, so nothing snaps before a gesture moves
// it.
const Points base{ { 0.0f, 0.0f, 0.0f }, { 0.25f, 0.3f, 0.0f }, { 0.5f, 0.6f, 0.0f }, { 1.0f, 1.0f, 0.0f } };

/** Counts the reports a host gets that the plug-in's own state (not a parameter) changed. */
struct EspionEtat : juce::AudioProcessorListener
{
    // The interface requires this override; parameter changes are left out of the count.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        // The same callback also carries other changes, such as latency or parameter names, and
        // this flag tells them apart.
        if (d.nonParameterStateChanged)
            ++changements;
    }
    int changements = 0;
};

// An editor in a real window, prepared so that pixel positions in the tests have fixed meanings.
// Members are destroyed in reverse order, so the spy goes before the processor it listens to and
// has to be unregistered in TearDown.
struct Edition : ::testing::Test
{
    essais::Banc banc;
    MareloEditor editeur{ banc.processeur };
    std::unique_ptr<essais::Fenetre> fenetre;
    std::unique_ptr<essais::Souris> souris;
    EspionEtat espion;

    void SetUp() override
    {
        // Shape 6 is the editable one. Together with mode 0 and full depth it gives the plot from
        // (66, 100) to (690, 294), with level 0 at the bottom and level 1 at the top.
        banc.regler ("forme", 6.0f);
        banc.regler ("mode", 0.0f);
        banc.regler ("quantite", 100.0f);
        banc.processeur.definirFormePerso (base, false);
        fenetre = std::make_unique<essais::Fenetre> (editeur, editeur.getWidth(), editeur.getHeight());
        souris = std::make_unique<essais::Souris> (editeur);
        // Added last so that the preparation above is not counted. Tests that later call
        // definirFormePerso with false also count on it reporting nothing.
        banc.processeur.addListener (&espion);
    }

    void TearDown() override
    {
        banc.processeur.removeListener (&espion);
        // The mouse and the window both work on the editor, so they are let go while it still
        // exists.
        souris.reset();
        fenetre.reset();
    }

    // Reads the shape back from the processor, so the tests check what was really stored and not
    // what the editor displays.
    Points points() const { return banc.processeur.lireFormePerso().points; }

    /** Where a point of the shape is drawn, to the nearest pixel. */
    juce::Point<int> ecran (float p, float v) const { return editeur.versEcran (p, v).roundToInt(); }

    void glisser (juce::Point<int> de, juce::Point<int> a)
    {
        // The pointer hovers before pressing, as a real one would, then passes through the
        // midpoint so that the drag has more than one step.
        souris->survoler (de.x, de.y);
        souris->appuyer (de.x, de.y);
        // Taken after the press, so the check below covers the movement alone; the release is
        // where a report is expected.
        const int avant = espion.changements;
        souris->glisser ((de.x + a.x) / 2, (de.y + a.y) / 2);
        souris->glisser (a.x, a.y);
        EXPECT_EQ (espion.changements, avant) << "nothing reported while the drag goes on";
        souris->relacher (a.x, a.y);
    }
};

/** The plot at the default size in Tempo mode: (66, 100, 624, 194), full depth. */
constexpr float niveauA (int y)
{
    // For example, y 250 is 44 pixels above the bottom, a level of 44/194 = 0.227.
    return (294.0f - static_cast<float> (y)) / 194.0f;
}

// One gesture and its outcome: what to do with the mouse, how many state reports the host should
// get, and a check on the stored points. The name ends up in the test's name, so it must be
// unique.
struct Geste
{
    const char* nom;
    std::function<void (Edition&)> faire;
    int changements;
    std::function<void (const Points&)> verifier;
};

// The coordinates assume the default size: x 66 is position 0 and x 690 is position 1. Gestures
// that change nothing expect zero reports and the base shape unchanged. For the handle, 90 pixels
// upwards takes the rounding from 0 to 1, and a pull of 300 downwards stops at -1.
const Geste gestes[] = {
    { "premier point glisse de cote",
      [] (Edition& e) {
          e.glisser ({ 66, 294 }, { 200, 250 });
      },
      1,
      [] (const Points& p)
      {
          // The mouse went to x 200, but an end point keeps its position and takes just the new
          // level.
          EXPECT_EQ (p[0].x, 0.0f);
          EXPECT_NEAR (p[0].y, niveauA (250), 1e-5f);
      } },
    { "dernier point glisse de cote",
      [] (Edition& e) {
          e.glisser ({ 690, 100 }, { 500, 150 });
      },
      1,
      [] (const Points& p)
      {
          EXPECT_EQ (p.back().x, 1.0f);
          EXPECT_NEAR (p.back().y, niveauA (150), 1e-5f);
      } },
    { "point interieur arrete par son voisin",
      [] (Edition& e) {
          // x 600 is position 534/624 = 0.856, past the next point at 0.5. The dragged point stops
          // there, and sharing the position is allowed: it makes a vertical step.
          e.glisser (e.ecran (0.25f, 0.3f), { 600, 236 });
      },
      1, [] (const Points& p) { EXPECT_EQ (p[1].x, 0.5f); } },
    { "aimante au seizieme et au silence",
      [] (Edition& e) {
          // Position 5/16 is drawn at x 261, 5 pixels from the drop, and y 289 is 5 pixels above
          // silence. Both are close enough to snap, so the results are exact.
          e.glisser (e.ecran (0.25f, 0.3f), { 266, 289 });
      },
      1,
      [] (const Points& p)
      {
          EXPECT_EQ (p[1].x, 0.3125f);
          EXPECT_EQ (p[1].y, 0.0f);
      } },
    { "aimante au plein volume",
      [] (Edition& e) {
          // The drop is 2 pixels from position 0.5 at x 378 and 4 pixels below full volume at y
          // 100.
          e.glisser (e.ecran (0.5f, 0.6f), { 380, 104 });
      },
      1,
      [] (const Points& p)
      {
          EXPECT_EQ (p[2].x, 0.5f);
          EXPECT_EQ (p[2].y, 1.0f);
      } },
    { "hors de portee des aimants",
      [] (Edition& e) {
          e.glisser (e.ecran (0.25f, 0.3f), { 275, 250 });
      },
      1,
      [] (const Points& p)
      {
          // x 275 lies 14 pixels from the sixteenth at 261 and 25 from the one at 300, so the
          // position stays 209/624 = 0.335.
          EXPECT_NEAR (p[1].x, 209.0f / 624.0f, 1e-5f);
          EXPECT_NEAR (p[1].y, niveauA (250), 1e-5f);
      } },
    { "double-clic a la position 0", [] (Edition& e) { e.souris->doubleCliquer (66, 200); }, 1,
      [] (const Points& p)
      {
          ASSERT_EQ (p.size(), 5u);
          EXPECT_EQ (p[0].x, 0.0f);
          // The end point already holds position 0, so the new point is placed just inside it and
          // the first point stays first.
          EXPECT_EQ (p[1].x, 0.001f);
          EXPECT_NEAR (p[1].y, niveauA (200), 1e-5f);
      } },
    { "double-clic a la position 1", [] (Edition& e) { e.souris->doubleCliquer (690, 200); }, 1,
      [] (const Points& p)
      {
          ASSERT_EQ (p.size(), 5u);
          // The same rule at the other end: the new point goes just before the last one.
          EXPECT_EQ (p[3].x, 0.999f);
          EXPECT_EQ (p[4].x, 1.0f);
      } },
    { "double-clic sur un point interieur",
      [] (Edition& e) { e.souris->doubleCliquer (e.ecran (0.25f, 0.3f).x, e.ecran (0.25f, 0.3f).y); }, 1,
      [] (const Points& p)
      {
          // Double-clicking adds a point in empty space but removes one when it hits an inner
          // point; the ends cannot be removed.
          ASSERT_EQ (p.size(), 3u);
          EXPECT_EQ (p[1].x, 0.5f);
      } },
    { "double-clic sur un bout", [] (Edition& e) { e.souris->doubleCliquer (66, 294); }, 0,
      [] (const Points& p) { EXPECT_EQ (p, base); } },
    { "clic droit sur un point interieur",
      [] (Edition& e) { e.souris->cliquerDroit (e.ecran (0.5f, 0.6f).x, e.ecran (0.5f, 0.6f).y); }, 1,
      [] (const Points& p)
      {
          ASSERT_EQ (p.size(), 3u);
          EXPECT_EQ (p[1].x, 0.25f);
      } },
    { "clic droit sur un bout", [] (Edition& e) { e.souris->cliquerDroit (690, 100); }, 0,
      [] (const Points& p) { EXPECT_EQ (p, base); } },
    { "poignee montee de 90 pixels",
      [] (Edition& e)
      { e.glisser (e.ecran (0.125f, 0.15f), e.ecran (0.125f, 0.15f) - juce::Point<int> (0, 90)); },
      1, [] (const Points& p) { EXPECT_FLOAT_EQ (p[0].arrondi, 1.0f); } },
    { "poignee descendue au-dela de -1",
      [] (Edition& e)
      { e.glisser (e.ecran (0.125f, 0.15f), e.ecran (0.125f, 0.15f) + juce::Point<int> (0, 300)); },
      1, [] (const Points& p) { EXPECT_EQ (p[0].arrondi, -1.0f); } },
    { "clic dans le vide", [] (Edition& e) { e.souris->cliquer (500, 290); }, 0,
      [] (const Points& p) { EXPECT_EQ (p, base); } },
};

// Edition already derives from ::testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Gestes : public Edition, public ::testing::WithParamInterface<Geste>
{
};
} // namespace

TEST_P (Gestes, ModifieLaFormeDuProcesseur)
{
    GetParam().faire (*this);
    EXPECT_EQ (espion.changements, GetParam().changements);
    GetParam().verifier (points());
    // -1 means that nothing is held: a drag must not stay active once its gesture is over.
    EXPECT_EQ (InspectionEditeur (editeur).pointTire(), -1);
    EXPECT_EQ (InspectionEditeur (editeur).poigneeTiree(), -1);
}

INSTANTIATE_TEST_SUITE_P (Souris, Gestes, ::testing::ValuesIn (gestes),
                          [] (const auto& cas)
                          {
                              // GoogleTest accepts letters, digits and underscores in a
                              // parameter's name, so spaces and hyphens are replaced. A gesture
                              // name with any other sign needs one more replacement here.
                              auto nom = juce::String (cas.param.nom).replace (" ", "_").replace ("-", "_");
                              return nom.toStdString();
                          });

TEST_F (Edition, DoubleClicSurUnePoigneeLaRedresse)
{
    auto courbe = base;
    courbe[0].arrondi = 0.5f;
    banc.processeur.definirFormePerso (courbe, false);
    // Rounding bends the segment, so its handle is no longer at level 0.15. The curve is evaluated
    // at the middle to find where to click.
    const float v = marelo::evaluerPoints (points(), 0.125f);
    const auto poignee = ecran (0.125f, v);
    souris->doubleCliquer (poignee.x, poignee.y);
    // The rounding is back to exactly 0 and no point was added or removed.
    EXPECT_EQ (points(), base);
    EXPECT_EQ (espion.changements, 1);
}

TEST_F (Edition, TrenteTroisiemePointRefuse)
{
    Points trentedeux;
    // Dividing by 31 puts the first point at 0 and the thirty-second exactly at 1.
    for (int i = 0; i < 32; ++i)
        trentedeux.push_back ({ static_cast<float> (i) / 31.0f, static_cast<float> (i) / 31.0f, 0.0f });
    banc.processeur.definirFormePerso (trentedeux, false);
    // At x 500 this diagonal is drawn near y 159, so the click falls in empty space, where it
    // would normally add a point. With 32 already present it is refused and the host hears
    // nothing.
    souris->doubleCliquer (500, 290);
    EXPECT_EQ (points().size(), 32u);
    EXPECT_EQ (espion.changements, 0);
}

TEST_F (Edition, SurvolEtCurseurs)
{
    souris->survoler (66, 294);
    EXPECT_EQ (InspectionEditeur (editeur).pointSurvole(), 0);
    EXPECT_EQ (editeur.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    const auto poignee = ecran (0.125f, 0.15f);
    souris->survoler (poignee.x, poignee.y);
    // A handle and a point are not hovered together: moving onto the handle clears the point.
    EXPECT_EQ (InspectionEditeur (editeur).pointSurvole(), -1);
    EXPECT_EQ (InspectionEditeur (editeur).poigneeSurvolee(), 0);
    souris->survoler (500, 290);
    EXPECT_EQ (editeur.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    // Outside "Perso" the curve view is not editable.
    banc.regler ("forme", 0.0f);
    souris->survoler (66, 294);
    EXPECT_EQ (InspectionEditeur (editeur).pointSurvole(), -1);
    souris->doubleCliquer (500, 290);
    // The double-click would have added a point in the editable shape; here the stored one is left
    // alone.
    EXPECT_EQ (points(), base);
}

TEST_F (Edition, LEtatSauveGardeLaFormeDessinee)
{
    // A move off the grid and an added point give the saved text five points, with positions that
    // are not round fractions.
    glisser (ecran (0.25f, 0.3f), { 275, 250 });
    souris->doubleCliquer (690, 200);
    const auto dessinee = points();

    juce::MemoryBlock etat;
    banc.processeur.getStateInformation (etat);
    // JUCE's counterpart of copyXmlToBinary; it returns null when the data is not in that form.
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (etat.getData(), static_cast<int> (etat.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto texte = xml->getStringAttribute ("formePerso").toStdString();
    EXPECT_EQ (texte, marelo::texteDePoints (dessinee));
    const auto relus = marelo::pointsDeTexte (texte);
    ASSERT_TRUE (relus.has_value());
    ASSERT_EQ (relus->size(), 5u);
    // The tolerance is wider than in the gestures above because the position has been through text
    // and back.
    EXPECT_NEAR ((*relus)[1].x, 209.0f / 624.0f, 1e-4f);
    EXPECT_NEAR ((*relus)[3].x, 0.999f, 1e-4f);
}

TEST_F (Edition, FormeRemplaceePendantUnGlisser)
{
    // A shape loaded elsewhere during a drag: the drag's index no longer exists and is ignored.
    const auto dernier = ecran (0.5f, 0.6f);
    // Takes hold of the point at index 2; the replacement below leaves indices 0 and 1.
    souris->appuyer (dernier.x, dernier.y);
    editeur.remplacerPoints ({ { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
    souris->glisser (300, 200);
    souris->relacher (300, 200);
    // Moving and releasing must neither write to the vanished index nor add a point to the new
    // shape.
    EXPECT_EQ (points().size(), 2u);
}

TEST_F (Edition, FormesDegenereesEtProfondeurFaible)
{
    // Overlapping points and vertical steps edit without trouble.
    banc.processeur.definirFormePerso (
        { { 0, 0, 0 }, { 0.5f, 0, 0 }, { 0.5f, 1, 0 }, { 0.5f, 1, 0 }, { 1, 1, 0 } }, false);
    // Two points coincide at this spot and a third shares their position. Which one gets picked is
    // left open; the test asks that the edits finish and that the two ends remain.
    glisser (ecran (0.5f, 1.0f), { 450, 150 });
    souris->doubleCliquer (ecran (0.5f, 0.0f).x, ecran (0.5f, 0.0f).y);
    souris->doubleCliquer (600, 280);
    EXPECT_GE (points().size(), 2u);
    // Draws the result too, since segments of zero width have no slope to compute from.
    essais::instantane (editeur);

    // Below 5 % depth the shape stays editable, with levels taken at 5 %.
    banc.processeur.definirFormePerso (base, false);
    banc.regler ("quantite", 2.0f);
    const auto p1 = ecran (0.25f, 0.3f);
    // At 5 % depth level 0 lies just 9.7 pixels below the top of the plot, so dropping at y 294 is
    // far beyond it and must be held at 0.
    glisser (p1, { p1.x, 294 });
    EXPECT_EQ (points()[1].y, 0.0f);
}
