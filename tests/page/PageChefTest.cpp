// The leader's page over real loopback HTTP, without a browser: every safety rule, the API, the event
// streams, and clients that misbehave. Members are bare sockets speaking the instance protocol.

#include "PageChef.h"
#include "ChefAvecPage.h"
#include "Http.h"
#include "Jeton.h"
#include "Json.h"
#include "Messages.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

using namespace essais;

namespace
{

// Makes the list a member announces: one numeric parameter and one choice. The three forms of the
// number agree, so 70 gives valeur 0.7, brut 70 and the text "70 %", and a test can look for
// whichever suits it.
juce::var parametresEssai (double quantite)
{
    auto* p = new juce::DynamicObject();
    p->setProperty ("id", "quantite");
    p->setProperty ("nom", juce::String (juce::CharPointer_UTF8 ("Quantit\xc3\xa9")));
    p->setProperty ("valeur", quantite / 100.0);
    p->setProperty ("brut", quantite);
    p->setProperty ("texte", juce::String (static_cast<int> (quantite)) + " %");
    p->setProperty ("pas", 101);
    auto* f = new juce::DynamicObject();
    f->setProperty ("id", "forme");
    f->setProperty ("nom", "Forme");
    f->setProperty ("valeur", 0.0);
    f->setProperty ("brut", 0);
    f->setProperty ("texte", "Classique");
    f->setProperty ("pas", 7);
    return juce::Array<juce::var>{ juce::var (p), juce::var (f) };
}

/** An event stream read a little at a time on the test's thread. */
struct Flux
{
    // Closed when the Flux is destroyed, which is how a test ends a stream from the reader's side.
    juce::StreamingSocket socket;
    // What came so far, headers and chunk sizes included, so searches run on the raw text.
    std::string recu;

    // Sends the request and returns without waiting for an answer. A test that needs the stream to
    // be open must first wait for its "etat" event.
    Flux (int port, const std::string& jeton)
    {
        EXPECT_TRUE (socket.connect ("127.0.0.1", port, 2000));
        const auto r = "GET /api/evenements HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (port) +
                       "\r\nAuthorization: Bearer " + jeton + "\r\n\r\n";
        socket.write (r.data(), static_cast<int> (r.size()));
    }

    /** Reads while the condition on what came so far is false; true once it holds. */
    bool lireJusqua (const std::function<bool (const std::string&)>& condition, int delaiMs = delaiAttenteMs)
    {
        // Each attempt takes what is already there without blocking, then tests the condition on
        // the whole text. If the server has closed, the inner loop ends and the condition is still
        // tested on what came before.
        return attendreQue (
            [&]
            {
                char tampon[8192];
                while (socket.waitUntilReady (true, 0) > 0)
                {
                    const int n = socket.read (tampon, sizeof (tampon), false);
                    if (n <= 0)
                        break;
                    recu.append (tampon, static_cast<std::size_t> (n));
                }
                return condition (recu);
            },
            delaiMs);
    }

    /** Reads what has come, keeping only its end (a flood of events would not fit). */
    void vider()
    {
        // A condition that is true at once makes this a single pass over the waiting bytes.
        lireJusqua ([] (const std::string&) { return true; });
        if (recu.size() > 65536)
            recu.erase (0, recu.size() - 65536);
    }

    bool contient (const std::string& texte, int delaiMs = delaiAttenteMs)
    {
        // Searches from the start of the text kept, so something received earlier matches
        // immediately. To prove that an event is new, look for a text that could not have come
        // before.
        return lireJusqua ([&] (const std::string& r) { return r.find (texte) != std::string::npos; },
                           delaiMs);
    }
};

// Adds to the shared fixture the two sides of a test: members that speak the instance protocol
// over a socket, and HTTP requests to the page. The page's port and the leader's port are
// different ones.
struct PageChefTest : ChefAvecPage
{
    /** A member that announces itself; returns its socket once the leader has its record. */
    Brut membre (const juce::String& piste, double quantite = 50.0)
    {
        auto b = connecter (programme.getPort());
        // Counted before the announcement is written, so that the wait below sees the list grow
        // because of this member. Counted afterwards, the record might already be there and the
        // wait would run out.
        const auto avant = programme.getChef().getMembres().size();
        // A new Uuid each time gives every member an id of its own, even when two share a track
        // name.
        b.ecrire (trame (solvane::reseau::messageBonjour (
            { juce::Uuid().toString(), "Marelo", "plugin", "1.0.0", piste, "Studio" },
            parametresEssai (quantite))));
        EXPECT_TRUE (attendreQue ([&] { return programme.getChef().getMembres().size() > avant; }));
        return b;
    }

    // Carries the right token unless told otherwise, so a test of the API's answers is not stopped
    // by the token check.
    ReponseHttp api (const std::string& methode, const std::string& chemin, const std::string& corps = {},
                     const std::string& autres = {}, const std::string& jeton = jetonEssai)
    {
        return envoyerBrut (port, requete (methode, chemin, port, jeton, corps, autres));
    }
};
} // namespace

