#pragma once

#include <cstddef>

namespace solvane::texte
{
/** Whether the bytes, up to the first zero byte or the end, are well-formed UTF-8: no overlong form,
    no surrogate, nothing above U+10FFFF. The framework's own check lets overlong forms and
    surrogates through, and its readers then disagree with each other about such text (the XML
    reader measures names in characters but copies them in bytes). Every text from outside (saved
    states, network payloads, shape files) is checked with this one. */
bool utf8BienForme (const void* octets, std::size_t taille) noexcept;
} // namespace solvane::texte
