#include "ServeurPage.h"

#include "FichiersPage.h"
#include "Jeton.h"
#include "Palette.h"

#include <httplib.h>
#include <juce_events/juce_events.h>

#include <sys/socket.h>

namespace marelo::chef
{
namespace
{
    using httplib::Request;
    using httplib::Response;
    using Reponse = httplib::Server::HandlerResponse;

    const char* const typeJson = "application/json; charset=utf-8";

    /** Requests in progress at once per address, beside the event streams. */
    constexpr std::size_t filsRequetes = 6;

    /** How long a stream stays silent before a comment checks that its reader is still there. */
    constexpr std::chrono::seconds veille{ 15 };

    /** The paths served, with their method, and whether they need the token in the Authorization
        header (the API), in the address (the page) or not at all (its script and style sheet, which
        hold nothing of the members and are the same for everyone). */
    enum class Acces
    {
        libre,
        adresse,
        entete
    };

    struct Route
    {
        const char* chemin;
        const char* methode;
        Acces acces;
    };

    constexpr Route routes[] = {
        { "/", "GET", Acces::adresse },
        { "/page.js", "GET", Acces::libre },
        { "/page.css", "GET", Acces::libre },
        { "/api/membres", "GET", Acces::entete },
        { "/api/evenements", "GET", Acces::entete },
        { "/api/regler", "POST", Acces::entete },
    };

    void repondre (Response& res, const ReponseApi& r)
    {
        res.status = r.statut;
        res.set_content (r.corps, typeJson);
    }

    std::string enMinuscules (std::string s)
    {
        for (auto& c : s)
            c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        return s;
    }

    /** The palettes as CSS custom properties --c0 to --c34: the dark one unless the browser asks for
        the light one. */
    std::string variablesPalette()
    {
        const auto variables = [] (const Palette& p)
        {
            std::string texte;
            for (int i = 0; i < Palette::nombreCases; ++i)
            {
                const auto c = p[i];
                texte += "--c" + std::to_string (i) + ": rgba(" + std::to_string (c.getRed()) + ", " +
                         std::to_string (c.getGreen()) + ", " + std::to_string (c.getBlue()) + ", " +
                         juce::String (c.getFloatAlpha(), 3).toStdString() + "); ";
            }
            return texte;
        };
        return ":root { color-scheme: dark light; " + variables (paletteSombre()) +
               "}\n@media (prefers-color-scheme: light) { :root { " + variables (paletteClaire()) + "} }\n";
    }

