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
} // namespace marelo::chef
