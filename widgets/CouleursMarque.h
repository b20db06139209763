#pragma once

#include <cstdint>

/** The brand's two colours (0xAARRGGBB): the dark palette's accent and the backdrop's dips. */
namespace marelo::marque
{
inline constexpr std::uint32_t violet = 0xFFA78BFA;
inline constexpr std::uint32_t rose = 0xFFE879F9;
} // namespace marelo::marque
