// Who may use the page: one-time tickets, the sessions they open, and the session cookie over real
// loopback HTTP.

#include "ChefAvecPage.h"
#include "Http.h"
#include "PageChef.h"

#include <csignal>
#include <sstream>

using namespace essais;
using marelo::chef::Sessions;

TEST (Sessions, UnTicketSertUneFoisDansLaMinuteEtLesPlusVieuxPartentDAbord)
{
    // The clock is this local variable, captured by reference: moving it forward ages tickets at
    // once, with no sleeping.
    auto maintenant = std::chrono::steady_clock::time_point{};
    Sessions s ([&] { return maintenant; });

    const auto ticket = s.nouveauTicket();
    EXPECT_EQ (ticket.size(), 32u);
    const auto session = s.echanger (ticket);
    ASSERT_EQ (session.size(), 32u);
    EXPECT_NE (session, ticket);
    EXPECT_TRUE (s.estSession (session));
    EXPECT_EQ (s.echanger (ticket), "") << "used twice";
    EXPECT_FALSE (s.estSession (ticket)) << "a ticket opens a session, it is none";

    // Both tickets are drawn at the same instant, so one clock tests both sides of the limit: at
    // dureeTicket minus 1 ms the exchange works, and at exactly dureeTicket it is refused.
    const auto tardif = s.nouveauTicket();
    const auto aTemps = s.nouveauTicket();
    maintenant += Sessions::dureeTicket - std::chrono::milliseconds (1);
    EXPECT_NE (s.echanger (aTemps), "") << "just in time";
    maintenant += std::chrono::milliseconds (1);
    EXPECT_EQ (s.echanger (tardif), "") << "a minute late";

    auto majuscules = session;
    for (auto& c : majuscules)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
    // Each value is a near miss: one character short, one too many, the wrong case, far too long,
    // or a ticket that expired without opening anything.
    for (const auto& faux : { std::string(), session.substr (0, 31), session + "0", majuscules,
                              std::string (5000, 'a'), tardif })
        EXPECT_FALSE (s.estSession (faux)) << faux;

    // The clock stands still from here on, so `ancien` cannot expire: only the maxTickets tickets
    // drawn after it can push it out.
    const auto ancien = s.nouveauTicket();
    for (std::size_t i = 0; i < Sessions::maxTickets; ++i)
        s.nouveauTicket();
    EXPECT_EQ (s.echanger (ancien), "") << "the oldest ticket made way";

    // Each ticket is exchanged as soon as it is drawn, so the ticket limit plays no part. With
    // maxSessions newer sessions open, the first one must be gone, while the first of `ouvertes`
    // must still be there: no more sessions are dropped than needed.
    std::vector<std::string> ouvertes;
    for (std::size_t i = 0; i < Sessions::maxSessions; ++i)
        ouvertes.push_back (s.echanger (s.nouveauTicket()));
    EXPECT_FALSE (s.estSession (session)) << "the oldest session made way";
    for (const auto& o : ouvertes)
        EXPECT_TRUE (s.estSession (o));
}

namespace
{
struct SessionsHttp : ChefAvecPage
{
};
} // namespace

