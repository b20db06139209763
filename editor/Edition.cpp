// Drawing the "Perso" shape with the mouse on the curve view: drag points, bend segments with
// their handles, add and remove points. The editor edits its own copy and hands every change to
// the processor, which cleans and stores it; the view always draws what the processor stored.
#include "MareloEditor.h"
#include "MareloProcessor.h"

#include "ChoixFormes.h"

#include <cmath>

namespace
{
constexpr float rayonPoint = 9.0f, rayonPoignee = 8.0f, aimant = 7.0f, pixelsParArrondi = 90.0f;
constexpr float margeAjout = 4.0f;
} // namespace

bool MareloEditor::editable (const juce::MouseEvent& e) const
{
    return estPerso() && zoneCourbe.contains (e.getPosition());
}

std::pair<float, float> MareloEditor::depuisEcran (juce::Point<float> pointeur) const
{
    const auto t = geometrieCourbe().trace;
    const float p = (pointeur.x - t.getX()) / juce::jmax (t.getWidth(), 1.0f);
    const float hauteur = (t.getBottom() - pointeur.y) / juce::jmax (t.getHeight(), 1.0f);
    // Below 5 % the depth counts as 5 %, so a drag still yields levels.
    const float v = 1.0f - (1.0f - hauteur) / juce::jmax (profondeur(), 0.05f);
    return { juce::jlimit (0.0f, 1.0f, p), juce::jlimit (0.0f, 1.0f, v) };
}

float MareloEditor::aimanterPhase (float p) const
{
    const float q = std::round (16.0f * p) / 16.0f;
    return std::abs (q - p) * geometrieCourbe().trace.getWidth() < aimant ? q : p;
}

float MareloEditor::aimanterValeur (float v) const
{
    for (const float cible : { 0.0f, 1.0f })
        if (std::abs (versEcran (0.0f, cible).y - versEcran (0.0f, v).y) < aimant)
            return cible;
    return v;
}

int MareloEditor::pointSous (const std::vector<marelo::PointForme>& points, juce::Point<float> pointeur) const
{
    // Where points overlap, the later one wins.
    for (int i = static_cast<int> (points.size()) - 1; i >= 0; --i)
        if (versEcran (points[(size_t) i].x, points[(size_t) i].y).getDistanceFrom (pointeur) <= rayonPoint)
            return i;
    return -1;
}

int MareloEditor::poigneeSous (const std::vector<marelo::PointForme>& points,
                               juce::Point<float> pointeur) const
{
    for (int i = 0; i + 1 < static_cast<int> (points.size()); ++i)
    {
        if (!aUnePoignee (points, i))
            continue;
        const float m = (points[(size_t) i].x + points[(size_t) i + 1].x) / 2.0f;
        if (versEcran (m, marelo::evaluerPoints (points, m)).getDistanceFrom (pointeur) <= rayonPoignee)
            return i;
    }
    return -1;
}

void MareloEditor::envoyerForme (bool final)
{
    processeur.definirFormePerso (pointsEdites, final);
    // The sound follows every move at once. What the window shows of a drag is painted at the next
    // tick, which the pointer over the window keeps at 30 a second, whatever the rate of the mouse's
    // events: one paint for the three or four moves between two frames.
    if (!final)
    {
        glisserEnRetard = true;
        return;
    }
    glisserEnRetard = false;
    if (formes != nullptr)
        formes->repeindrePerso();
    suivreCourbe();
}

void MareloEditor::remplacerPoints (std::vector<marelo::PointForme> points)
{
    pointsEdites = std::move (points);
    envoyerForme (true);
}

void MareloEditor::mouseMove (const juce::MouseEvent& e)
{
    auto curseur = juce::MouseCursor::NormalCursor;
    int hp = -1, hh = -1;
    if (editable (e))
    {
        const auto points = processeur.lireFormePerso().points;
        hp = pointSous (points, e.position);
        if (hp >= 0)
            curseur = juce::MouseCursor::DraggingHandCursor;
        else
        {
            hh = poigneeSous (points, e.position);
            curseur = hh >= 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::CrosshairCursor;
        }
    }
    setMouseCursor (curseur);

    if (hp != pointSurvole || hh != poigneeSurvolee)
    {
        pointSurvole = hp;
        poigneeSurvolee = hh;
        suivreCourbe();
    }
}

