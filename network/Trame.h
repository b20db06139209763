#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace solvane::reseau
{
/** Frame marker: "SOLV" read as a big-endian number, written little-endian on the wire. */
inline constexpr std::uint32_t marqueurTrame = 0x534F4C56u;

/** Size of a frame header: marker then payload length, both unsigned 32-bit little-endian. */
inline constexpr int tailleEntete = 8;

/** Largest payload accepted. A longer announced length is treated like a wrong marker, so that a
    local peer cannot make us allocate whatever it claims. */
inline constexpr std::uint32_t tailleMaxCharge = 1u << 20;

/** Payloads are read in pieces of at most this many bytes. */
inline constexpr int tailleMorceau = 65536;

/** What a frame header announces. */
enum class Entete
{
    message,  ///< a payload of the given length follows
    vide,     ///< zero or negative length: nothing to deliver, the next header follows
    invalide, ///< wrong marker or length above the cap: reading on the connection stops
};

/** Decodes the eight bytes of a header; longueur receives the payload length for Entete::message. */
Entete lireEntete (const std::uint8_t* octets, std::uint32_t& longueur) noexcept;

/** One complete frame (header and payload) carrying the given bytes. */
juce::MemoryBlock construireTrame (const void* charge, size_t taille);
} // namespace solvane::reseau