// 128 bits written in hexadecimal make 32 characters. A hundred tokens that all differ do not
// measure randomness, but they would show a constant or a badly seeded source.
TEST (Jeton, CentVingtHuitBitsDuSystemeComparesEnEntier)
{
    std::set<std::string> vus;
    for (int i = 0; i < 100; ++i)
    {
        const auto j = marelo::chef::nouveauJeton();
        ASSERT_EQ (j.size(), 32u);
        EXPECT_EQ (j.find_first_not_of ("0123456789abcdef"), std::string::npos);
        vus.insert (j);
    }
    EXPECT_EQ (vus.size(), 100u);

    // The wrong tokens differ in the first character, in the last, in length or in letter case, so
    // a comparison that stops early, compares a prefix or ignores case fails on one of the rows.
    const std::pair<std::string, bool> cas[] = {
        { jetonEssai, true },
        { "00112233445566778899aabbccddeefe", false }, // last character
        { "10112233445566778899aabbccddeeff", false }, // first character
        { "00112233445566778899aabbccddeef", false },  // one short
        { jetonEssai + "0", false },                   // one more
        { "", false },
        { "00112233445566778899AABBCCDDEEFF", false }, // case counts
    };
    for (const auto& [presente, attendu] : cas)
        EXPECT_EQ (marelo::chef::memeJeton (presente, jetonEssai), attendu) << presente;
    // Two empty strings are equal, yet they are refused: a leader whose token was empty would
    // otherwise accept a request that gives none.
    EXPECT_FALSE (marelo::chef::memeJeton ("", ""));
}

// Sends messages straight to a Chef, with no socket, and after each one calls actualiser, which
// compares the members with what was last published. The table must match the members at every
// step, while an event goes out only for a real change: too few leave the page stale, too many
// flood its streams.
TEST (SuiviMembres, CeQuiEstPublieEstToujoursLaPageDeChaqueMembreEtSeulementQuandElleChange)
{
    using solvane::reseau::messageBonjour;
    using solvane::reseau::messageParametres;
    using solvane::reseau::messagePiste;

    const auto entree = [] (const char* id, double valeur, const char* texte, int pas)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("id", id);
        o->setProperty ("nom", id);
        o->setProperty ("valeur", valeur);
        o->setProperty ("brut", valeur * 100.0);
        o->setProperty ("texte", texte);
        o->setProperty ("pas", pas);
        return juce::var (o);
    };
    const auto liste = [] (std::initializer_list<juce::var> entrees)
    { return juce::Array<juce::var> (entrees); };
    const auto quantite = [&] (double v, const char* t) { return entree ("quantite", v, t, 101); };
    const auto forme = [&] (int pas) { return entree ("forme", 0.0, "Classique", pas); };

    solvane::reseau::Chef chef;
    solvane::reseau::Chef::Client a (chef), b (chef);
    marelo::chef::Diffusion diffusion;
    marelo::chef::SuiviMembres suivi (diffusion);
    // Opened before the first actualiser, so that the stream starts from an empty table and each
    // later event can be counted.
    const auto flux = diffusion.ouvrir();
    suivi.actualiser (chef.getMembres());
    // A wait of zero returns what is already queued. It also empties the queue, so that each step
    // below sees its own events and no earlier ones.
    EXPECT_EQ (diffusion.attendre (*flux, std::chrono::milliseconds (0)),
               marelo::chef::Diffusion::evenement ("etat", "{\"membres\": []}"));

    // Each step: a member's message, then how many members the page must hear of again.
    const struct
    {
        const char* quoi;
        solvane::reseau::Chef::Client* qui;
        juce::var message;
        // 0 for the list announced again unchanged, 1 elsewhere. A new text with the same number
        // counts as a change, and so do a new order, a shorter list, another product name with the
        // same parameters, or something that is not a list.
        int evenements;
    } etapes[] = {
        { "bonjour", &a,
          messageBonjour ({ "a1b2c3d4", "Marelo", "plugin", "1.0.0", "Basse", "Studio" },
                          liste ({ quantite (0.4, "40 %"), forme (7) })),
          1 },
        { "une valeur", &a, messageParametres (liste ({ quantite (0.7, "70 %"), forme (7) })), 1 },
        { "la meme liste, annoncee de nouveau", &a,
          messageParametres (liste ({ quantite (0.7, "70 %"), forme (7) })), 0 },
        { "un texte seul", &a, messageParametres (liste ({ quantite (0.7, "70,0 %"), forme (7) })), 1 },
        { "un autre membre, d'un autre produit", &b,
          messageBonjour ({ "e5f6a7b8", "Autre", "plugin", "2.0", "Voix", "Studio" },
                          liste ({ quantite (0.7, "70,0 %"), forme (7) })),
          1 },
        { "un nombre de pas qui ne va plus avec les choix", &a,
          messageParametres (liste ({ quantite (0.7, "70,0 %"), forme (6) })), 1 },
        { "l'ordre de la liste", &a, messageParametres (liste ({ forme (6), quantite (0.7, "70,0 %") })), 1 },
        { "une liste plus courte", &a, messageParametres (liste ({ forme (6) })), 1 },
        { "la piste", &a, messagePiste ("Basse 2"), 1 },
        { "le produit, les memes parametres", &b,
          messageBonjour ({ "e5f6a7b8", "Marelo", "plugin", "2.0", "Voix", "Studio" },
                          liste ({ quantite (0.7, "70,0 %"), forme (7) })),
          1 },
        { "pas une liste", &b, messageParametres (juce::var ("rien")), 1 },
    };

    for (const auto& e : etapes)
    {
        // The order matters: the message changes the leader's record, and nothing is published
        // until actualiser compares it.
        chef.traiterMessage (*e.qui, e.message);
        suivi.actualiser (chef.getMembres());

        // The page's text of every member is the one jsonMembrePage gives, in rank order.
        std::map<int, std::string> attendus;
        // The std::map sorts by rank, whatever order the leader keeps its members in, since the
        // published table is in rank order.
        for (const auto& [client, info] : chef.getMembres())
            attendus[info.rang] =
                solvane::reseau::ecrireJson (marelo::chef::jsonMembrePage (info)).toStdString();
        std::string table = "{\"membres\": [";
        // The opening text is 13 characters long, so the separator is added once a first member
        // follows it. With no member the result is {"membres": []}.
        for (const auto& [rang, json] : attendus)
            table += (table.size() > 13 ? ", " : "") + json;
        EXPECT_EQ (diffusion.table(), table + "]}") << e.quoi;

        const auto recu = diffusion.attendre (*flux, std::chrono::milliseconds (0));
        int n = 0;
        // The line feed is part of the pattern, so an event whose name merely begins with "membre"
        // is not counted.
        for (auto i = recu.find ("event: membre\n"); i != std::string::npos;
             i = recu.find ("event: membre\n", i + 1))
            ++n;
        EXPECT_EQ (n, e.evenements) << e.quoi;
        if (n == 1)
        {
            // The event must carry the member that sent the message. Sending the other member
            // again would give the right count and still be wrong.
            EXPECT_NE (recu.find (attendus[chef.getMembres().at (e.qui).rang]), std::string::npos) << e.quoi;
        }
    }
    diffusion.fermer (flux);
}

