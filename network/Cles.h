#pragma once

/** The protocol's words, written and read by both ends: the member's and the leader's. */
namespace solvane::reseau
{
/** What a message's "type" says. */
namespace types
{
    inline constexpr const char* bonjour = "bonjour";
    inline constexpr const char* parametres = "parametres";
    inline constexpr const char* piste = "piste";
    inline constexpr const char* bienvenue = "bienvenue";
    inline constexpr const char* regler = "regler";
} // namespace types

/** The keys of the messages and of each entry of a parameter list. */
namespace cles
{
    inline constexpr const char* type = "type";
    inline constexpr const char* id = "id";
    inline constexpr const char* plugin = "plugin";
    inline constexpr const char* role = "role";
    inline constexpr const char* version = "version";
    inline constexpr const char* piste = "piste";
    inline constexpr const char* logiciel = "logiciel";
    inline constexpr const char* parametres = "parametres";
    inline constexpr const char* parametre = "parametre";
    inline constexpr const char* brut = "brut";
    inline constexpr const char* valeur = "valeur";
    inline constexpr const char* nom = "nom";
    inline constexpr const char* texte = "texte";
    inline constexpr const char* pas = "pas";
} // namespace cles
} // namespace solvane::reseau
