// Any text given as a drawn shape, as saved states and shape files carry it. An accepted list is a
// clean shape, and its own text reads back as the very same points.

#include "Exiger.h"
#include "TexteForme.h"

#include <cmath>
#include <cstdint>

using fuzz::exiger;

namespace
{
bool dans (float v, float bas, float haut)
{
    return std::isfinite (v) && v >= bas && v <= haut;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, size_t taille)
{
    const std::string_view texte (reinterpret_cast<const char*> (donnees), taille);
    const auto points = marelo::pointsDeTexte (texte);
    if (!points)
        return 0;

    exiger (points->size() >= 2 && points->size() <= marelo::maxPointsForme,
            "an accepted list has 2 to 32 points");
    exiger (points->front().x == 0.0f, "an accepted list starts at x = 0");
    exiger (points->back().x == 1.0f, "an accepted list ends at x = 1");
    for (size_t i = 0; i < points->size(); ++i)
    {
        const auto& p = (*points)[i];
        exiger (dans (p.x, 0, 1) && dans (p.y, 0, 1) && dans (p.arrondi, -1, 1),
                "every value of an accepted list is finite and in range");
        exiger (i == 0 || (*points)[i - 1].x <= p.x, "an accepted list is sorted by x");
    }

    const auto texteRelu = marelo::texteDePoints (*points);
    const auto relus = marelo::pointsDeTexte (texteRelu);
    exiger (relus.has_value(), "the text of an accepted list is accepted");
    exiger (*relus == *points, "the text of an accepted list reads back as the same points");
    exiger (marelo::texteDePoints (*relus) == texteRelu, "the text of an accepted list is stable");
    return 0;
}
