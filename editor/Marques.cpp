// The drawn shape's marks on the curve view (its points and the handles that bend its segments),
// and what a change of the shape or of the marks the mouse holds changes on the view's still layer.
#include "MareloEditor.h"

#include "Palette.h"
#include "Polices.h"

#include <cmath>
#include <vector>

namespace
{
/** Diameters and outline widths, plain and highlighted (held or hovered). */
constexpr float point = 11.0f, pointVif = 14.0f, traitPoint = 1.5f, traitVif = 2.0f;
constexpr float poignee = 9.0f, traitPoignee = 1.5f;

/** Half the side of the square a mark's pixels lie in at most: outline and smoothing included. */
constexpr float porteePoint = pointVif / 2.0f + traitVif / 2.0f + 1.0f;
constexpr float porteePoignee = poignee / 2.0f + traitVif / 2.0f + 1.0f;

juce::Rectangle<float> carre (juce::Point<float> centre, float demiCote)
{
    return juce::Rectangle<float> (2.0f * demiCote, 2.0f * demiCote).withCentre (centre);
}

/** What one more drawing of the layer costs, as an area in window units: two boxes whose union
    box covers less than this beyond them are drawn as one. */
constexpr juce::int64 aireParDessin = 2500;

juce::int64 aire (juce::Rectangle<int> r)
{
    return static_cast<juce::int64> (r.getWidth()) * r.getHeight();
}

/** Joins the boxes two by two, the cheapest union first, while a union saves a drawing for less
    than its cost in pixels. The few left may overlap. */
void regrouper (std::vector<juce::Rectangle<int>>& boites)
{
    for (;;)
    {
        size_t a = 0, b = 0;
        juce::int64 meilleur = aireParDessin;
        for (size_t i = 0; i < boites.size(); ++i)
            for (size_t j = i + 1; j < boites.size(); ++j)
            {
                const auto& p = boites[i];
                const auto& q = boites[j];
                const auto surplus =
                    aire (p.getUnion (q)) - aire (p) - aire (q) + aire (p.getIntersection (q));
                if (surplus < meilleur)
                {
                    meilleur = surplus;
                    a = i;
                    b = j;
                }
            }
        if (a == b)
            return;
        boites[a] = boites[a].getUnion (boites[b]);
        boites.erase (boites.begin() + static_cast<std::ptrdiff_t> (b));
    }
}
} // namespace

bool MareloEditor::aUnePoignee (const std::vector<marelo::PointForme>& points, int i) noexcept
{
    const auto& a = points[(size_t) i];
    const auto& b = points[(size_t) i + 1];
    return std::abs (b.x - a.x) >= 0.004f && std::abs (b.y - a.y) >= 0.01f;
}

void MareloEditor::dessinerMarques (juce::Graphics& g, const Geometrie& geo, const CleCourbe& cle)
{
    const auto& p = marelo::paletteCourante();
    const auto& points = cle.points;
    const float d = cle.profondeur;
    const int n = static_cast<int> (points.size());
    // A mark the clip cannot show costs nothing: a retouched column draws a few of them.
    const auto visible = [&g] (juce::Rectangle<float> r)
    { return g.clipRegionIntersects (r.expanded (2.0f).getSmallestIntegerContainer()); };

    for (int i = 0; i + 1 < n; ++i)
    {
        if (!aUnePoignee (points, i))
            continue;
        const float m = (points[(size_t) i].x + points[(size_t) i + 1].x) / 2.0f;
        const auto cercle = juce::Rectangle<float> (poignee, poignee)
                                .withCentre (versEcran (geo, d, m, marelo::evaluerPoints (points, m)));
        if (!visible (cercle))
            continue;
        g.setColour (p[3]);
        g.fillEllipse (cercle);
        const bool vive = i == cle.poigneeTiree || i == cle.poigneeSurvolee;
        g.setColour (vive ? p[22] : p[21].withAlpha ((juce::uint8) 0xD9));
        g.drawEllipse (cercle, vive ? traitVif : traitPoignee);
    }

    for (int i = 0; i < n; ++i)
    {
        const bool vif = i == cle.pointTire || i == cle.pointSurvole;
        const float diametre = vif ? pointVif : point;
        const auto& pt = points[(size_t) i];
        const auto cercle =
            juce::Rectangle<float> (diametre, diametre).withCentre (versEcran (geo, d, pt.x, pt.y));
        if (!visible (cercle))
            continue;
        g.setColour (p[vif ? 22 : 21]);
        g.fillEllipse (cercle);
        g.setColour (p[vif ? 29 : 28]);
        g.drawEllipse (cercle, vif ? traitVif : traitPoint);
    }

    if (d < 0.05f)
    {
        g.setColour (p[9]);
        g.setFont (marelo::policeSans (12.5f, true));
        g.drawText (juce::String::fromUTF8 ("monte la Quantité pour voir ta forme"), geo.trace,
                    juce::Justification::centred, true);
    }
}

