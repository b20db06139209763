#pragma once

#include <string>

namespace marelo::chef
{
/** A new access token: 128 bits from the system's secure random source, as 32 lowercase hexadecimal
    digits. Throws std::runtime_error when the system gives none (there is no safe fallback). */
std::string nouveauJeton();

/** Compares a presented token with the expected one in a time that depends only on the presented
    token's length, so that the time taken tells nothing about how many leading characters match. */
bool memeJeton (const std::string& presente, const std::string& attendu) noexcept;

/** Writes the token and a line break to a file that only its owner can read (mode 0600). An existing
    file is used only when it is a plain file of this user, not a link; false otherwise, or when it
    cannot be written. */
bool ecrireJeton (const std::string& chemin, const std::string& jeton);
} // namespace marelo::chef
