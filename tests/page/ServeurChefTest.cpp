// The leader's page server against clients that misbehave on purpose: bytes trickled one at a time,
// bodies too large, a stop while they hold on, and members whose texts are huge or who never stop.

#include "ChefAvecPage.h"
#include "Http.h"
#include "Messages.h"
#include "PageChef.h"
#include "TableMembres.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Drives the leader's page server over loopback sockets and checks that it keeps answering,
// enforces its limits and stops in time when clients misbehave. Four tests use a fixture whose
// leader lives in the test's own process, so what HTTP returns can be compared with what
// programme.getChef() holds. In two of them a second thread plays the bad client while the test's
// thread times honest requests. The last test starts the MARELO_CHEF_CLI executable as a child
// instead, because it needs a real signal, a real standard input and a real exit.
extern char** environ;

using namespace essais;

namespace
{

struct ServeurChef : ChefAvecPage
{
    // Whatever is passed in autres must be whole header lines, each with its own CRLF, because the
    // CRLF added after it is the blank line that ends the header block.
    std::string entetes (const std::string& autres = {}) const
    {
        return "Host: 127.0.0.1:" + std::to_string (port) + "\r\nAuthorization: Bearer " + jetonEssai +
               "\r\n" + autres + "\r\n";
    }
};

// The 32-bit counter wraps, but unsigned subtraction of two readings stays right across the wrap:
// from 4294967290 to 10 gives 16.
std::uint32_t millisecondes()
{
    return juce::Time::getMillisecondCounter();
}
} // namespace