TEST_F (SessionsHttp, LeTicketOuvreUneSessionQuiSurvitAuRechargementEtNeSertQuUneFois)
{
    const auto adresse = page->nouvelleAdresse();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    ASSERT_EQ (adresse.rfind ("http://127.0.0.1:" + std::to_string (port) + "/?ticket=", 0), 0u) << adresse;
    // The request target keeps "/?ticket=" and the ticket, without the scheme, host and port.
    const auto chemin = adresse.substr (adresse.find ("/?ticket="));

    const auto ouverture = envoyerBrut (port, requete ("GET", chemin, port, ""));
    ASSERT_EQ (ouverture.statut, 303);
    // The redirect takes the ticket out of the address: a reload then asks for "/" and relies on
    // the cookie alone.
    EXPECT_EQ (ouverture.entete ("location"), "/");
    const auto cookie = ouverture.entete ("set-cookie");
    const auto nom = page->getServeur().nomCookie();
    ASSERT_EQ (cookie.rfind (nom + "=", 0), 0u) << cookie;
    const auto valeur = cookie.substr (nom.size() + 1, 32);
    for (const char* attribut : { "; Path=/", "; HttpOnly", "; SameSite=Strict" })
        EXPECT_NE (cookie.find (attribut), std::string::npos) << attribut << " in " << cookie;
    // Without either attribute the browser drops the cookie when its own session ends.
    for (const char* duree : { "Max-Age", "Expires" })
        EXPECT_EQ (cookie.find (duree), std::string::npos) << "a session cookie: " << cookie;

    // The header line carries its own line ending, so the cases below can append further headers
    // to it.
    const auto avec = "Cookie: " + nom + "=" + valeur + "\r\n";
    const auto p = std::to_string (port);
    // The same body is sent from both origins: 404 shows that the request got as far as looking
    // for a member, 403 that its origin stopped it earlier.
    const std::string regler = R"({"cible": "tous", "parametre": "quantite", "brut": 40})";
    struct Cas
    {
        const char* quoi;
        std::string octets;
        int statut;
    };
    // All the cases share the one session opened above, and none may end it. The oversized case
    // carries the valid value, so its 401 comes from the header's length and not from the session.
    // In the last case, substr (9) skips the nine characters of "/?ticket=" and leaves the bare
    // ticket.
    const Cas cas[] = {
        { "reload", requete ("GET", "/", port, "", {}, avec), 200 },
        { "used address again, in the same browser", requete ("GET", chemin, port, "", {}, avec), 303 },
        { "list", requete ("GET", "/api/membres", port, "", {}, avec), 200 },
        { "list, the page's own fetch",
          requete ("GET", "/api/membres", port, "", {}, avec + "Sec-Fetch-Site: same-origin\r\n"), 200 },
        { "setting, same origin (no member: 404)",
          requete ("POST", "/api/regler", port, "", regler, avec + "Origin: http://127.0.0.1:" + p + "\r\n"),
          404 },
        { "among other cookies",
          requete ("GET", "/api/membres", port, "", {}, "Cookie: a=b; " + nom + "=" + valeur + "; c=d\r\n"),
          200 },

        // The browser sends the cookie with other local sites' requests too: they are marked.
        { "list, another local site",
          requete ("GET", "/api/membres", port, "", {}, avec + "Sec-Fetch-Site: same-site\r\n"), 401 },
        { "stream, cross-site",
          requete ("GET", "/api/evenements", port, "", {}, avec + "Sec-Fetch-Site: cross-site\r\n"), 401 },
        { "setting, another origin",
          requete ("POST", "/api/regler", port, "", regler, avec + "Origin: http://127.0.0.1:8080\r\n"),
          403 },

        { "the session under another port's name",
          requete ("GET", "/api/membres", port, "", {}, "Cookie: marelo_1=" + valeur + "\r\n"), 401 },
        { "forged",
          requete ("GET", "/api/membres", port, "", {},
                   "Cookie: " + nom + "=00112233445566778899aabbccddeeff\r\n"),
          401 },
        { "empty", requete ("GET", "/api/membres", port, "", {}, "Cookie: " + nom + "=\r\n"), 401 },
        { "oversized",
          requete ("GET", "/api/membres", port, "", {},
                   "Cookie: " + nom + "=" + valeur + "; x=" + std::string (5000, 'a') + "\r\n"),
          401 },
        { "the ticket as a cookie",
          requete ("GET", "/api/membres", port, "", {}, "Cookie: " + nom + "=" + chemin.substr (9) + "\r\n"),
          401 },
    };
    for (const auto& c : cas)
        EXPECT_EQ (envoyerBrut (port, c.octets).statut, c.statut) << c.quoi;

    // Elsewhere, the used address is dead, and says how to get a new one, in French.
    const auto morte = envoyerBrut (port, requete ("GET", chemin, port, ""));
    EXPECT_EQ (morte.statut, 401);
    EXPECT_EQ (morte.entete ("content-type"), "text/html; charset=utf-8");
    EXPECT_NE (morte.corps.find ("<html lang=\"fr\">"), std::string::npos);
    EXPECT_NE (morte.corps.find ("tapez <kbd>adresse</kbd>"), std::string::npos) << morte.corps;
    EXPECT_NE (morte.entete ("content-security-policy").find ("script-src 'self'"), std::string::npos);
    // A refused ticket must not hand out a cookie.
    EXPECT_EQ (morte.entete ("set-cookie"), "");
}

TEST_F (SessionsHttp, LaCommandeAdresseDonneUneNouvelleAdresse)
{
    ASSERT_TRUE (programme.executer ("adresse"));
    const auto texte = sortie.str();
    const auto debut = texte.find ("/?ticket=");
    ASSERT_NE (debut, std::string::npos) << texte;
    // Nine characters for "/?ticket=" and 32 for the ticket: the command may print other text
    // around the address.
    const auto chemin = texte.substr (debut, 9 + 32);
    EXPECT_EQ (envoyerBrut (port, requete ("GET", chemin, port, "")).statut, 303);

    // A second program on the same streams, with no page started: the command still counts as
    // handled, and the error text must name the option that opens a page.
    marelo::chef::ProgrammeChef sansPage (sortie, erreurs);
    ASSERT_TRUE (sansPage.executer ("adresse"));
    EXPECT_NE (erreurs.str().find ("--web"), std::string::npos);
}
