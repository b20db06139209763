#pragma once

#include "ApiChef.h"
#include "Diffusion.h"
#include "Sessions.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace marelo::chef
{
class ServeurHttp;

/**
    The leader's page over HTTP, on the loopback interface only (127.0.0.1, and [::1] when the machine
    has it). Serves the page and its JSON API; every request must name this server in its Host header
    (403 otherwise: DNS rebinding). The page's printed address carries a one-time ticket that opens a
    browser session (a cookie, HttpOnly and SameSite=Strict, lasting as long as the leader); scripts
    send the access token as "Authorization: Bearer". Without either, the page answers with a French
    page that says how to get a new address, the API with 401. A request carrying another page's
    Origin is refused (403), and so is a session's request that the browser marks as sent by another
    site; state changes only by POST with a JSON body of at most 16 KiB (413, read no further), at most
    Diffusion::maxFlux event streams at once. No CORS header is ever sent. Requests are served on the
    server's own threads, each request within a deadline (ServeurHttp), and never wait for the
    leader for long (a setting is handed to it and awaited at most two seconds).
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

    /** Stops listening and ends every request and stream at once; safe to call twice. Message
        thread. */
    void arreter();

    int getPort() const noexcept { return port; }

    /** Whether [::1] is served too. */
    bool ecouteIPv6() const noexcept { return serveurs.size() > 1; }

    /** A new address of the page, with a new one-time ticket. */
    std::string nouvelleAdresse();

    /** The session cookie's name: the port is part of it, since browsers share cookies between the
        ports of one host. */
    std::string nomCookie() const;

private:
    void configurer (ServeurHttp& serveur);
    ReponseApi reglerSurLeFilDesMessages (const std::string& corps);

    Diffusion& diffusion;
    std::shared_ptr<Regleur> regleur;
    const std::string jeton;
    Sessions sessions;
    const std::string feuilleStyle, icone;
    int port = -1;
    std::atomic<bool> arrete{ false };
    std::vector<std::unique_ptr<ServeurHttp>> serveurs;
    std::vector<std::thread> fils;
};
} // namespace marelo::chef
