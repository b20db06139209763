#include "Ports.h"

#include <cstdlib>

namespace solvane::reseau
{
int portDeBase (const char* texte) noexcept
{
    if (texte == nullptr)
        return portParDefaut;

    const char* c = texte;
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;

    bool negatif = false;
    if (*c == '+' || *c == '-')
        negatif = (*c++ == '-');

    // Accumulate with a ceiling: any long run of digits is far beyond the valid port numbers anyway.
    long long valeur = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        if (valeur < 1000000)
            valeur = valeur * 10 + (*c - '0');

    if (negatif)
        valeur = -valeur;

    // A base so high that the six ports would not all exist is no more usable than a low one.
    if (valeur <= 1024 || valeur > 65535 - (nombrePorts - 1))
        return portParDefaut;

    return static_cast<int> (valeur);
}

int portDeBase()
{
    static const int port = portDeBase (std::getenv ("SOLVANE_PORT_ESSAI"));
    return port;
}
} // namespace solvane::reseau
