#pragma once

#include "ApiChef.h"
#include "Diffusion.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
}

namespace marelo::chef
{
/**
    The leader's page over HTTP, on the loopback interface only (127.0.0.1, and [::1] when the machine
    has it). Serves the page and its JSON API; every request must name this server in its Host header
    (403 otherwise: DNS rebinding), the page and the API need the access token (401), a request
    carrying another page's Origin is refused (403), state changes only by POST with a JSON body of at
    most 16 KiB (413), at most Diffusion::maxFlux event streams at once. No CORS header is ever sent.
    Requests are served on the server's own threads, which never wait for a client for long (time-outs)
    nor for the leader for long (the setting is handed to it and awaited at most two seconds).
*/
class ServeurPage
{
public:
    /** Runs one setting of the API; the server calls it on the message thread. */
    using Regleur = std::function<ReponseApi (const std::string& corps)>;

    static constexpr int portParDefaut = 47870;
    static constexpr std::size_t maxCorps = 16 * 1024;

    ServeurPage (Diffusion& diffusion, Regleur regleur, std::string jeton);
    ~ServeurPage();

    /** Listens on a port (0: any free one); false when the port is taken on 127.0.0.1. */
    bool demarrer (int port);

    /** Stops listening and ends every request and stream; safe to call twice. Message thread. */
    void arreter();

    int getPort() const noexcept { return port; }

    /** Whether [::1] is served too. */
    bool ecouteIPv6() const noexcept { return serveurs.size() > 1; }

    /** The page's address with its token. */
    std::string adresse() const;

private:
    void configurer (httplib::Server& serveur);
    ReponseApi reglerSurLeFilDesMessages (const std::string& corps);

    Diffusion& diffusion;
    std::shared_ptr<Regleur> regleur;
    const std::string jeton;
    std::string feuilleStyle;
    int port = -1;
    std::vector<std::unique_ptr<httplib::Server>> serveurs;
    std::vector<std::thread> fils;
};
} // namespace marelo::chef
