#pragma once

#include <string>

namespace marelo::chef
{
class ProgrammeChef;

/** An answer of the page's API: HTTP status and a JSON body. */
struct ReponseApi
{
    int statut = 200;
    std::string corps;
};

/** A JSON error body: {"erreur": texte}. */
ReponseApi erreurApi (int statut, const char* texte);

/**
    A setting sent by the page, as a JSON object: "cible" (a target as the terminal reads it, or an
    array of up to 64 of them), "parametre" (an id) and exactly one of "brut" (in the parameter's
    units) or "valeur" (normalised, 0 to 1), as a JSON number. Sends it to every member named that
    announces the parameter: 200 {"envois": N}; 400 for a malformed body, a value that is not a
    number or is out of range, or a parameter no member named announces; 404 when no member is
    named. Message thread.
*/
ReponseApi reglerDepuisJson (ProgrammeChef& programme, const std::string& corps);
} // namespace marelo::chef
