#include "Jeton.h"

#include <stdexcept>

#include <unistd.h>

namespace marelo::chef
{
namespace
{
    bool octetsAleatoires (unsigned char* octets, std::size_t nombre)
    {
        // The kernel's generator (glibc, the BSDs and macOS all have it); at most 256 bytes a call.
        return getentropy (octets, nombre) == 0;
    }
} // namespace

std::string nouveauJeton()
{
    unsigned char octets[16];
    if (!octetsAleatoires (octets, sizeof (octets)))
        throw std::runtime_error ("pas de source aleatoire sure");

    static const char hex[] = "0123456789abcdef";
    std::string jeton;
    for (const auto o : octets)
    {
        jeton += hex[o >> 4];
        jeton += hex[o & 15];
    }
    return jeton;
}

bool memeJeton (const std::string& presente, const std::string& attendu) noexcept
{
    // Every presented character is compared, against the expected one or against itself past the
    // expected length; the lengths take part in the result, not in the path taken.
    unsigned difference = presente.size() == attendu.size() ? 0u : 1u;
    for (std::size_t i = 0; i < presente.size(); ++i)
    {
        const auto a = static_cast<unsigned char> (presente[i]);
        const auto b = i < attendu.size() ? static_cast<unsigned char> (attendu[i]) : a;
        difference |= static_cast<unsigned> (a ^ b);
    }
    return attendu.size() > 0 && difference == 0;
}
} // namespace marelo::chef