void MareloEditor::mouseExit (const juce::MouseEvent&)
{
    if (pointSurvole >= 0 || poigneeSurvolee >= 0)
    {
        pointSurvole = poigneeSurvolee = -1;
        suivreCourbe();
    }
}

void MareloEditor::mouseDown (const juce::MouseEvent& e)
{
    pointTire = poigneeTiree = -1;
    formeModifiee = false;
    if (!editable (e))
        return;

    pointsEdites = processeur.lireFormePerso().points;
    const int i = pointSous (pointsEdites, e.position);
    if (i < 0)
    {
        const int j = poigneeSous (pointsEdites, e.position);
        if (j < 0)
            return;
        poigneeTiree = j;
        arrondiDepart = pointsEdites[(size_t) j].arrondi;
        yDepart = e.position.y;
        return;
    }

    if (!e.mods.isRightButtonDown())
        pointTire = i;
    else if (i > 0 && i < static_cast<int> (pointsEdites.size()) - 1)
    {
        pointsEdites.erase (pointsEdites.begin() + i);
        envoyerForme (true);
    }
}

void MareloEditor::mouseDrag (const juce::MouseEvent& e)
{
    const int n = static_cast<int> (pointsEdites.size());
    if (pointTire >= 0 && pointTire < n)
    {
        auto [p, v] = depuisEcran (e.position);
        if (pointTire == 0)
            p = 0.0f;
        else if (pointTire == n - 1)
            p = 1.0f;
        else
            p = juce::jlimit (pointsEdites[(size_t) pointTire - 1].x, pointsEdites[(size_t) pointTire + 1].x,
                              aimanterPhase (p));
        auto& point = pointsEdites[(size_t) pointTire];
        point.x = p;
        point.y = aimanterValeur (v);
        envoyerForme (false);
        formeModifiee = true;
    }
    else if (poigneeTiree >= 0 && poigneeTiree < n)
    {
        // Up bends the segment one way, down the other: 90 pixels make one full unit.
        const float a = (yDepart - e.position.y) / pixelsParArrondi + arrondiDepart;
        pointsEdites[(size_t) poigneeTiree].arrondi = juce::jlimit (-1.0f, 1.0f, a);
        envoyerForme (false);
        formeModifiee = true;
    }
}

void MareloEditor::mouseUp (const juce::MouseEvent&)
{
    // A press that never moved changed nothing: the host is not told of a change.
    if ((pointTire >= 0 || poigneeTiree >= 0) && formeModifiee)
        envoyerForme (true);
    pointTire = poigneeTiree = -1;
    formeModifiee = false;
    suivreCourbe();
}

void MareloEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The second press of a double-click already started a drag: the double-click replaces it,
    // so its release must not report the shape a second time.
    pointTire = poigneeTiree = -1;
    if (!editable (e))
        return;

    pointsEdites = processeur.lireFormePerso().points;
    const int n = static_cast<int> (pointsEdites.size());

    if (const int i = pointSous (pointsEdites, e.position); i >= 0)
    {
        if (i == 0 || i == n - 1)
            return;
        pointsEdites.erase (pointsEdites.begin() + i);
        envoyerForme (true);
        return;
    }

    if (const int j = poigneeSous (pointsEdites, e.position); j >= 0)
    {
        pointsEdites[(size_t) j].arrondi = 0.0f;
        envoyerForme (true);
        return;
    }

    if (!geometrieCourbe().trace.expanded (margeAjout).contains (e.position))
        return;
    if (n >= static_cast<int> (marelo::maxPointsForme) || n < 2)
        return;

    auto [p, v] = depuisEcran (e.position);
    p = juce::jlimit (0.001f, 0.999f, aimanterPhase (p));
    v = aimanterValeur (v);

    // After any point at the same position, and always strictly between the two end points.
    int index = 0;
    while (index < n && pointsEdites[(size_t) index].x <= p)
        ++index;
    index = juce::jlimit (1, n - 1, index);
    pointsEdites.insert (pointsEdites.begin() + index, { p, v, 0.0f });
    envoyerForme (true);
}
