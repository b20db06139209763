/*
 * Writes a shape's points as text and reads them back. A point is two or three whole numbers in
 * ten-thousandths, separated by spaces, with ';' between points, so no decimal separator is
 * involved. Reading rejects the whole text if one piece is malformed and passes what it accepts
 * through nettoyerPoints.
 */
#include "TexteForme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace marelo
{
namespace
{
    // Scaling in double keeps float error out of the rounding: 0.1f gives 1000.
    long long dixMilliemes (float v)
    {
        return std::llround (static_cast<double> (v) * 10000.0);
    }

    // A fixed list, so the result does not depend on the locale.
    bool estEspace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // Reads one base-10 integer the way strtol does (leading white space, optional sign, digits),
    // saturating to the 32-bit range so that long digit runs cannot overflow. Returns false, and
    // leaves `pos` alone, when no digit is found.
    bool lireEntier (std::string_view morceau, std::size_t& pos, std::int32_t& valeur) noexcept
    {
        std::size_t i = pos;
        while (i < morceau.size() && estEspace (morceau[i]))
            ++i;

        bool negatif = false;
        if (i < morceau.size() && (morceau[i] == '+' || morceau[i] == '-'))
            negatif = morceau[i++] == '-';

        // One above the largest value, since the smallest has magnitude 2147483648. Capping at
        // each digit keeps the product far inside 64 bits; "-99999999999" gives -2147483648.
        constexpr std::int64_t limite = std::int64_t{ std::numeric_limits<std::int32_t>::max() } + 1;
        std::int64_t absolu = 0;
        const std::size_t debutChiffres = i;
        for (; i < morceau.size() && morceau[i] >= '0' && morceau[i] <= '9'; ++i)
            absolu = std::min (absolu * 10 + (morceau[i] - '0'), limite);

        // A lone sign ends here too.
        if (i == debutChiffres)
            return false;

        const std::int64_t signe = negatif ? -absolu : absolu;
        valeur = static_cast<std::int32_t> (std::clamp<std::int64_t> (
            signe, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        pos = i;
        return true;
    }
} // namespace

// Points (0, 0, 0) and (1, 0.5, 0.25) give "0 0 0;10000 5000 2500". An empty list gives an empty
// text, which pointsDeTexte refuses.
std::string texteDePoints (const std::vector<PointForme>& points)
{
    std::string texte;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        if (i > 0)
            texte += ';';
        texte += std::to_string (dixMilliemes (points[i].x));
        texte += ' ';
        texte += std::to_string (dixMilliemes (points[i].y));
        texte += ' ';
        texte += std::to_string (dixMilliemes (points[i].arrondi));
    }
    return texte;
}

std::optional<std::vector<PointForme>> pointsDeTexte (std::string_view texte)
{
    // A single ";" at the very end closes the last piece instead of opening an empty one.
    if (!texte.empty() && texte.back() == ';')
        texte.remove_suffix (1);

    std::vector<PointForme> points;
    if (texte.empty())
        return std::nullopt;

    std::size_t debut = 0;
    for (;;)
    {
        const std::size_t fin = texte.find (';', debut);
        const std::string_view morceau =
            texte.substr (debut, fin == std::string_view::npos ? texte.npos : fin - debut);

        // A missing third number leaves the rounding at 0.
        std::int32_t valeurs[3] = { 0, 0, 0 };
        std::size_t pos = 0;
        int lus = 0;
        // Stops at the first thing that is not a number: "5 7x" gives 5 and 7, while "5x 7" gives
        // only 5 and is refused. Whatever follows a third number is ignored.
        while (lus < 3 && lireEntier (morceau, pos, valeurs[lus]))
            ++lus;
        if (lus < 2)
            return std::nullopt;

        points.push_back ({ static_cast<float> (valeurs[0]) / 10000.0f,
                            static_cast<float> (valeurs[1]) / 10000.0f,
                            static_cast<float> (valeurs[2]) / 10000.0f });

        if (fin == std::string_view::npos)
            break;
        debut = fin + 1;
    }

    // Counts the points as read, before nettoyerPoints.
    if (points.size() < 2)
        return std::nullopt;
    return nettoyerPoints (std::move (points));
}
} // namespace marelo
