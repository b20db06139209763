#pragma once

namespace solvane::reseau
{
/** Base port when no usable test value is given. */
inline constexpr int portParDefaut = 47860;

/** Members try this many consecutive ports, from the base port up. */
inline constexpr int nombrePorts = 6;

/** Reads a base port from the text of "SOLVANE_PORT_ESSAI": leading white space and an optional sign,
    then decimal digits up to the first other character. Null, empty, no digits, or a value of 1024 or
    less give portParDefaut. */
int portDeBase (const char* texte) noexcept;

/** The base port of this module: the variable is read at the first call and kept for as long as the
    module stays loaded, so every instance in one host process uses the same ports. */
int portDeBase();
} // namespace solvane::reseau
