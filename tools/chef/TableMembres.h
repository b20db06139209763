#pragma once

#include "Chef.h"

#include <vector>

namespace marelo::chef
{
/** The member table as text: one line per member, in rank order: rank, track name, host, the start
    of the identity, then every parameter as id=text. Control characters in what members announced
    are shown as '?'. */
juce::String
texteTable (const std::map<solvane::reseau::Chef::Client*, solvane::reseau::InfoMembre>& membres);

/** The member table as a JSON array, in rank order. */
juce::var jsonTable (const std::map<solvane::reseau::Chef::Client*, solvane::reseau::InfoMembre>& membres);

/** The members a target names: "tous" (or "*") for every member; otherwise every member whose rank is
    that number ("#3": only the member of rank 3), whose identity starts with it (four hexadecimal digits or
   more), or whose track has that name (any case). */
std::vector<solvane::reseau::Chef::Client*>
choisirMembres (const std::map<solvane::reseau::Chef::Client*, solvane::reseau::InfoMembre>& membres,
                const juce::String& cible);

/** Whether a member's announced list holds a parameter id. */
bool connaitParametre (const solvane::reseau::InfoMembre& membre, const juce::String& id);

/** Reads a whole decimal number (sign, point and exponent allowed); false for anything else. */
bool lireValeur (const juce::String& texte, double& valeur);
} // namespace marelo::chef
