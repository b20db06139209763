/*
 * Passes table changes from a publisher to several readers, with one mutex over all state and one
 * condition variable. A reader calls ouvrir, then attendre in a loop, then fermer. Since publier
 * changes the table and the queues under a single lock, a reader gets either the events that
 * follow the table it has or a fresh table, without a gap between them.
 */
#include "Diffusion.h"

#include <algorithm>

namespace marelo::chef
{
void Diffusion::publier (Membres nouveaux, const std::vector<std::string>& evenements)
{
    {
        const std::lock_guard<std::mutex> garde (verrou);
        membres = std::move (nouveaux);
        for (auto& f : flux)
        {
            if (f->enRetard)
                continue; // it will get the whole table, which already holds these events
            // With 60 events queued, 4 more fit, but 5 more would make 65, over the limit of 64.
            // The queue is then dropped whole, since keeping part of it would leave a gap.
            if (f->file.size() + evenements.size() > maxEnAttente)
            {
                f->file.clear();
                f->enRetard = true;
                continue;
            }
            f->file.insert (f->file.end(), evenements.begin(), evenements.end());
        }
    }
    reveil.notify_all();
}

std::string Diffusion::table() const
{
    const std::lock_guard<std::mutex> garde (verrou);
    return tableSousVerrou();
}

std::string Diffusion::tableSousVerrou() const
{
    // The opening text is 13 characters and the closing 2, so 16 covers both; each member adds its
    // own length and a 2-character separator. The 13 in the loop below is that same opening
    // length.
    std::size_t taille = 16;
    for (const auto& [rang, json] : membres)
        taille += json->size() + 2;

    std::string texte;
    texte.reserve (taille);
    texte += "{\"membres\": [";
    for (const auto& [rang, json] : membres)
    {
        if (texte.size() > 13)
            texte += ", ";
        texte += *json;
    }
    texte += "]}";
    return texte;
}

std::shared_ptr<Diffusion::Flux> Diffusion::ouvrir()
{
    const std::lock_guard<std::mutex> garde (verrou);
    if (arretee || static_cast<int> (flux.size()) >= maxFlux)
        return nullptr;
    flux.push_back (std::make_shared<Flux>());
    return flux.back();
}

void Diffusion::fermer (const std::shared_ptr<Flux>& f)
{
    const std::lock_guard<std::mutex> garde (verrou);
    flux.erase (std::remove (flux.begin(), flux.end(), f), flux.end());
}

std::string Diffusion::attendre (Flux& f, std::chrono::milliseconds delai)
{
    std::unique_lock<std::mutex> garde (verrou);
    reveil.wait_for (garde, delai, [&] { return arretee || f.enRetard || !f.file.empty(); });
    if (arretee)
        return {};

    if (f.enRetard)
    {
        // Cleared under the same lock that reads the table, so the next publication is queued
        // behind it.
        f.enRetard = false;
        return evenement ("etat", tableSousVerrou());
    }

    std::string texte;
    for (const auto& e : f.file)
        texte += e;
    f.file.clear();
    return texte;
}

void Diffusion::arreter()
{
    {
        const std::lock_guard<std::mutex> garde (verrou);
        arretee = true;
    }
    reveil.notify_all();
}

bool Diffusion::estArretee() const
{
    const std::lock_guard<std::mutex> garde (verrou);
    return arretee;
}

int Diffusion::nombreFlux() const
{
    const std::lock_guard<std::mutex> garde (verrou);
    return static_cast<int> (flux.size());
}

std::string Diffusion::evenement (const std::string& type, const std::string& donnees)
{
    // The JSON writer puts everything on one line, so one "data:" line carries it.
    return "event: " + type + "\ndata: " + donnees + "\n\n";
}
} // namespace marelo::chef