TEST_F (ServeurChef, CinquanteClientsQuiDistillentNeRetardentPasLesAutresEtSontCoupesACinqSecondes)
{
    // Fifty connections without the token, each sending one byte of a request every 100 ms.
    const std::string debut =
        "GET /api/membres HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (port) + "\r\nX-Lent: ";
    std::vector<std::unique_ptr<juce::StreamingSocket>> lents;
    // In coupes, 0 means the connection is still open; another value is the time in milliseconds
    // from its connection to its cut.
    std::vector<std::uint32_t> connectes, coupes (50, 0);
    for (int i = 0; i < 50; ++i)
    {
        lents.push_back (std::make_unique<juce::StreamingSocket>());
        ASSERT_TRUE (lents.back()->connect ("127.0.0.1", port, 2000));
        connectes.push_back (millisecondes());
    }
    std::atomic<bool> fini{ false };
    std::thread distiller (
        [&]
        {
            for (std::size_t i = 0; !fini; ++i)
            {
                for (std::size_t n = 0; n < lents.size(); ++n)
                {
                    if (coupes[n] != 0)
                        continue;
                    // The request's start goes out first, then 'a' without end, so the blank line
                    // that would complete the headers never comes. At one byte per round of 100
                    // ms, about 50 bytes are out after 5 s.
                    const char c = i < debut.size() ? debut[i] : 'a';
                    char lu;
                    // A cut shows either as a failed write or as a socket that is readable with
                    // nothing to read. The wait of 0 ms only polls, so one client does not delay
                    // the other 49. A byte of reply is consumed and does not count as a cut.
                    if (lents[n]->write (&c, 1) != 1 ||
                        (lents[n]->waitUntilReady (true, 0) == 1 && lents[n]->read (&lu, 1, false) <= 0))
                        coupes[n] = millisecondes() - connectes[n];
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
            }
        });

    // Meanwhile requests with the token are answered at once.
    std::vector<std::uint32_t> durees;
    for (int i = 0; i < 8; ++i)
    {
        const auto avant = millisecondes();
        EXPECT_EQ (envoyerBrut (port, requete ("GET", "/api/membres", port, jetonEssai)).statut, 200);
        durees.push_back (millisecondes() - avant);
        pomper (400);
    }
    for (const auto d : durees)
        EXPECT_LT (d, 1000u) << "a request with the token waited";

    // Every slow one is cut at its deadline (5 s after its acceptance), however it trickles.
    EXPECT_TRUE (attendreQue ([&] { return std::count (coupes.begin(), coupes.end(), 0u) == 0; }, 12000));
    fini = true;
    distiller.join();
    for (const auto c : coupes)
    {
        // The lower bound rules out a refusal for some other reason than the deadline. The upper
        // one leaves room because a cut is noticed only at the client's next turn in the loop.
        EXPECT_GE (c, 4500u);
        EXPECT_LE (c, 8000u);
    }
}

TEST_F (ServeurChef, UnCorpsEnMorceauxEstLuJusquaLaLimiteEtPasAuDela)
{
    // One chunk is its size in hexadecimal, CRLF, the data, CRLF: 4096 bytes start with "1000".
    // Empty data would give "0" and two CRLFs, which ends the body.
    const auto morceau = [] (const std::string& donnees)
    {
        std::ostringstream o;
        o << std::hex << donnees.size() << "\r\n" << donnees << "\r\n";
        return o.str();
    };
    const auto debut = "POST /api/regler HTTP/1.1\r\n" +
                       entetes ("Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n");

    // A small one is read whole (no member here: 404 after reading it).
    const auto petit =
        envoyerBrut (port, debut + morceau (R"({"cible": "tous", )") +
                               morceau (R"("parametre": "quantite", "brut": 4})") + "0\r\n\r\n");
    // The JSON is split between two chunks and neither half parses alone, so the pieces have to be
    // joined before the request can be understood.
    EXPECT_EQ (petit.statut, 404) << petit.corps;

    // 64 KiB in 4 KiB pieces: 413 once past 16 KiB.
    juce::StreamingSocket s;
    ASSERT_TRUE (s.connect ("127.0.0.1", port, 2000));
    // The closing zero chunk is left out, so the answer can only come from counting: four pieces
    // make exactly 16384 bytes and the fifth goes past the limit.
    std::string envoi = debut;
    for (int i = 0; i < 16; ++i)
        envoi += morceau (std::string (4096, ' '));
    ASSERT_EQ (s.write (envoi.data(), static_cast<int> (envoi.size())), static_cast<int> (envoi.size()));
    std::string recu;
    char tampon[4096];
    while (recu.find ("\r\n\r\n") == std::string::npos && s.waitUntilReady (true, 8000) == 1)
    {
        const int n = s.read (tampon, sizeof (tampon), false);
        if (n <= 0)
            break;
        recu.append (tampon, static_cast<std::size_t> (n));
    }
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ (recu.rfind ("HTTP/1.1 413", 0), 0u) << recu;

    // And the rest of 64 MiB is not read: the connection is gone long before.
    const auto piece = morceau (std::string (65536, ' '));
    // Socket buffers can still accept data that nobody reads, so the bound below is 16 MiB and not
    // zero.
    std::size_t ecrits = 0;
    while (ecrits < 64u << 20 &&
           s.write (piece.data(), static_cast<int> (piece.size())) == static_cast<int> (piece.size()))
        ecrits += piece.size();
    EXPECT_LT (ecrits, 16u << 20);
}

TEST_F (ServeurChef, LesTextesDesMembresSontBornesOuIlsEntrent)
{
    auto b = connecter (programme.getPort());
    // Within the frame's 1 MiB: four texts of 200,000 characters.
    const auto long_ = juce::String::repeatedString ("x", 200000);
    juce::Array<juce::var> liste;
    // Entry 0 carries the huge value text and entry 1 the huge id, so each field's cut is checked
    // on its own entry.
    for (int i = 0; i < 100; ++i)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("id", i == 1 ? long_ : juce::String ("p") + juce::String (i));
        o->setProperty ("nom", "Quantite");
        o->setProperty ("valeur", 0.5);
        o->setProperty ("brut", 50);
        o->setProperty ("texte", i == 0 ? long_ : juce::String ("50 %"));
        o->setProperty ("pas", 101);
        liste.add (juce::var (o));
    }
    ASSERT_TRUE (b.ecrire (trame (solvane::reseau::messageBonjour (
        { juce::Uuid().toString(), "Marelo", "plugin", "1.0.0", long_, long_ }, liste))));
    ASSERT_TRUE (attendreQue ([&] { return programme.getChef().getMembres().size() == 1; }));

    // Kept as a reference, since the wait on the second message looks at this same entry again.
    const auto& info = programme.getChef().getMembres().begin()->second;
    // 255 characters and an ellipsis make 256. The limit counts characters, as the ellipsis alone
    // takes three bytes in UTF-8.
    const auto coupe = juce::String::repeatedString ("x", 255) + juce::String::charToString (0x2026);
    EXPECT_EQ (info.piste, coupe);
    EXPECT_EQ (info.logiciel, coupe);
    ASSERT_EQ (info.parametres.size(), solvane::reseau::limites::parametres);
    EXPECT_EQ (solvane::reseau::lireTexte (info.parametres[0], "texte").length(), 64);
    EXPECT_EQ (solvane::reseau::lireTexte (info.parametres[1], "id").length(), 64);

    // A long track name in a "piste" message too; the page's table holds the cut texts.
    ASSERT_TRUE (b.ecrire (trame (solvane::reseau::messagePiste ("y" + long_))));
    // The first name began with "xx", so "yx" can only come from the new message.
    ASSERT_TRUE (attendreQue ([&] { return info.piste.startsWith ("yx"); }));
    EXPECT_EQ (info.piste.length(), 256);
    const auto table = envoyerBrut (port, requete ("GET", "/api/membres", port, jetonEssai));
    EXPECT_EQ (table.statut, 200);
    EXPECT_LT (table.corps.size(), 30000u);
    EXPECT_LT (marelo::chef::texteTable (programme.getChef().getMembres()).length(), 10000);
}