// The comparison decides whether a member is published again, so it is stricter than the
// framework's: the type counts (1 is not 1.0, and "1" is not 1), and so does the order of an
// object's properties, as both alter the JSON text.
TEST (SuiviMembres, DesValeursSontLesMemesAuCaractereEtAuBitPres)
{
    const auto objet = [] (std::initializer_list<std::pair<const char*, juce::var>> cles)
    {
        auto* o = new juce::DynamicObject();
        for (const auto& [k, v] : cles)
            o->setProperty (k, v);
        return juce::var (o);
    };
    const struct
    {
        juce::var a, b;
        bool memes;
    } cas[] = {
        { 0.5, 0.5, true },
        { 1.0e-300, 0.0, false }, // the framework's comparison takes these for equal
        { 1, 1.0, false },
        { 1, 1, true },
        { "70 %", "70 %", true },
        { "70 %", "70 %%", false },
        { "1", 1, false },
        { juce::var(), juce::var(), true },
        { true, 1, false },
        { objet ({ { "id", "a" }, { "valeur", 0.5 } }), objet ({ { "id", "a" }, { "valeur", 0.5 } }), true },
        { objet ({ { "id", "a" }, { "valeur", 0.5 } }), objet ({ { "valeur", 0.5 }, { "id", "a" } }), false },
        { objet ({ { "id", "a" } }), objet ({ { "id", "a" }, { "valeur", 0.5 } }), false },
        { objet ({ { "id", "a" } }), objet ({ { "id", "b" } }), false },
        { juce::Array<juce::var>{ 1, "x" }, juce::Array<juce::var>{ 1, "x" }, true },
        { juce::Array<juce::var>{ 1, "x" }, juce::Array<juce::var>{ 1 }, false },
    };
    for (const auto& c : cas)
    {
        EXPECT_EQ (marelo::chef::memesValeurs (c.a, c.b), c.memes)
            << c.a.toString() << " / " << c.b.toString();
        // Asked the other way round as well: an object or array that is the beginning of a longer
        // one must be found different from both sides.
        EXPECT_EQ (marelo::chef::memesValeurs (c.b, c.a), c.memes)
            << c.b.toString() << " / " << c.a.toString();
    }
}

