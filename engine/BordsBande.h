#pragma once

namespace marelo::bords
{
/** Range of the band's lower edge ("bas"), in Hz. */
inline constexpr float basMin = 20.0f;
inline constexpr float basMax = 10000.0f;

/** Range of the band's upper edge ("haut"), in Hz. */
inline constexpr float hautMin = 40.0f;
inline constexpr float hautMax = 20000.0f;

/** Where an edge pushed to the end of its range starts to count as open. */
inline constexpr float limiteBasOuverte = 20.5f;
inline constexpr float limiteHauteOuverte = 19900.0f;

/** The upper edge in use stays at least this many times the lower one (an octave). */
inline constexpr double rapportMin = 2.0;

/** An open lower edge (at 20.5 Hz or below, or not a number): the band reaches the lowest
    frequencies and the lower crossover is not used. */
inline constexpr bool basOuvert (float bas) noexcept
{
    return !(bas > limiteBasOuverte);
}

/** An open upper edge (at 19900 Hz or above, or not a number): the band reaches the highest
    frequencies and the upper crossover is not used. */
inline constexpr bool hautOuvert (float haut) noexcept
{
    return !(haut < limiteHauteOuverte);
}
} // namespace marelo::bords
