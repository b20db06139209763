#pragma once

#include "Chef.h"
#include "Diffusion.h"

#include <map>

namespace marelo::chef
{
/** One member as the page reads it: rank, identity, product, version, track, host, and every
    parameter of its list with, for the plug-in's own, its kind and its choices' names. */
juce::var jsonMembrePage (const solvane::reseau::InfoMembre& membre);

/**
    Follows the leader's member table for the page: after each change, finds the members that
    changed or left and publishes them, with the new whole table, to the event streams. Only the
    members whose announced values were replaced are written again. Message thread.
*/
class SuiviMembres
{
public:
    explicit SuiviMembres (Diffusion& diffusion);

    void actualiser (const std::map<solvane::reseau::Chef::Client*, solvane::reseau::InfoMembre>& membres);

private:
    struct Vu
    {
        int rang = 0;
        // The lists are replaced, never edited, when a message comes: the same object means the
        // same values.
        const juce::Array<juce::var>* liste = nullptr;
        juce::String identite, produit, version, piste, logiciel;
        std::shared_ptr<const std::string> json;
    };

    Diffusion& diffusion;
    std::map<solvane::reseau::Chef::Client*, Vu> vus;
};
} // namespace marelo::chef