// Sends one request per rule over a real connection and checks the status. Most rows break a
// single rule and are otherwise correct, so that the status shows which check answered.
TEST_F (PageChefTest, ChaqueRegleDeSureteAuBonEndroit)
{
    // Held until the end of the test so that the member stays connected: the accepted setting is
    // addressed to "tous" and needs someone to receive it.
    auto m = membre ("Basse");
    const auto p = std::to_string (port);
    const std::string regler = R"({"cible": "tous", "parametre": "quantite", "brut": 40})";

    struct Cas
    {
        const char* quoi;
        std::string octets;
        int statut;
    };
    // Some rows also fix the order of the checks: HEAD and OPTIONS without a token get 405, not
    // 401. The row announcing 100000000 bytes sends a single one, so its 413 has to come from the
    // header; a server that waited for the body would give no answer in time. The token is refused
    // in the address and accepted in the Authorization header.
    const Cas cas[] = {
        { "page with the token", requete ("GET", "/", port, jetonEssai), 200 },
        { "script without token", requete ("GET", "/page.js", port, ""), 200 },
        { "style sheet without token", requete ("GET", "/page.css", port, ""), 200 },
        { "icon without token", requete ("GET", "/favicon.ico", port, ""), 200 },
        { "member list", requete ("GET", "/api/membres", port, jetonEssai), 200 },
        { "localhost by name",
          requete ("GET", "/api/membres", port, jetonEssai, {}, "Host: LOCALHOST:" + p + "\r\n"), 200 },
        { "same-origin setting",
          requete ("POST", "/api/regler", port, jetonEssai, regler, "Origin: http://127.0.0.1:" + p + "\r\n"),
          200 },

        // DNS rebinding: another name that points here, or this name on another port.
        { "foreign host",
          requete ("GET", "/api/membres", port, jetonEssai, {}, "Host: evil.example:" + p + "\r\n"), 403 },
        { "foreign host, page", requete ("GET", "/", port, jetonEssai, {}, "Host: evil.example\r\n"), 403 },
        { "host without port", requete ("GET", "/api/membres", port, jetonEssai, {}, "Host: 127.0.0.1\r\n"),
          403 },
        { "host on another port",
          requete ("GET", "/api/membres", port, jetonEssai, {}, "Host: 127.0.0.1:1\r\n"), 403 },
        { "no host", "GET /api/membres HTTP/1.0\r\nAuthorization: Bearer " + jetonEssai + "\r\n\r\n", 403 },
        { "two hosts",
          requete ("GET", "/api/membres", port, jetonEssai, {},
                   "Host: 127.0.0.1:" + p + "\r\nHost: evil.example\r\n"),
          403 },

        // Token.
        { "page without token", requete ("GET", "/", port, ""), 401 },
        { "page, token in the address", requete ("GET", "/?jeton=" + jetonEssai, port, ""), 401 },
        { "page, wrong token", requete ("GET", "/", port, "00112233445566778899aabbccddeefe"), 401 },
        { "page, unknown ticket", requete ("GET", "/?ticket=" + jetonEssai, port, ""), 401 },
        { "list without token", requete ("GET", "/api/membres", port, ""), 401 },
        { "list, token in the address", requete ("GET", "/api/membres?jeton=" + jetonEssai, port, ""), 401 },
        { "list, wrong token", requete ("GET", "/api/membres", port, "00112233445566778899aabbccddee"), 401 },
        { "stream without token", requete ("GET", "/api/evenements", port, ""), 401 },
        { "setting without token", requete ("POST", "/api/regler", port, "", regler), 401 },

        // Another page of the same browser.
        { "foreign origin",
          requete ("POST", "/api/regler", port, jetonEssai, regler, "Origin: http://evil.example\r\n"), 403 },
        { "other local origin",
          requete ("POST", "/api/regler", port, jetonEssai, regler, "Origin: http://127.0.0.1:8080\r\n"),
          403 },
        { "localhost origin, 127 host",
          requete ("POST", "/api/regler", port, jetonEssai, regler, "Origin: http://localhost:" + p + "\r\n"),
          403 },
        { "opaque origin", requete ("GET", "/api/membres", port, jetonEssai, {}, "Origin: null\r\n"), 403 },

        // Methods, paths, bodies.
        { "setting by GET", requete ("GET", "/api/regler", port, jetonEssai), 405 },
        { "list by POST", requete ("POST", "/api/membres", port, jetonEssai, "{}"), 405 },
        { "preflight",
          requete ("OPTIONS", "/api/regler", port, "", {},
                   "Origin: http://evil.example\r\nAccess-Control-Request-Method: POST\r\n"),
          405 },
        { "PUT", requete ("PUT", "/api/regler", port, jetonEssai, regler), 405 },
        { "HEAD", requete ("HEAD", "/", port, ""), 405 },
        { "unknown path", requete ("GET", "/api/secret", port, jetonEssai), 404 },
        { "path outside", requete ("GET", "/../../etc/passwd", port, jetonEssai), 404 },
        { "form body",
          requete ("POST", "/api/regler", port, jetonEssai, "cible=tous",
                   "Content-Type: application/x-www-form-urlencoded\r\n"),
          415 },
        { "text body",
          requete ("POST", "/api/regler", port, jetonEssai, regler, "Content-Type: text/plain\r\n"), 415 },
        { "body over 16 KiB",
          requete ("POST", "/api/regler", port, jetonEssai, std::string (16 * 1024 + 1, ' ')), 413 },
        { "announced body over 16 KiB",
          "POST /api/regler HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nAuthorization: Bearer " + jetonEssai +
              "\r\nContent-Type: application/json\r\nContent-Length: 100000000\r\n\r\n{",
          413 },
        { "chunked body on a GET",
          requete ("GET", "/api/membres", port, jetonEssai, {}, "Transfer-Encoding: chunked\r\n"), 400 },
        { "unreadable body length",
          requete ("GET", "/api/membres", port, jetonEssai, {}, "Content-Length: 12abc\r\n"), 400 },
        { "malformed request line", "BONJOUR\r\n\r\n", 400 },
        { "address over 8 KiB",
          requete ("GET", "/api/membres?x=" + std::string (9000, 'a'), port, jetonEssai), 414 },
        { "header over 8 KiB",
          requete ("GET", "/api/membres", port, jetonEssai, {},
                   "X-Long: " + std::string (9000, 'a') + "\r\n"),
          400 },
    };

    for (const auto& c : cas)
    {
        const auto r = envoyerBrut (port, c.octets);
        EXPECT_EQ (r.statut, c.statut) << c.quoi << "\n" << r.corps;

        // Without an answer there are no headers to look at; the status check above has already
        // reported the row.
        if (r.statut == 0)
            continue;
        // The same headers on every answer, errors included; never a CORS header.
        EXPECT_EQ (r.entetes.count ("access-control-allow-origin"), 0u) << c.quoi;
        // rfind with position 0 returns 0 when the name begins with the prefix, so this covers the
        // whole family of CORS headers and not just the one named above.
        for (const auto& [nom, entete] : r.entetes)
            EXPECT_NE (nom.rfind ("access-control-", 0), 0u) << c.quoi << ": " << nom;
        if (c.statut != 400 && c.statut != 414) // answered by the library before any handler
        {
            // Error answers are checked like the pages, since a browser displays those as well.
            EXPECT_NE (r.entete ("content-security-policy").find ("script-src 'self'"), std::string::npos)
                << c.quoi;
            EXPECT_EQ (r.entete ("x-content-type-options"), "nosniff") << c.quoi;
            EXPECT_EQ (r.entete ("x-frame-options"), "DENY") << c.quoi;
            EXPECT_EQ (r.entete ("referrer-policy"), "no-referrer") << c.quoi;
            EXPECT_EQ (r.entete ("cache-control"), "no-store") << c.quoi;
        }
    }
}

