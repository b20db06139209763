#pragma once

#include "Formes.h"

#include <vector>

namespace marelo
{
/** One point of a drawn shape. */
struct PointForme
{
    float x = 0.0f;       ///< position in the dip, 0..1
    float y = 0.0f;       ///< level at that position, 0 = deepest, 1 = no dip
    float arrondi = 0.0f; ///< bend of the segment starting here, -1..1; 0 = straight

    bool operator== (const PointForme& autre) const noexcept
    {
        return x == autre.x && y == autre.y && arrondi == autre.arrondi;
    }
    bool operator!= (const PointForme& autre) const noexcept { return !(*this == autre); }
};

/** A drawn shape: after nettoyerPoints, 2 to 32 points sorted by x, from x = 0 to x = 1. */
struct FormePerso
{
    std::vector<PointForme> points;
};

/** Most points a cleaned list keeps. */
constexpr std::size_t maxPointsForme = 32;

/** Makes any list a valid shape: values clamped (NaN to the lower bound), stable sort by x, at
    most 32 points (the second-to-last ones go first), the default list when at most one point is
    left, and the ends moved to x = 0 and x = 1. */
std::vector<PointForme> nettoyerPoints (std::vector<PointForme> points);

/** Level of a point list at position x (clamped to 0..1); 1 for lists of fewer than two points.
    A position on a vertical step takes the later segment. */
float evaluerPoints (const std::vector<PointForme>& points, float x) noexcept;

/** The 1025-entry table of a point list: entry i is evaluerPoints (points, i / 1024). */
TableForme construireTable (const std::vector<PointForme>& points) noexcept;

/** The shape a new instance starts with, which imitates "Classique". */
std::vector<PointForme> pointsParDefaut();

/** A point list imitating built-in shape `index` (1 "Court" .. 5 "Porte"); the default list for
    any other index. */
std::vector<PointForme> pointsToutFaits (int index);
} // namespace marelo
