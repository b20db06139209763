#include "ServeurPage.h"

#include "FichiersPage.h"
#include "Jeton.h"
#include "Palette.h"
#include "ServeurHttp.h"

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
    const char* const typeHtml = "text/html; charset=utf-8";

    /** How long a stream stays silent before a comment checks that its reader is still there. */
    constexpr std::chrono::seconds veille{ 15 };

    /** Cookie headers longer than this are not read: a session cookie is 32 characters. */
    constexpr std::size_t maxEnteteCookie = 4096;

    /** The paths served, with their method, and what they need: nothing (the script, the style sheet
        and the icon, which hold nothing of the members and are the same for everyone), the page (a
        session, a ticket or the token; without them a page that says how to get an address), or the
        API (a session or the token). */
    enum class Acces
    {
        libre,
        page,
        api
    };

    struct Route
    {
        const char* chemin;
        const char* methode;
        Acces acces;
    };

    constexpr Route routes[] = {
        { "/", "GET", Acces::page },
        { "/page.js", "GET", Acces::libre },
        { "/page.css", "GET", Acces::libre },
        { "/favicon.svg", "GET", Acces::libre },
        { "/favicon.ico", "GET", Acces::libre },
        { "/api/membres", "GET", Acces::api },
        { "/api/evenements", "GET", Acces::api },
        { "/api/regler", "POST", Acces::api },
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

    std::string rgba (juce::Colour c)
    {
        return "rgba(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", " +
               std::to_string (c.getBlue()) + ", " + juce::String (c.getFloatAlpha(), 3).toStdString() + ")";
    }

    /** The palettes as CSS custom properties --c0 to --c34: the dark one unless the browser asks for
        the light one. */
    std::string variablesPalette()
    {
        const auto variables = [] (const Palette& p)
        {
            std::string texte;
            for (int i = 0; i < Palette::nombreCases; ++i)
                texte += "--c" + std::to_string (i) + ": " + rgba (p[i]) + "; ";
            return texte;
        };
        return ":root { color-scheme: dark light; " + variables (paletteSombre()) +
               "}\n@media (prefers-color-scheme: light) { :root { " + variables (paletteClaire()) + "} }\n";
    }

    /** The icon: the mark's first letter, in the window's strong accent colours. */
    std::string iconeMarque()
    {
        // The mark's first outline, in font units (its first line), and its bounds.
        const auto marque = juce::String::fromUTF8 (fichierPage ("Marque.txt").data(),
                                                    static_cast<int> (fichierPage ("Marque.txt").size()));
        const auto lettre = marque.upToFirstOccurrenceOf ("\n", false, false);
        juce::StringArray mots;
        mots.addTokens (lettre, " ", "");
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        bool enX = true;
        for (const auto& m : mots)
        {
            if (!m.containsAnyOf ("0123456789"))
                continue;
            const float v = m.getFloatValue();
            (enX ? x0 : y0) = std::min (enX ? x0 : y0, v);
            (enX ? x1 : y1) = std::max (enX ? x1 : y1, v);
            enX = !enX;
        }
        const float cote = 1000.0f, marge = 180.0f;
        const float echelle = (cote - 2 * marge) / std::max (x1 - x0, y1 - y0);
        const float dx = (cote - (x1 - x0) * echelle) / 2 - x0 * echelle;
        const float dy = (cote - (y1 - y0) * echelle) / 2 - y0 * echelle;
        const auto& p = paletteSombre();
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">"
               "<rect width=\"1000\" height=\"1000\" rx=\"220\" fill=\"" +
               rgba (p[23]) + "\"/><path fill=\"" + rgba (p[25]) + "\" transform=\"translate(" +
               std::to_string (dx) + " " + std::to_string (dy) + ") scale(" + std::to_string (echelle) +
               ")\" d=\"" + lettre.toStdString() + "\"/></svg>";
    }

    /** The value of a Bearer Authorization header, empty when there is none. */
    std::string jetonPorteur (const Request& req)
    {
        const auto autorisation = req.get_header_value ("Authorization");
        const std::string prefixe = "Bearer ";
        return autorisation.rfind (prefixe, 0) == 0 ? autorisation.substr (prefixe.size()) : std::string();
    }

    /** Every value of the named cookie in the request, from Cookie headers of a sane size. */
    std::vector<std::string> valeursCookie (const Request& req, const std::string& nom)
    {
        std::vector<std::string> valeurs;
        const auto n = std::min<std::size_t> (req.get_header_value_count ("Cookie"), 4);
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto entete = req.get_header_value ("Cookie", i);
            if (entete.size() > maxEnteteCookie)
                continue;
            std::size_t debut = 0;
            while (debut < entete.size())
            {
                auto fin = entete.find (';', debut);
                if (fin == std::string::npos)
                    fin = entete.size();
                auto paire = juce::String (entete.substr (debut, fin - debut)).trim();
                if (paire.upToFirstOccurrenceOf ("=", false, false) == juce::String (nom))
                    valeurs.push_back (paire.fromFirstOccurrenceOf ("=", false, false).toStdString());
                debut = fin + 1;
            }
        }
        return valeurs;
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
    , icone (iconeMarque())
{
}

ServeurPage::~ServeurPage()
{
    arreter();
}

std::string ServeurPage::nouvelleAdresse()
{
    return "http://127.0.0.1:" + std::to_string (port) + "/?ticket=" + sessions.nouveauTicket();
}

std::string ServeurPage::nomCookie() const
{
    return "marelo_" + std::to_string (port);
}

bool ServeurPage::demarrer (int portDemande)
{
    auto v4 = std::make_unique<ServeurHttp>();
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
    auto v6 = std::make_unique<ServeurHttp>();
    configurer (*v6);
    if (v6->bind_to_port ("::1", port))
        serveurs.push_back (std::move (v6));

    for (auto& s : serveurs)
    {
        s->agrandirFileConnexions();
        fils.emplace_back ([serveur = s.get()] { serveur->listen_after_bind(); });
    }

    // The library's stop() does nothing to a server whose thread has not started listening yet,
    // which would then wait for a connection forever: stopping is possible only from here on.
    for (auto& s : serveurs)
        while (!s->is_running())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return true;
}

void ServeurPage::arreter()
{
    arrete = true;
    regleur.reset(); // settings still on their way to the message thread now do nothing
    diffusion.arreter();
    for (auto& s : serveurs)
        s->couperTout();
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

    // Awaited in short steps, so that stopping never waits for a setting.
    for (int i = 0; postee && i < 40 && !arrete; ++i)
        if (attente->faite.wait (50))
            return attente->reponse;
    return erreurApi (503, arrete ? "le chef s'arrete" : "le chef ne repond pas");
}

void ServeurPage::configurer (ServeurHttp& serveur)
{
    serveur.set_read_timeout (5, 0);
    serveur.set_write_timeout (5, 0);
    serveur.set_keep_alive_timeout (2);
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
                // What the client may still send (a refused body) is never read.
                ServeurHttp::fermerApresReponse (res);
                return Reponse::Handled;
            };

            // DNS rebinding: a page of another site whose name now points at 127.0.0.1 sends that
            // name here; only the names of this server are served.
            const auto hote = enMinuscules (req.get_header_value ("Host"));
            const auto p = ":" + std::to_string (port);
            if (req.get_header_value_count ("Host") != 1 ||
                (hote != "127.0.0.1" + p && hote != "localhost" + p && hote != "[::1]" + p))
                return refuser (403, "hote inconnu");

            // Bodies are refused by their announced size, before a byte of them is read; a chunked
            // body is counted as it comes (only the setting takes one).
            if (const auto longueur = req.get_header_value ("Content-Length"); !longueur.empty())
            {
                if (longueur.find_first_not_of ("0123456789") != std::string::npos)
                    return refuser (400, "longueur du corps illisible");
                if (longueur.size() > 9 || std::stoul (longueur) > maxCorps)
                    return refuser (413, "corps trop grand (16 Kio au plus)");
            }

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
            if (req.has_header ("Transfer-Encoding") && req.method != "POST")
                return refuser (400, "corps inattendu");

            // Another page of this browser may send requests here; only this page's own are served.
            if (req.has_header ("Origin") &&
                enMinuscules (req.get_header_value ("Origin")) != "http://" + hote)
                return refuser (403, "origine refusee");

            if (route->acces != Acces::libre)
            {
                // A session counts only for the page's own requests: the browser sends the cookie
                // along with requests that other local sites make (the same site to it), and marks
                // them.
                const auto site = req.get_header_value ("Sec-Fetch-Site");
                const bool duSite =
                    site.empty() || site == "same-origin" || site == "none" || route->acces == Acces::page;
                bool session = false;
                if (duSite)
                    for (const auto& v : valeursCookie (req, nomCookie()))
                        session = sessions.estSession (v) || session;
                const bool autorise = session || memeJeton (jetonPorteur (req), jeton);

                if (route->acces == Acces::page && req.has_param ("ticket"))
                {
                    // A ticket opens a session, once; the address that carried it is then left.
                    const auto nouvelle = sessions.echanger (req.get_param_value ("ticket"));
                    if (!nouvelle.empty() || autorise)
                    {
                        if (!nouvelle.empty())
                            res.set_header ("Set-Cookie", nomCookie() + "=" + nouvelle +
                                                              "; Path=/; HttpOnly; SameSite=Strict");
                        res.status = 303;
                        res.set_header ("Location", "/");
                        return Reponse::Handled;
                    }
                }

                if (!autorise && route->acces == Acces::page)
                {
                    res.status = 401;
                    res.set_content (std::string (fichierPage ("refus.html")), typeHtml);
                    return Reponse::Handled;
                }
                if (!autorise)
                    return refuser (401, "session ou jeton absent ou faux");
            }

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
                ServeurHttp::fermerApresReponse (res);
            }
        });

    serveur.Get ("/", [] (const Request&, Response& res)
                 { res.set_content (std::string (fichierPage ("index.html")), typeHtml); });
    serveur.Get (
        "/page.js", [] (const Request&, Response& res)
        { res.set_content (std::string (fichierPage ("page.js")), "text/javascript; charset=utf-8"); });
    serveur.Get ("/page.css", [this] (const Request&, Response& res)
                 { res.set_content (feuilleStyle, "text/css; charset=utf-8"); });
    const auto servirIcone = [this] (const Request&, Response& res)
    { res.set_content (icone, "image/svg+xml"); };
    serveur.Get ("/favicon.svg", servirIcone);
    serveur.Get ("/favicon.ico", servirIcone);

    serveur.Get ("/api/membres",
                 [this] (const Request&, Response& res) { res.set_content (diffusion.table(), typeJson); });

    serveur.Post ("/api/regler",
                  [this] (const Request&, Response& res, const httplib::ContentReader& lecteur)
                  {
                      // Read as it comes, and no further than the limit, whatever its encoding.
                      std::string corps;
                      bool tropGrand = false;
                      const bool lu = lecteur (
                          [&] (const char* octets, std::size_t n)
                          {
                              tropGrand = corps.size() + n > maxCorps;
                              if (!tropGrand)
                                  corps.append (octets, n);
                              return !tropGrand;
                          });
                      if (tropGrand || !lu)
                      {
                          repondre (res, tropGrand ? erreurApi (413, "corps trop grand (16 Kio au plus)")
                                                   : erreurApi (400, "corps incomplet"));
                          ServeurHttp::fermerApresReponse (res);
                          return;
                      }
                      repondre (res, reglerSurLeFilDesMessages (corps));
                  });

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