// Follows settings from the HTTP request to the member's socket. Accepted ones are checked by
// their reply and by the message received, refused ones by their status and by the silence of the
// member at the end.
TEST_F (PageChefTest, LesReglagesVontAuxMembresNommesEtLesErreursSontClaires)
{
    auto basse = membre ("Basse");
    auto voix = membre ("Voix");
    // The rank of the first member in the leader's map. Whichever member that is, the list of
    // targets below already names it, so it is there as a duplicate.
    const auto rangBasse = juce::String (programme.getChef().getMembres().begin()->second.rang);

    const auto recu = [] (Brut& b)
    {
        // The leader greets first; then come the settings.
        for (;;)
        {
            const auto m = b.lire (3000);
            // Ends on a setting or on an empty result, which means that nothing came within the
            // three seconds. Other messages are skipped.
            if (m.isVoid() || solvane::reseau::lireTexte (m, "type") == "regler")
                return m;
        }
    };

    auto r = api ("POST", "/api/regler", R"({"cible": "Basse", "parametre": "quantite", "brut": 40})");
    EXPECT_EQ (r.statut, 200);
    EXPECT_EQ (r.corps, R"({"envois": 1})");
    auto m = recu (basse);
    EXPECT_EQ (solvane::reseau::lireTexte (m, "parametre"), "quantite");
    EXPECT_EQ (solvane::reseau::lireNombre (m, "brut"), 40.0);

    // Names both members and one of them again by its rank. With rank 1 the target reads ["Basse",
    // "Voix", "#1"], and two messages must go out, not three.
    r = api ("POST", "/api/regler",
             R"({"cible": ["Basse", "Voix", "#)" + rangBasse.toStdString() +
                 R"("], "parametre": "forme", "valeur": 0.5})");
    EXPECT_EQ (r.corps, R"({"envois": 2})") << "each member once";
    EXPECT_EQ (solvane::reseau::lireNombre (recu (basse), "valeur"), 0.5);
    EXPECT_EQ (solvane::reseau::lireNombre (recu (voix), "valeur"), 0.5);

    struct Cas
    {
        const char* corps;
        int statut;
    };
    // A badly formed request or a value out of range gives 400; a well-formed one whose target
    // matches no member gives 404. Numbers have to be JSON numbers: "40", true and null are
    // refused and not converted, unlike what lireNombre does.
    const Cas refus[] = {
        { "", 400 },
        { "pas du JSON", 400 },
        { "[1, 2]", 400 },
        { R"({"parametre": "quantite", "brut": 1})", 400 },             // no target
        { R"({"cible": 3, "parametre": "quantite", "brut": 1})", 400 }, // target not text
        { R"({"cible": [], "parametre": "quantite", "brut": 1})", 400 },
        { R"({"cible": "tous", "brut": 1})", 400 },               // no parameter
        { R"({"cible": "tous", "parametre": "quantite"})", 400 }, // no value
        { R"({"cible": "tous", "parametre": "quantite", "brut": 1, "valeur": 0})", 400 },
        { R"({"cible": "tous", "parametre": "quantite", "brut": "40"})", 400 }, // text, not a number
        { R"({"cible": "tous", "parametre": "quantite", "brut": true})", 400 },
        { R"({"cible": "tous", "parametre": "quantite", "brut": null})", 400 },
        { R"({"cible": "tous", "parametre": "quantite", "brut": 1e999})", 400 }, // infinite
        { R"({"cible": "tous", "parametre": "quantite", "valeur": 1.5})", 400 },
        { R"({"cible": "tous", "parametre": "quantite", "valeur": -0.1})", 400 },
        { R"({"cible": "tous", "parametre": "quantite", "brut": 101})", 400 }, // outside 0..100
        { R"({"cible": "tous", "parametre": "seuil", "brut": 5})", 400 },      // outside -60..0
        { R"({"cible": "tous", "parametre": "volume", "brut": 1})", 400 },     // announced by nobody
        { R"({"cible": "Batterie", "parametre": "quantite", "brut": 1})", 404 },
        { R"({"cible": "#77", "parametre": "quantite", "brut": 1})", 404 },
    };
    for (const auto& e : refus)
    {
        r = api ("POST", "/api/regler", e.corps);
        EXPECT_EQ (r.statut, e.statut) << e.corps;
        // Every refusal explains itself in JSON, so the page can show a message whatever the
        // status.
        EXPECT_NE (r.corps.find ("\"erreur\""), std::string::npos) << e.corps;
    }

    // Nothing of the refused settings reached a member.
    EXPECT_TRUE (recu (basse).isVoid());
}

