#pragma once

/** The names the plug-in's saved state is written with: hosts keep them in their sessions, so they
    never change. */
namespace marelo::etat
{
/** The root tag: the parameter tree's type. */
inline constexpr const char* balise = "MARELO";

/** The root's attribute that holds the drawn shape's text. */
inline constexpr const char* proprieteForme = "formePerso";
} // namespace marelo::etat
