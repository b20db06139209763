#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marelo::chef
{
/**
    What the page's event streams send: the whole member table as JSON, and the events that lead from
    one table to the next. The leader publishes from its thread and never waits for a reader: every
    stream has a bounded queue, and a stream that falls behind loses its queue and is sent the whole
    table instead. Any thread.
*/
class Diffusion
{
public:
    /** Streams open at once, at most. */
    static constexpr int maxFlux = 8;

    /** Events waiting for one stream, at most. */
    static constexpr std::size_t maxEnAttente = 64;

    struct Flux;

    /** Every member's JSON, by rank. Shared, never changed: publishing copies pointers only. */
    using Membres = std::map<int, std::shared_ptr<const std::string>>;

    /** Replaces the table and queues events (each already in event-stream form) for every stream. */
    void publier (Membres membres, const std::vector<std::string>& evenements);

    /** The table last published, as JSON ({"membres": [...]} in rank order), made when asked for. */
    std::string table() const;

    /** Opens a stream, whose first text is the whole table; null when maxFlux are open or after
        arreter. */
    std::shared_ptr<Flux> ouvrir();

    /** Closes a stream; its slot is free again. */
    void fermer (const std::shared_ptr<Flux>& flux);

    /** Waits at most delai for text to send on a stream: its queued events, or the whole table after
        it fell behind. Empty when nothing came (or when stopped: see estArretee). */
    std::string attendre (Flux& flux, std::chrono::milliseconds delai);

    /** Wakes every stream and refuses new ones, so that servers can stop. */
    void arreter();
    bool estArretee() const;

    /** Streams open now. */
    int nombreFlux() const;

    /** The event-stream form of one event. */
    static std::string evenement (const std::string& type, const std::string& donnees);

private:
    std::string tableSousVerrou() const;

    mutable std::mutex verrou;
    std::condition_variable reveil;
    Membres membres;
    std::vector<std::shared_ptr<Flux>> flux;
    bool arretee = false;
};

struct Diffusion::Flux
{
    std::deque<std::string> file;
    bool enRetard = true; // a new stream starts with the whole table
};
} // namespace marelo::chef
