#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>

namespace marelo::chef
{
/**
    The HTTP library's server, with what a server that every local process may reach needs beside it:

    - a deadline for each request as a whole: its line, headers and body must come within
      delaiRequete of its first byte (of the acceptance, for a connection's first request), however
      slowly they trickle; the library's own time-out applies to each read only;
    - threads made as connections come, up to maxFils, so that clients held up to their deadline do
      not keep the others waiting; connections beyond maxEnAttente waiting for a thread are closed
      at once, and one whose deadline passed while it waited is closed without being read;
    - couperTout(), which ends every connection at once (reads and writes in progress fail), so
      that stopping never waits for a client.

    Handlers run on the connection's thread; one that refuses a request calls fermerApresReponse()
    so that what the client may still send is never read as a next request.
*/
class ServeurHttp : public httplib::Server
{
public:
    static constexpr std::chrono::seconds delaiRequete{ 5 };
    static constexpr int maxFils = 96;
    static constexpr std::size_t maxEnAttente = 256;
    static constexpr int maxRequetesParConnexion = 1000;

    ServeurHttp();
    ~ServeurHttp() override;

    /** Lets the system hold more connections waiting to be accepted than the library asks for
        (5): a burst of connections, a browser's or a local process's, then waits for the accepting
        thread instead of being refused. Call after binding. */
    void agrandirFileConnexions();

    /** Ends every connection now and refuses new ones; stop() then returns without waiting for
        clients. Any thread. */
    void couperTout();

    /** The connection of the request being handled closes after this answer, which says so
        ("Connection: close"), so that the client does not send its next request on it. Handlers
        only. */
    static void fermerApresReponse (httplib::Response& reponse);

private:
    bool process_and_close_socket (socket_t sock) override;

    class File;
    class Flot;
    struct Connexions;
    std::shared_ptr<Connexions> connexions;
};
} // namespace marelo::chef
