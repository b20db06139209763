#pragma once

#include "FormePerso.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marelo
{
/** Text form of a point list, as kept in saved states and shape files: points separated by ";",
    each "x y arrondi" as integers in ten-thousandths, e.g. "0 0 0;300 0 3800;7500 10000 0". */
std::string texteDePoints (const std::vector<PointForme>& points);

/** Reads the text form back into a cleaned list; nothing when a piece holds fewer than two
    integers or when fewer than two points are found. */
std::optional<std::vector<PointForme>> pointsDeTexte (std::string_view texte);
} // namespace marelo