std::optional<juce::RectangleList<int>>
MareloEditor::zonesFixesChangees (const Geometrie& geo, const CleCourbe& avant, const CleCourbe& apres)
{
    if (!(avant.perso && apres.perso && avant.zone == apres.zone && avant.profondeur == apres.profondeur &&
          avant.sidechain == apres.sidechain && avant.ternaire == apres.ternaire &&
          avant.forme == apres.forme && avant.vitesse == apres.vitesse && avant.palette == apres.palette &&
          avant.points.size() == apres.points.size()))
        return std::nullopt;

    const int n = static_cast<int> (apres.points.size());
    const float d = apres.profondeur;
    std::vector<juce::Rectangle<int>> boites;
    const auto ajouter = [&boites, cadre = apres.zone.expanded (1)] (juce::Rectangle<float> r)
    {
        if (const auto b = r.getSmallestIntegerContainer().getIntersection (cadre); !b.isEmpty())
            boites.push_back (b);
    };
    const auto marquePoint = [&] (const CleCourbe& c, int i)
    {
        if (i >= 0 && i < n)
            ajouter (carre (versEcran (geo, d, c.points[(size_t) i].x, c.points[(size_t) i].y), porteePoint));
    };
    const auto marquePoignee = [&] (const CleCourbe& c, int i)
    {
        if (i < 0 || i + 1 >= n || !aUnePoignee (c.points, i))
            return;
        const float m = (c.points[(size_t) i].x + c.points[(size_t) i + 1].x) / 2.0f;
        ajouter (carre (versEcran (geo, d, m, marelo::evaluerPoints (c.points, m)), porteePoignee));
    };

    // Marks taken or let go by the mouse change size or colour where they are.
    for (const auto* c : { &avant, &apres })
    {
        if (avant.pointTire != apres.pointTire || avant.pointSurvole != apres.pointSurvole)
            for (const int i : { avant.pointTire, apres.pointTire, avant.pointSurvole, apres.pointSurvole })
                marquePoint (*c, i);
        if (avant.poigneeTiree != apres.poigneeTiree || avant.poigneeSurvolee != apres.poigneeSurvolee)
            for (const int i :
                 { avant.poigneeTiree, apres.poigneeTiree, avant.poigneeSurvolee, apres.poigneeSurvolee })
                marquePoignee (*c, i);
    }

    // Points that moved or changed their bend: the curve changes between their unmoved neighbours
    // (the pieces leaving them included), and with it the fill just under it, the handles of the
    // segments it spans and the points themselves. Below both curves the fill is the same, above
    // both there is none.
    int premier = 0;
    while (premier < n && avant.points[(size_t) premier] == apres.points[(size_t) premier])
        ++premier;
    if (premier < n)
    {
        int dernier = n - 1;
        while (avant.points[(size_t) dernier] == apres.points[(size_t) dernier])
            --dernier;
        const int gauche = juce::jmax (premier - 1, 0), droite = juce::jmin (dernier + 1, n - 1);
        const int N = segmentsCourbe (geo);
        const auto echantillons = [&] (const CleCourbe& c)
        {
            const auto& pts = c.points;
            return juce::Range<int> (
                juce::jmax (0, static_cast<int> (std::floor (pts[(size_t) gauche].x * N)) - 1),
                juce::jmin (N, static_cast<int> (std::ceil (pts[(size_t) droite].x * N)) + 1));
        };
        const auto etendue = echantillons (avant).getUnionWith (echantillons (apres));

        // In slices a few pixels wide, each the box of both curves' samples over it (the pieces are
        // straight between samples): a steep segment's change is a narrow band, not its whole box.
        constexpr int tranche = 12;
        for (int de = etendue.getStart(); de < etendue.getEnd(); de += tranche)
        {
            const int a = juce::jmin (de + tranche, etendue.getEnd());
            float haut = geo.trace.getBottom(), bas = geo.trace.getY();
            for (const auto* c : { &avant, &apres })
                for (int i = de; i <= a; ++i)
                {
                    const float x = static_cast<float> (i) / static_cast<float> (N);
                    const float y = versEcran (geo, d, x, niveau (*c, x)).y;
                    haut = juce::jmin (haut, y);
                    bas = juce::jmax (bas, y);
                }
            const auto x0 = versEcran (geo, d, static_cast<float> (de) / static_cast<float> (N), 0.0f).x;
            const auto x1 = versEcran (geo, d, static_cast<float> (a) / static_cast<float> (N), 0.0f).x;
            ajouter (juce::Rectangle<float>::leftTopRightBottom (x0, haut, x1, bas)
                         .expanded (epaisseurCourbe / 2.0f + 1.0f));
        }
        for (const auto* c : { &avant, &apres })
        {
            for (int i = premier; i <= dernier; ++i)
                marquePoint (*c, i);
            for (int i = gauche; i < droite; ++i)
                marquePoignee (*c, i);
        }
    }

    regrouper (boites);
    juce::RectangleList<int> zones;
    for (const auto& b : boites)
        zones.addWithoutMerging (b);
    return zones;
}
