#pragma once

#include "Chef.h"
#include "Diffusion.h"

#include <map>
#include <string>
#include <vector>

namespace marelo::chef
{
/** One member as the page reads it: rank, identity, product, version, track, host, and every
    parameter of its list with, for the plug-in's own, its kind and its choices' names. */
juce::var jsonMembrePage (const solvane::reseau::InfoMembre& membre);

/** Whether two announced values are the same: numbers exactly (the framework's comparison lets
    close ones pass), texts character for character, objects key by key in order. */
bool memesValeurs (const juce::var& a, const juce::var& b);

/**
    Follows the leader's member table for the page: after each change, finds the members that
    changed or left and publishes them, with the new whole table, to the event streams. Only the
    members whose announced values were replaced are written again, and of them only the parameters
    whose values changed. Message thread.
*/
class SuiviMembres
{
public:
    explicit SuiviMembres (Diffusion& diffusion);

    void actualiser (const std::map<solvane::reseau::Chef::Client*, solvane::reseau::InfoMembre>& membres);

private:
    struct Vu
    {
        struct Parametre
        {
            juce::var annonce;
            std::string json;
        };

        int rang = 0;
        // The lists are replaced, never edited, when a message comes: the same object means the
        // same values. Held, so that a later list cannot take its address.
        juce::var liste;
        juce::String identite, produit, version, piste, logiciel;
        /** The text's start, up to its parameters. */
        std::string entete;
        std::vector<Parametre> parametres;
        std::shared_ptr<const std::string> json;

        /** Seen, with the same fields as the member has now, its parameters aside. */
        bool memeEntete (const solvane::reseau::InfoMembre& info) const;
    };

    /** The member's text, as jsonMembrePage would be written, reusing the texts of what was seen
        before; fills entete and parametres with what they are now. */
    static std::string ecrireMembre (const solvane::reseau::InfoMembre& info, const Vu& avant,
                                     std::string& entete, std::vector<Vu::Parametre>& parametres);

    Diffusion& diffusion;
    std::map<solvane::reseau::Chef::Client*, Vu> vus;
};
} // namespace marelo::chef
