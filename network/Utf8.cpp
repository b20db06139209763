/*
 * Checks text one sequence at a time: the lead byte fixes how many continuation bytes follow and
 * narrows the first one's range, which is enough to refuse bad code points without decoding them.
 */
#include "Utf8.h"

namespace solvane::texte
{
bool utf8BienForme (const void* donnees, std::size_t n) noexcept
{
    const auto* o = static_cast<const unsigned char*> (donnees);
    std::size_t i = 0;
    while (i < n && o[i] != 0)
    {
        const unsigned c = o[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t suite = 0;
        unsigned min = 0x80, max = 0xBF; // range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF)
            suite = 1;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            // E0 80 would be overlong and ED A0 would start a surrogate, so both fail on their
            // second byte.
            suite = 2;
            min = c == 0xE0 ? 0xA0 : min;
            max = c == 0xED ? 0x9F : max;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            suite = 3;
            min = c == 0xF0 ? 0x90 : min;
            max = c == 0xF4 ? 0x8F : max;
        }
        else
            return false;

        // Written as a subtraction because i is below n here: E2 82 at the end leaves 2 bytes
        // where 3 are needed.
        if (n - i <= suite)
            return false;
        for (std::size_t k = 1; k <= suite; ++k)
        {
            const unsigned d = o[i + k];
            if (d < (k == 1 ? min : 0x80u) || d > (k == 1 ? max : 0xBFu))
                return false;
        }
        i += suite + 1;
    }
    return true;
}
} // namespace solvane::texte
