#pragma once

#include "Diffusion.h"
#include "ProgrammeChef.h"
#include "ServeurPage.h"
#include "SuiviMembres.h"

namespace marelo::chef
{
/** The leader's page beside its terminal: follows the member table for the page's event streams and
    serves the page and its API. Message thread; the leader program outlives it. */
class PageChef
{
public:
    PageChef (ProgrammeChef& programme, std::string jeton);
    ~PageChef();

    /** Listens on a port (0: any free one); false when it is taken. */
    bool demarrer (int port) { return serveur.demarrer (port); }

    ServeurPage& getServeur() noexcept { return serveur; }

    /** A new address of the page, with a new one-time ticket. */
    std::string nouvelleAdresse() { return serveur.nouvelleAdresse(); }

    /** Event streams open now. */
    int nombreFlux() const { return diffusion.nombreFlux(); }

private:
    ProgrammeChef& programme;
    Diffusion diffusion;
    SuiviMembres suivi{ diffusion };
    ServeurPage serveur;
};
} // namespace marelo::chef