// Follows one member through its life on the stream: the empty table first, then its arrival, a
// new list and its departure. The stream is opened before the member connects, which fixes the
// order of the first two events.
TEST_F (PageChefTest, LeFluxSuitLesMembresEtSesTextesRestentDuTexte)
{
    Flux flux (port, jetonEssai);
    ASSERT_TRUE (flux.contient ("event: etat\ndata: {\"membres\": []}"));

    // A track name is free text. Markup in it has to come back character for character, as a JSON
    // string, without being altered or dropped on the way.
    auto b = membre ("<img src=x onerror=alert(1)>");
    ASSERT_TRUE (flux.contient ("event: membre"));
    const auto evenements = lireEvenements (flux.recu);
    // Stops the test before index 1 is used: event 0 is the table, event 1 the member.
    ASSERT_GE (evenements.size(), 2u);
    const auto json = juce::JSON::parse (juce::String (evenements[1].second));
    EXPECT_EQ (json["piste"].toString(), "<img src=x onerror=alert(1)>");
    // The member sent neither genre nor choix, only a step count. The leader adds them, and names
    // the seven choices of forme for the page.
    EXPECT_EQ (json["parametres"][0]["genre"].toString(), "nombre");
    EXPECT_EQ (json["parametres"][1]["genre"].toString(), "choix");
    EXPECT_EQ (json["parametres"][1]["choix"][5].toString(), "Porte");

    // A new list is one event for that member.
    b.ecrire (trame (solvane::reseau::messageParametres (parametresEssai (70))));
    // The member arrived with 50, so this text can only come from the new list.
    ASSERT_TRUE (flux.contient ("70 %"));

    // The list the API gives is the stream's table.
    const auto liste = api ("GET", "/api/membres");
    EXPECT_EQ (liste.entete ("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ (
        juce::JSON::parse (juce::String (liste.corps))["membres"][0]["parametres"][0]["texte"].toString(),
        "70 %");

    // Ranks are given by the leader, so the test asks for this one instead of assuming it.
    const auto rang =
        juce::JSON::parse (juce::String (liste.corps))["membres"][0]["rang"].toString().toStdString();
    // Closing the connection is all a member does to leave; the leader has to notice it and tell
    // the streams.
    b.socket->close();
    EXPECT_TRUE (flux.contient ("event: depart\ndata: {\"rang\": " + rang + "}"));
}

// Fills the eight places, one of them with a reader that takes nothing, then floods the streams
// with changes. The stalled stream must be dropped and its place freed, while the members, the API
// and the seven other streams carry on.
TEST_F (PageChefTest, HuitFluxAuPlusEtUnLecteurArreteNeRetientRien)
{
    auto b = membre ("Basse");

    // A reader that never reads, while the members change a lot, with long texts.
    // Its receive buffer is made small first, so that the server's writes soon find no room.
    const int arrete = socket (AF_INET, SOCK_STREAM, 0);
    const int petit = 4096;
    // Set before connecting, because TCP announces its receive window from the start of the
    // connection; a larger buffer would put off the moment the server's writes stall.
    setsockopt (arrete, SOL_SOCKET, SO_RCVBUF, &petit, sizeof (petit));
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons (static_cast<uint16_t> (port));
    adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    ASSERT_EQ (connect (arrete, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)), 0);
    const auto demande = "GET /api/evenements HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (port) +
                         "\r\nAuthorization: Bearer " + jetonEssai + "\r\n\r\n";
    // From here on this socket is never read, but it stays open until the end of the test.
    ASSERT_EQ (send (arrete, demande.data(), demande.size(), 0), static_cast<ssize_t> (demande.size()));

    std::vector<std::unique_ptr<Flux>> flux;
    for (int i = 0; i < 7; ++i)
    {
        flux.push_back (std::make_unique<Flux> (port, jetonEssai));
        // Waiting for the first event makes sure each stream holds its place before the next
        // request. With the stalled one they make eight, so the following request gets 429.
        ASSERT_TRUE (flux.back()->contient ("event: etat")) << i;
    }
    EXPECT_EQ (envoyerBrut (port, requete ("GET", "/api/evenements", port, jetonEssai)).statut, 429);

    // Eight members whose lists change all the time, each as large as the leader keeps one (64
    // parameters, 64-character texts), until the stalled stream's writes find no room and time out.
    std::vector<Brut> autres;
    for (int i = 0; i < 7; ++i)
        autres.push_back (membre ("Autre " + juce::String (i)));
    // Puts n in both brut and texte, so each list differs from the one before. An unchanged list
    // would not be published and the stalled stream would not fill up.
    const auto grandeListe = [] (int n)
    {
        juce::Array<juce::var> liste;
        for (int i = 0; i < 64; ++i)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("id", juce::String::repeatedString ("i", 60) + juce::String (i));
            o->setProperty ("nom", juce::String::repeatedString ("n", 60) + juce::String (i));
            o->setProperty ("valeur", 0.5);
            o->setProperty ("brut", n);
            // 58 letters leave room for a counter of up to six digits within the 64 characters.
            o->setProperty ("texte", juce::String::repeatedString ("t", 58) + juce::String (n));
            o->setProperty ("pas", 101);
            liste.add (juce::var (o));
        }
        return juce::var (liste);
    };
    int envois = 0;
    // A limit on the whole flood: if the stalled stream is not dropped within 40 seconds the loop
    // ends, and the count below fails instead of the test hanging.
    const auto fin = juce::Time::getMillisecondCounter() + 40000;
    while (page->nombreFlux() == 8 && juce::Time::getMillisecondCounter() < fin)
    {
        const auto message = trame (solvane::reseau::messageParametres (grandeListe (envois++)));
        b.ecrire (message);
        for (auto& a : autres)
            a.ecrire (message);
        pomper (20);
        // The other streams are read on every round. Left alone, their buffers would fill as well
        // and they would be dropped along with the stalled one.
        for (auto& f : flux)
            f->vider();
    }
    // Exactly 7: one fewer would mean that a stream which does read was cut too.
    EXPECT_EQ (page->nombreFlux(), 7) << envois << " changes";
    // A name sent after the flood serves as a marker: whoever shows it has worked through what
    // came before.
    b.ecrire (trame (solvane::reseau::messagePiste ("fin")));

    // Meanwhile the leader, the API and the streams that read carried on.
    EXPECT_TRUE (attendreQue (
        [&]
        {
            for (const auto& [client, info] : programme.getChef().getMembres())
                if (info.piste == "fin")
                    return true;
            return false;
        }));
    EXPECT_EQ (api ("GET", "/api/membres").statut, 200);
    for (auto& f : flux)
        EXPECT_TRUE (f->contient ("\"piste\": \"fin\""));

    // The slot is free again.
    Flux neuvieme (port, jetonEssai);
    // The stalled socket is still open on this side, so the free place comes from the server
    // giving up and not from the reader leaving.
    EXPECT_TRUE (neuvieme.contient ("event: etat"));
    close (arrete);
}

