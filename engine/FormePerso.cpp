#include "FormePerso.h"

#include <algorithm>
#include <cmath>

namespace marelo
{
namespace
{
    // Unlike std::clamp, sends NaN to the lower bound, so that the sort below always sees a
    // strict weak order.
    float borner (float v, float bas, float haut) noexcept
    {
        return v > bas ? (v < haut ? v : haut) : bas;
    }
} // namespace

std::vector<PointForme> nettoyerPoints (std::vector<PointForme> points)
{
    for (auto& p : points)
    {
        p.x = borner (p.x, 0.0f, 1.0f);
        p.y = borner (p.y, 0.0f, 1.0f);
        p.arrondi = borner (p.arrondi, -1.0f, 1.0f);
    }

    std::stable_sort (points.begin(), points.end(),
                      [] (const PointForme& a, const PointForme& b) { return a.x < b.x; });

    // Removing the second-to-last point until 32 are left keeps the first 31 and the last.
    if (points.size() > maxPointsForme)
        points.erase (points.begin() + static_cast<std::ptrdiff_t> (maxPointsForme - 1), points.end() - 1);

    if (points.size() <= 1)
        return pointsParDefaut();

    points.front().x = 0.0f;
    points.back().x = 1.0f;
    return points;
}

namespace
{
    /** The segment's bend: the growth rate of its exponential, or 0 for a straight segment. The
        bend is mirrored on falling segments so that a positive arrondi always bulges upwards. */
    float courbure (const PointForme& p0, const PointForme& p1) noexcept
    {
        float k = -6.0f * p0.arrondi;
        if (p1.y < p0.y)
            k = -k;
        return std::fabs (k) >= 0.001f ? k : 0.0f;
    }

    /** The level at a (within 0..1) on the segment p0-p1, whose bend k has exp(k) = expK. */
    float surSegment (const PointForme& p0, const PointForme& p1, float a, float k, float expK) noexcept
    {
        if (p1.x - p0.x <= 0.000001f)
            return p1.y;

        float t = std::clamp ((a - p0.x) / (p1.x - p0.x), 0.0f, 1.0f);
        if (k != 0.0f)
            t = (std::exp (k * t) - 1.0f) / (expK - 1.0f);

        return std::clamp (p0.y + (p1.y - p0.y) * t, 0.0f, 1.0f);
    }
} // namespace

float evaluerPoints (const std::vector<PointForme>& points, float x) noexcept
{
    if (points.size() < 2)
        return 1.0f;

    const float a = std::clamp (x, 0.0f, 1.0f);
    const std::size_t dernier = points.size() - 1;

    std::size_t i = 0;
    while (i + 1 < dernier && !(a < points[i + 1].x))
        ++i;

    const float k = courbure (points[i], points[i + 1]);
    return surSegment (points[i], points[i + 1], a, k, k != 0.0f ? std::exp (k) : 0.0f);
}

TableForme construireTable (const std::vector<PointForme>& points) noexcept
{
    TableForme table{};
    if (points.size() < 2)
    {
        table.fill (1.0f);
        return table;
    }

    // The same values as evaluerPoints at each entry, built in one pass: the entries rise, so the
    // segment search goes on from where the last entry found its segment (every point it passed
    // lies at or before this entry too), and each segment's exp(k) is computed once. The shape
    // changes on every move of a drag.
    const std::size_t dernier = points.size() - 1;
    std::size_t i = 0;
    float k = courbure (points[0], points[1]);
    float expK = k != 0.0f ? std::exp (k) : 0.0f;
    for (int n = 0; n < tailleTable; ++n)
    {
        const float a = static_cast<float> (n) / 1024.0f;
        const std::size_t avant = i;
        while (i + 1 < dernier && !(a < points[i + 1].x))
            ++i;
        if (i != avant)
        {
            k = courbure (points[i], points[i + 1]);
            expK = k != 0.0f ? std::exp (k) : 0.0f;
        }
        table[static_cast<std::size_t> (n)] = surSegment (points[i], points[i + 1], a, k, expK);
    }
    return table;
}

std::vector<PointForme> pointsParDefaut()
{
    return { { 0.0f, 0.0f, 0.0f }, { 0.03f, 0.0f, 0.38f }, { 0.75f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } };
}

std::vector<PointForme> pointsToutFaits (int index)
{
    switch (index)
    {
        case 1:
            return {
                { 0.0f, 0.0f, 0.0f }, { 0.02f, 0.0f, 0.28f }, { 0.4f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f }
            };
        case 2:
            return { { 0.0f, 0.0f, 0.0f }, { 0.05f, 0.0f, 0.21f }, { 1.0f, 1.0f, 0.0f } };
        case 3:
            return {
                { 0.0f, 0.0f, -0.263f }, { 0.425f, 0.5f, 0.263f }, { 0.85f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f }
            };
        case 4:
            return { { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } };
        case 5:
            return { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } };
        default:
            return pointsParDefaut();
    }
}
} // namespace marelo