TEST_F (ServeurChef, UnMembreQuiNeSArretePasNeBloquePasLeChef)
{
    // Twenty thousand messages as fast as the socket takes them, from a thread of their own.
    auto b = connecter (programme.getPort());
    ASSERT_TRUE (b.ecrire (trame (solvane::reseau::messageBonjour (
        { juce::Uuid().toString(), "Marelo", "plugin", "1.0.0", "Basse", "Studio" },
        juce::Array<juce::var>()))));
    std::atomic<bool> fini{ false };
    std::thread inonder (
        [&]
        {
            // The send is the loop's condition, so the flood stops at the first write that fails.
            for (int i = 0;
                 i < 20000 && b.ecrire (trame (solvane::reseau::messagePiste ("Basse " + juce::String (i))));
                 ++i)
            {
            }
            // The connection keeps its order, so once the leader shows "fin" it has gone through
            // the messages sent before it.
            b.ecrire (trame (solvane::reseau::messagePiste ("fin")));
            fini = true;
        });

    // Meanwhile the page answers.
    for (int i = 0; i < 5; ++i)
    {
        const auto avant = millisecondes();
        EXPECT_EQ (envoyerBrut (port, requete ("GET", "/api/membres", port, jetonEssai)).statut, 200);
        EXPECT_LT (millisecondes() - avant, 1000u);
    }
    EXPECT_TRUE (attendreQue ([&] { return fini.load(); }, 60000));
    inonder.join();
    EXPECT_TRUE (attendreQue (
        [&]
        {
            const auto& m = programme.getChef().getMembres();
            return !m.empty() && m.begin()->second.piste == "fin";
        }));
}

namespace
{
/** marelo-chef as a child process with its input and output as pipes: posix_spawn, since the
    framework's child processes give neither the input nor the process id. */
struct Chef
{
    // Stays -1 when no child was started and returns to -1 once it has been waited for; the
    // destructor relies on this.
    pid_t pid = -1;
    // Named from the child's side: entree is written here and read by the child, sortie the
    // reverse.
    int entree = -1, sortie = -1;

