#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace marelo::chef
{
/**
    Who may use the page: one-time tickets, printed in the page's address, each good for one use within
    a minute, and the browser sessions they open. A session lives as long as the leader runs (its cookie
    has no lifetime of its own), so reloading, a restored tab or a second tab keep working, while the
    address that carried the ticket is dead once used. Tickets and sessions are 128-bit values from the
    system's secure source; at most maxTickets and maxSessions are kept, the oldest going first. Any
    thread.
*/
class Sessions
{
public:
    using Horloge = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::size_t maxTickets = 16;
    static constexpr std::size_t maxSessions = 64;
    static constexpr std::chrono::seconds dureeTicket{ 60 };

    /** The clock is the steady clock unless a test gives another. */
    explicit Sessions (Horloge horloge = {});

    /** A new ticket. */
    std::string nouveauTicket();

    /** Uses up a ticket: the new session's value, or empty when the ticket is unknown, used or late. */
    std::string echanger (const std::string& ticket);

    /** Whether a value is a session opened by this leader. */
    bool estSession (const std::string& valeur) const;

private:
    struct Ticket
    {
        std::string valeur;
        std::chrono::steady_clock::time_point fin;
    };

    Horloge horloge;
    mutable std::mutex verrou;
    std::deque<Ticket> tickets;
    std::deque<std::string> sessions;
};
} // namespace marelo::chef
