/*
 * Trades short-lived tickets for session values, both held in memory with the oldest at the front.
 * nouveauTicket issues a ticket, echanger consumes it and opens a session, and estSession tests a
 * value against those sessions. One mutex guards both queues.
 */
#include "Sessions.h"

#include "Jeton.h"

namespace marelo::chef
{
Sessions::Sessions (Horloge h)
    : horloge (h ? std::move (h) : Horloge ([] { return std::chrono::steady_clock::now(); }))
{
}

std::string Sessions::nouveauTicket()
{
    auto valeur = nouveauJeton();
    const std::lock_guard<std::mutex> garde (verrou);
    if (tickets.size() >= maxTickets)
        tickets.pop_front();
    tickets.push_back ({ valeur, horloge() + dureeTicket });
    return valeur;
}

std::string Sessions::echanger (const std::string& ticket)
{
    auto session = nouveauJeton();
    const std::lock_guard<std::mutex> garde (verrou);
    const auto maintenant = horloge();

    // Every ticket is compared, whatever matches, so that the time taken tells nothing.
    auto trouve = tickets.end();
    for (auto it = tickets.begin(); it != tickets.end(); ++it)
        if (memeJeton (ticket, it->valeur))
            trouve = it;
    if (trouve == tickets.end())
        return {};

    // The end itself is too late: a ticket made at 0 s works at 59 s, not at 60.
    const bool aTemps = maintenant < trouve->fin;
    tickets.erase (trouve); // used, even late: never good again
    if (!aTemps)
        return {};

    if (sessions.size() >= maxSessions)
        sessions.pop_front();
    sessions.push_back (session);
    return session;
}

bool Sessions::estSession (const std::string& valeur) const
{
    const std::lock_guard<std::mutex> garde (verrou);
    bool connue = false;
    // The comparison stands left of ||, so a match found early does not skip the rest.
    for (const auto& s : sessions)
        connue = memeJeton (valeur, s) || connue;
    return connue;
}
} // namespace marelo::chef
