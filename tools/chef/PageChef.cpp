/*
 * Connects the programme's hooks to the member tracker and the page server for as long as this
 * object lives.
 */
#include "PageChef.h"

namespace marelo::chef
{
PageChef::PageChef (ProgrammeChef& p, std::string jeton)
    : programme (p)
    , serveur (
          diffusion, [this] (const std::string& corps) { return reglerDepuisJson (programme, corps); },
          std::move (jeton))
{
    programme.apresChangement = [this] { suivi.actualiser (programme.getChef().getMembres()); };
    programme.nouvelleAdresse = [this] { return serveur.nouvelleAdresse(); };
    suivi.actualiser (programme.getChef().getMembres());
}

PageChef::~PageChef()
{
    // The programme outlives this object, so the hooks capturing this are cleared first.
    programme.apresChangement = nullptr;
    programme.nouvelleAdresse = nullptr;
    serveur.arreter();
}
} // namespace marelo::chef