// A client that connects and stops halfway through its request must not hold a connection for
// good. The normal request sent in between shows that the others do not wait for it.
TEST_F (PageChefTest, UnClientMuetEstCoupeSansGenerLesAutres)
{
    juce::StreamingSocket muet;
    ASSERT_TRUE (muet.connect ("127.0.0.1", port, 2000));
    const auto debut = juce::Time::getMillisecondCounter();

    // Meanwhile the page and the API answer.
    EXPECT_EQ (api ("GET", "/api/membres").statut, 200);

    // Half a request, then nothing.
    muet.write ("GET /api/membres HTTP/1.1\r\nHo", 30);
    ASSERT_TRUE (attendreQue (
        [&]
        {
            // Nothing to read means that the server has neither answered nor closed yet.
            if (muet.waitUntilReady (true, 0) == 0)
                return false;
            char c;
            // A closed connection shows as readable with a read of 0 or less. If the server sends
            // an answer first, its bytes are taken one per attempt until the close is reached.
            return muet.read (&c, 1, false) <= 0;
        },
        20000));
    // Stricter than the wait above, so a server that is merely slow to cut fails here with its
    // time shown. The clock runs from the connection, not from the half request.
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 12000u);
}

TEST_F (PageChefTest, UnPortPrisEstRefuse)
{
    marelo::chef::Diffusion d;
    // The handler is a stub that does not matter here, as this server is not meant to start.
    marelo::chef::ServeurPage autre (
        d, [] (const std::string&) { return marelo::chef::ReponseApi{}; }, jetonEssai);
    // The fixture's page already listens on this port. A refusal must come back as false, for the
    // program to report it.
    EXPECT_FALSE (autre.demarrer (port));
}

TEST_F (PageChefTest, LeBouclageIPv6QuandLaMachineLA)
{
    if (!page->getServeur().ecouteIPv6())
        GTEST_SKIP() << "no IPv6 loopback here";
    // The Host header has to name the address in brackets, as a URL does, and the connection
    // itself goes to ::1.
    const auto r = envoyerBrut (port,
                                requete ("GET", "/api/membres", port, jetonEssai, {},
                                         "Host: [::1]:" + std::to_string (port) + "\r\n"),
                                8000, "::1");
    EXPECT_EQ (r.statut, 200);
}

