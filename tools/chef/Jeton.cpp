#include "Jeton.h"

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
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

bool ecrireJeton (const std::string& chemin, const std::string& jeton)
{
    // Not truncated on opening: a file that turns out not to be ours is left as it was.
    const int f = open (chemin.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f < 0)
        return false;
    struct stat etat
    {
    };
    const auto texte = jeton + "\n";
    const bool ecrit = fstat (f, &etat) == 0 && S_ISREG (etat.st_mode) && etat.st_uid == geteuid() &&
                       fchmod (f, 0600) == 0 && ftruncate (f, 0) == 0 &&
                       write (f, texte.data(), texte.size()) == static_cast<ssize_t> (texte.size());
    return close (f) == 0 && ecrit;
}
} // namespace marelo::chef