    struct Attente
    {
        juce::WaitableEvent faite;
        ReponseApi reponse;
    };
} // namespace

ServeurPage::ServeurPage (Diffusion& d, Regleur r, std::string j)
    : diffusion (d)
    , regleur (std::make_shared<Regleur> (std::move (r)))
    , jeton (std::move (j))
    , feuilleStyle (variablesPalette() + std::string (fichierPage ("page.css")))
{
}

ServeurPage::~ServeurPage()
{
    arreter();
}

std::string ServeurPage::adresse() const
{
    return "http://127.0.0.1:" + std::to_string (port) + "/?jeton=" + jeton;
}

bool ServeurPage::demarrer (int portDemande)
{
    auto v4 = std::make_unique<httplib::Server>();
    configurer (*v4);
    if (portDemande == 0)
        port = v4->bind_to_any_port ("127.0.0.1");
    else
        port = v4->bind_to_port ("127.0.0.1", portDemande) ? portDemande : -1;
    if (port <= 0)
    {
        port = -1;
        return false;
    }
    serveurs.push_back (std::move (v4));

    // The same port on the IPv6 loopback when the machine has one; pages use 127.0.0.1 anyway.
    auto v6 = std::make_unique<httplib::Server>();
    configurer (*v6);
    if (v6->bind_to_port ("::1", port))
        serveurs.push_back (std::move (v6));

    for (auto& s : serveurs)
        fils.emplace_back ([serveur = s.get()] { serveur->listen_after_bind(); });

    // The library's stop() does nothing to a server whose thread has not started listening yet,
    // which would then wait for a connection forever: stopping is possible only from here on.
    for (auto& s : serveurs)
        while (!s->is_running())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return true;
}

void ServeurPage::arreter()
{
    regleur.reset(); // settings still on their way to the message thread now do nothing
    diffusion.arreter();
    for (auto& s : serveurs)
        s->stop();
    for (auto& f : fils)
        if (f.joinable())
            f.join();
    fils.clear();
    serveurs.clear();
}

ReponseApi ServeurPage::reglerSurLeFilDesMessages (const std::string& corps)
{
    auto attente = std::make_shared<Attente>();
    const bool postee = juce::MessageManager::callAsync (
        [faible = std::weak_ptr<Regleur> (regleur), attente, corps]
        {
            if (auto r = faible.lock())
                attente->reponse = (*r) (corps);
            else
                attente->reponse = erreurApi (503, "le chef s'arrete");
            attente->faite.signal();
        });

    if (!postee || !attente->faite.wait (2000))
        return erreurApi (503, "le chef ne repond pas");
    return attente->reponse;
}

void ServeurPage::configurer (httplib::Server& serveur)
{
    serveur.new_task_queue = []
    { return new httplib::ThreadPool (static_cast<std::size_t> (Diffusion::maxFlux) + filsRequetes); };

    serveur.set_read_timeout (5, 0);
    serveur.set_write_timeout (5, 0);
    serveur.set_keep_alive_timeout (2); // also how long stopping may wait for an idle connection
    serveur.set_keep_alive_max_count (1000);
    serveur.set_payload_max_length (maxCorps);
    serveur.set_tcp_nodelay (true);

    // The library's defaults let a second process bind the same port; here a taken port must fail.
    serveur.set_socket_options (
        [] (socket_t s)
        {
            int oui = 1;
            setsockopt (s, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof (oui));
        });

    serveur.set_default_headers ({
        { "Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'self'; "
                                     "connect-src 'self'; img-src 'self'; base-uri 'none'; "
                                     "form-action 'none'; frame-ancestors 'none'" },
        { "X-Content-Type-Options", "nosniff" },
        { "X-Frame-Options", "DENY" },
        { "Referrer-Policy", "no-referrer" },
        { "Cache-Control", "no-store" },
        { "Cross-Origin-Resource-Policy", "same-origin" },
        { "Cross-Origin-Opener-Policy", "same-origin" },
    });

    serveur.set_pre_routing_handler (
        [this] (const Request& req, Response& res)
        {
            const auto refuser = [&res] (int statut, const char* texte)
            {
                repondre (res, erreurApi (statut, texte));
                // What the client may still send (a refused body) is not read as a next request.
                res.set_header ("Connection", "close");
                return Reponse::Handled;
            };

            // DNS rebinding: a page of another site whose name now points at 127.0.0.1 sends that
            // name here; only the names of this server are served.
            const auto hote = enMinuscules (req.get_header_value ("Host"));
            const auto p = ":" + std::to_string (port);
            if (req.get_header_value_count ("Host") != 1 ||
                (hote != "127.0.0.1" + p && hote != "localhost" + p && hote != "[::1]" + p))
                return refuser (403, "hote inconnu");

            const Route* route = nullptr;
            bool cheminConnu = false;
            for (const auto& r : routes)
                if (req.path == r.chemin)
                {
                    cheminConnu = true;
                    if (req.method == r.methode)
                        route = &r;
                }
            if (!cheminConnu)
                return refuser (404, "chemin inconnu");
            if (route == nullptr)
            {
                res.set_header ("Allow", req.path == "/api/regler" ? "POST" : "GET");
                return refuser (405, "methode non permise");
            }

            if (route->acces != Acces::libre)
            {
                const auto autorisation = req.get_header_value ("Authorization");
                const std::string prefixe = "Bearer ";
                const auto presente =
                    route->acces == Acces::adresse
                        ? req.get_param_value ("jeton")
                        : (autorisation.rfind (prefixe, 0) == 0 ? autorisation.substr (prefixe.size())
                                                                : std::string());
                if (!memeJeton (presente, jeton))
                    return refuser (401, "jeton absent ou faux");
            }

            // Another page of this browser may send requests here; only this page's own are served.
            if (req.has_header ("Origin") &&
                enMinuscules (req.get_header_value ("Origin")) != "http://" + hote)
                return refuser (403, "origine refusee");

            if (req.method == "POST" &&
                req.get_header_value ("Content-Type").rfind ("application/json", 0) != 0)
                return refuser (415, "le corps doit etre du JSON (application/json)");

            return Reponse::Unhandled;
        });

    serveur.set_error_handler (
        [] (const Request&, Response& res)
        {
            // Errors the library finds itself (malformed request, too long, body too large).
            if (res.body.empty())
            {
                repondre (res, erreurApi (res.status, res.status == 413 ? "corps trop grand (16 Kio au plus)"
                                                      : res.status == 414 ? "adresse trop longue"
                                                      : res.status == 400 ? "requete mal formee"
                                                                          : "requete refusee"));
                res.set_header ("Connection", "close");
            }
        });

    serveur.Get ("/", [] (const Request&, Response& res)
                 { res.set_content (std::string (fichierPage ("index.html")), "text/html; charset=utf-8"); });
    serveur.Get (
        "/page.js", [] (const Request&, Response& res)
        { res.set_content (std::string (fichierPage ("page.js")), "text/javascript; charset=utf-8"); });
    serveur.Get ("/page.css", [this] (const Request&, Response& res)
                 { res.set_content (feuilleStyle, "text/css; charset=utf-8"); });

    serveur.Get ("/api/membres",
                 [this] (const Request&, Response& res) { res.set_content (diffusion.table(), typeJson); });

    serveur.Post ("/api/regler", [this] (const Request& req, Response& res)
                  { repondre (res, reglerSurLeFilDesMessages (req.body)); });

    serveur.Get ("/api/evenements",
                 [this] (const Request&, Response& res)
                 {
                     auto flux = diffusion.ouvrir();
                     if (flux == nullptr)
                     {
                         repondre (res, erreurApi (429, "trop de flux d'evenements ouverts"));
                         return;
                     }
                     res.set_chunked_content_provider (
                         "text/event-stream",
                         [this, flux] (std::size_t, httplib::DataSink& sortie)
                         {
                             auto texte = diffusion.attendre (*flux, veille);
                             if (diffusion.estArretee())
                                 return false;
                             if (texte.empty())
                                 texte = ":\n\n";
                             // A reader that stops reading fills the socket: the write times out,
                             // the stream ends and its slot is free again.
                             return sortie.write (texte.data(), texte.size());
                         },
                         [this, flux] (bool) { diffusion.fermer (flux); });
                 });
}
} // namespace marelo::chef