// Runs the real program once per row and checks its exit code and its output: 3 for a port already
// taken, 2 for wrong usage, 1 for a token file that cannot be written, 0 for help. --ouvrir and
// --jeton-fichier are refused when --web is not given.
TEST_F (PageChefTest, LaLigneDeCommandeDeLaPage)
{
    // The page's port is taken here, by this test's own page.
    const auto taken = juce::String (port);
    struct Cas
    {
        juce::StringArray arguments;
        int code;
        const char* message;
    };
    const Cas cas[] = {
        { { "--web", taken }, 3, "pris" },
        { { "--web", "abc" }, 2, "usage" },
        { { "--web", "70000" }, 2, "usage" },
        { { "--ouvrir" }, 2, "usage" },
        { { "--web", "0", "--json", "10" }, 2, "usage" },
        { { "--jeton-fichier", "/tmp/x" }, 2, "usage" },
        { { "--web", "0", "--jeton-fichier" }, 2, "usage" },
        { { "--web", "0", "--jeton-fichier", "/dossier/qui/n/existe/pas" }, 1, "jeton" },
        { { "--aide" }, 0, "--jeton-fichier FICHIER" },
    };
    for (const auto& c : cas)
    {
        juce::StringArray commande{ MARELO_CHEF_CLI };
        commande.addArray (c.arguments);
        juce::ChildProcess chef;
        ASSERT_TRUE (chef.start (commande, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut));
        // Reads until the program closes its output, before waiting for its exit. The other way
        // round, a program with much to print could block on a full pipe. The exit code is known
        // once it has ended.
        const auto texte = chef.readAllProcessOutput();
        EXPECT_TRUE (chef.waitForProcessToFinish (10000));
        EXPECT_EQ (static_cast<int> (chef.getExitCode()), c.code) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (texte.contains (c.message)) << texte;
    }
}

TEST (PageChefProgramme, UnePageFermeeEnPleinFluxNArretePasLeChef)
{
    // An ignored signal stays ignored in a program started from this one. The other page tests
    // ignore SIGPIPE, and leaving it so would hide whether the leader protects itself.
    std::signal (SIGPIPE, SIG_DFL); // as a fresh program has it
    const int base = portsDuTest();

    const auto fichier = juce::File::createTempFile ("jeton");
    juce::ChildProcess chef;
    ASSERT_TRUE (chef.start (
        juce::StringArray{ MARELO_CHEF_CLI, "--web", "0", "--jeton-fichier", fichier.getFullPathName() },
        juce::ChildProcess::wantStdOut));
    // Its first line, byte by byte (a larger read waits for more than it prints).
    std::string sortie;
    char c = 0;
    // Goes on until "ticket=" has been seen and the last character is a line feed, so the address
    // is complete when it is taken apart below.
    while (sortie.find ("ticket=") == std::string::npos || c != '\n')
    {
        // Stops the test if the program ends early, instead of looping on an empty pipe.
        ASSERT_EQ (chef.readProcessOutput (&c, 1), 1) << sortie;
        sortie += c;
    }
    const auto adresse = juce::String (sortie).fromFirstOccurrenceOf ("http://", true, false).trim();
    // The program was given port 0 and took a free one, so the real number is known only from this
    // line. getIntValue stops at the first character after the digits.
    const int port = adresse.fromFirstOccurrenceOf ("127.0.0.1:", false, false).getIntValue();
    // Read after the address has been printed; the requests below use this token, not the one of
    // the shared fixture.
    const auto jeton = fichier.loadFileAsString().trim().toStdString();
    fichier.deleteFile();

    // Streams closed by their reader (reset, unread data), then an event for each of them.
    for (int i = 0; i < 3; ++i)
    {
        Flux flux (port, jeton);
        // The stream must be open before the socket is closed at the end of this turn, otherwise
        // there would be no reader for the leader to lose.
        ASSERT_TRUE (flux.contient ("event: etat"));
    }
    auto membre = connecter (base);
    membre.ecrire (trame (solvane::reseau::messageBonjour (
        { "ab12", "Marelo", "plugin", "1.0.0", "Basse", "Studio" }, parametresEssai (10))));
    // The first write after the close finds the reader gone; the next ones are refused by the system.
    for (int i = 0; i < 3; ++i)
    {
        // The pauses keep the changes apart, so the leader writes to the closed streams several
        // times and not once for all three.
        pomper (300);
        membre.ecrire (trame (solvane::reseau::messagePiste ("Basse " + juce::String (i))));
    }
    pomper (500);

    EXPECT_TRUE (chef.isRunning());
    const auto r = envoyerBrut (port, requete ("GET", "/api/membres", port, jeton));
    // Still running is not enough: the leader must also answer, and still know the member whose
    // messages arrived during the writes that failed.
    EXPECT_EQ (r.statut, 200);
    EXPECT_NE (r.corps.find ("Basse"), std::string::npos);
    // Nothing has asked the program to stop, so it is ended here and does not outlive the test.
    chef.kill();
}
