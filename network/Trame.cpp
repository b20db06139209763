/*
 * Decodes and builds the eight-byte header that precedes each payload, both ways with the low byte
 * first.
 */
#include "Trame.h"

namespace solvane::reseau
{
Entete lireEntete (const std::uint8_t* octets, std::uint32_t& longueur) noexcept
{
    const auto marqueur = juce::ByteOrder::littleEndianInt (octets);
    const auto annonce = juce::ByteOrder::littleEndianInt (octets + 4);
    longueur = 0;

    if (marqueur != marqueurTrame)
        return Entete::invalide;

    // Lengths are signed on the sending side of the framework: zero and negative values carry nothing.
    if (annonce == 0 || annonce > 0x7fffffffu)
        return Entete::vide;

    // Tested after the negative range, so 0xFFFFFFFF gives vide, while 1048577 gives invalide and
    // 1048576 still passes.
    if (annonce > tailleMaxCharge)
        return Entete::invalide;

    longueur = annonce;
    return Entete::message;
}

juce::MemoryBlock construireTrame (const void* charge, size_t taille)
{
    juce::MemoryBlock trame (static_cast<size_t> (tailleEntete) + taille);
    auto* octets = static_cast<std::uint8_t*> (trame.getData());

    const auto ecrire = [] (std::uint8_t* dest, std::uint32_t valeur)
    {
        // Shifting makes the bytes independent of the machine's order: the marker goes out as 56
        // 4C 4F 53.
        for (int i = 0; i < 4; ++i)
            dest[i] = static_cast<std::uint8_t> (valeur >> (8 * i));
    };

    ecrire (octets, marqueurTrame);
    ecrire (octets + 4, static_cast<std::uint32_t> (taille));
    // An empty payload may come with a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (taille > 0)
        std::memcpy (octets + tailleEntete, charge, taille);

    return trame;
}
} // namespace solvane::reseau