    explicit Chef (const std::vector<std::string>& arguments)
    {
        int versChef[2], depuisChef[2];
        if (pipe (versChef) != 0 || pipe (depuisChef) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, versChef[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, depuisChef[1], 1);
        // The child must not keep the writing end of its own input, or it would never see that
        // input end.
        posix_spawn_file_actions_addclose (&actions, versChef[1]);
        posix_spawn_file_actions_addclose (&actions, depuisChef[0]);
        // These pointers lead into the strings of arguments, which must live until the spawn
        // returns.
        std::vector<char*> argv{ const_cast<char*> (MARELO_CHEF_CLI) };
        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        if (posix_spawn (&pid, MARELO_CHEF_CLI, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        close (versChef[0]);
        // While this copy of the writing end stayed open, reading sortie would never report the
        // end of output after the child exits.
        close (depuisChef[1]);
        entree = versChef[1];
        sortie = depuisChef[0];
    }

    ~Chef()
    {
        // WNOHANG returns 0 only while the child still runs. One that has already ended is reaped
        // by this very call.
        if (pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        close (entree);
        close (sortie);
    }

    /** Its output up to a line holding the text. */
    std::string lireJusqua (const std::string& texte)
    {
        std::string lu;
        char c;
        // The text is looked for first, so back() is not called on an empty string. Reading byte
        // by byte leaves what follows the line in the pipe; there is no time limit, only the end
        // of output.
        while (lu.find (texte) == std::string::npos || lu.back() != '\n')
        {
            if (read (sortie, &c, 1) != 1)
                break;
            lu += c;
        }
        return lu;
    }

    /** Milliseconds until it ends, at most delaiMs (then -1). */
    int attendreFin (int delaiMs)
    {
        const auto debut = millisecondes();
        while (millisecondes() - debut < static_cast<std::uint32_t> (delaiMs))
        {
            if (waitpid (pid, nullptr, WNOHANG) == pid)
            {
                // Once reaped, the number may be given to another process, so the destructor must
                // not signal it.
                pid = -1;
                return static_cast<int> (millisecondes() - debut);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return -1;
    }
};
} // namespace

TEST (PageChefArret, LeChefFinitEnMoinsDUneSecondeQuoiQueFassentSesClients)
{
    // Writing to a closed pipe would otherwise end the test process; ignored, the signal becomes
    // an error returned by write.
    std::signal (SIGPIPE, SIG_IGN);
    portsDuTest();
    const auto fichier = juce::File::createTempFile ("jeton");

    for (const bool parSignal : { true, false })
    {
        // Removed before each round, so the contents and mode checked below come from this child.
        fichier.deleteFile();
        Chef chef ({ "--web", "0", "--jeton-fichier", fichier.getFullPathName().toStdString() });
        ASSERT_GT (chef.pid, 0);
        const auto ligne = chef.lireJusqua ("ticket=");
        const int port =
            juce::String (ligne).fromFirstOccurrenceOf ("127.0.0.1:", false, false).getIntValue();
        ASSERT_GT (port, 0) << ligne;

        // The token file: the token alone, for its owner only.
        struct stat etat
        {
        };
        ASSERT_EQ (stat (fichier.getFullPathName().toRawUTF8(), &etat), 0);
        // The mask drops the file type bits and keeps the permissions.
        EXPECT_EQ (etat.st_mode & 0777, 0600u);
        const auto jeton = fichier.loadFileAsString().trim().toStdString();
        EXPECT_EQ (jeton.size(), 32u);
        EXPECT_EQ (ligne.find (jeton), std::string::npos) << "the token is never printed";

        // Clients that hold on: trickling requests, an event stream, a body announced and never sent.
        std::vector<std::unique_ptr<juce::StreamingSocket>> clients;
        const auto hote = "Host: 127.0.0.1:" + std::to_string (port) + "\r\n";
        // The first stops inside a header name. The third announces 9000 bytes, under the 16 KiB
        // limit, and sends one. Thirty clients make ten of each kind.
        const std::string demandes[] = {
            "GET /api/membres HTTP/1.1\r\nHo",
            "GET /api/evenements HTTP/1.1\r\n" + hote + "Authorization: Bearer " + jeton + "\r\n\r\n",
            "POST /api/regler HTTP/1.1\r\n" + hote + "Authorization: Bearer " + jeton +
                "\r\nContent-Type: application/json\r\nContent-Length: 9000\r\n\r\n{",
        };
        for (int i = 0; i < 30; ++i)
        {
            clients.push_back (std::make_unique<juce::StreamingSocket>());
            ASSERT_TRUE (clients.back()->connect ("127.0.0.1", port, 2000));
            const auto& d = demandes[i % 3];
            clients.back()->write (d.data(), static_cast<int> (d.size()));
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (300));

        if (parSignal)
            kill (chef.pid, SIGTERM);
        else
            EXPECT_EQ (write (chef.entree, "quitter\n", 8), 8);
        const int ms = chef.attendreFin (5000);
        // Needed beside the next check, because the -1 of a child that never ended would pass as
        // less than 1000.
        EXPECT_GE (ms, 0) << (parSignal ? "SIGTERM" : "quitter");
        EXPECT_LT (ms, 1000) << (parSignal ? "SIGTERM" : "quitter");
    }
    fichier.deleteFile();
}
