#include "ServeurHttp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace marelo::chef
{
namespace
{
    using Horloge = std::chrono::steady_clock;

    /** When the connection the thread now serves was accepted, and whether it is refused outright. */
    thread_local Horloge::time_point acceptation;
    thread_local bool refusee = false;
    thread_local bool fermer = false;

    /** Waits for a socket to be ready for reading or writing until a moment; false when it is not
        (time out, error, or the connection was shut down and there is nothing left to read). */
    bool attendrePret (int poignee, short evenements, Horloge::time_point fin)
    {
        for (;;)
        {
            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds> (fin - Horloge::now());
            if (reste.count() < 0)
                return false;
            pollfd p{ poignee, evenements, 0 };
            const int n =
                poll (&p, 1, static_cast<int> (std::min<long long> (reste.count() + 1, 1000 * 3600)));
            if (n > 0)
                return (p.revents & evenements) != 0 || (p.revents & POLLHUP) != 0;
            if (n < 0 && errno != EINTR)
                return false;
        }
    }

    void adresseDe (int poignee, bool distante, std::string& ip, int& port)
    {
        sockaddr_storage a{};
        socklen_t longueur = sizeof (a);
        const int r = distante ? getpeername (poignee, reinterpret_cast<sockaddr*> (&a), &longueur)
                               : getsockname (poignee, reinterpret_cast<sockaddr*> (&a), &longueur);
        if (r != 0)
            return;
        char texte[INET6_ADDRSTRLEN] = {};
        if (a.ss_family == AF_INET)
        {
            const auto* v4 = reinterpret_cast<const sockaddr_in*> (&a);
            inet_ntop (AF_INET, &v4->sin_addr, texte, sizeof (texte));
            port = ntohs (v4->sin_port);
        }
        else if (a.ss_family == AF_INET6)
        {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*> (&a);
            inet_ntop (AF_INET6, &v6->sin6_addr, texte, sizeof (texte));
            port = ntohs (v6->sin6_port);
        }
        ip = texte;
    }
} // namespace

/** The live connections, so that they can all be ended at once. */
struct ServeurHttp::Connexions
{
    std::mutex verrou;
    std::set<int> poignees;
    bool coupees = false;

    bool ajouter (int poignee)
    {
        const std::lock_guard<std::mutex> garde (verrou);
        if (coupees)
            return false;
        poignees.insert (poignee);
        return true;
    }

    void retirer (int poignee)
    {
        const std::lock_guard<std::mutex> garde (verrou);
        poignees.erase (poignee);
    }

    void couper()
    {
        // Under the lock: a handle is closed only after it left the set, so none is reused meanwhile.
        const std::lock_guard<std::mutex> garde (verrou);
        coupees = true;
        for (const int p : poignees)
            shutdown (p, SHUT_RDWR);
    }
};

/** The library's task queue, with threads made on demand up to maxFils. */
class ServeurHttp::File : public httplib::TaskQueue
{
public:
    void enqueue (std::function<void()> tache) override
    {
        {
            const std::lock_guard<std::mutex> garde (verrou);
            if (taches.size() < maxEnAttente)
            {
                taches.push_back ({ std::move (tache), Horloge::now() });
                if (taches.size() > libres && fils.size() < static_cast<std::size_t> (maxFils))
                    fils.emplace_back ([this] { travailler(); });
                reveil.notify_one();
                return;
            }
        }
        // Too many waiting: closed here, on the accepting thread, without being read.
        refusee = true;
        tache();
        refusee = false;
    }

    void shutdown() override
    {
        {
            const std::lock_guard<std::mutex> garde (verrou);
            finie = true;
        }
        reveil.notify_all();
        for (auto& f : fils)
            f.join();
    }

private:
    struct Tache
    {
        std::function<void()> faire;
        Horloge::time_point arrivee;
    };

    void travailler()
    {
        std::unique_lock<std::mutex> garde (verrou);
        for (;;)
        {
            if (taches.empty())
            {
                ++libres;
                reveil.wait (garde, [this] { return finie || !taches.empty(); });
                --libres;
                if (taches.empty())
                    return;
            }
            auto t = std::move (taches.front());
            taches.pop_front();
            garde.unlock();
            acceptation = t.arrivee;
            t.faire();
            t.faire = nullptr;
            garde.lock();
        }
    }

    std::mutex verrou;
    std::condition_variable reveil;
    std::deque<Tache> taches;
    std::vector<std::thread> fils;
    std::size_t libres = 0; // threads waiting for a task
    bool finie = false;
};

/** The socket as the library reads and writes it, with the request's deadline on every read. */
class ServeurHttp::Flot : public httplib::Stream
{
public:
    Flot (int p, std::chrono::seconds lecture, std::chrono::seconds ecriture)
        : poignee (p)
        , delaiLecture (lecture)
        , delaiEcriture (ecriture)
    {
    }

    void fixerEcheance (Horloge::time_point e) { echeance = e; }

    /** Waits for the first byte of a next request. */
    bool attendreRequete (std::chrono::seconds delai)
    {
        return debut < fin || attendrePret (poignee, POLLIN, Horloge::now() + delai);
    }

    bool is_readable() const override
    {
        return debut < fin ||
               attendrePret (poignee, POLLIN, std::min (echeance, Horloge::now() + delaiLecture));
    }

    bool is_writable() const override
    {
        return attendrePret (poignee, POLLOUT, Horloge::now() + delaiEcriture);
    }

    ssize_t read (char* ptr, size_t taille) override
    {
        if (debut == fin)
        {
            if (Horloge::now() >= echeance || !is_readable())
                return -1;
            const auto n = recv (poignee, tampon, sizeof (tampon), 0);
            if (n <= 0)
                return n;
            debut = 0;
            fin = static_cast<size_t> (n);
        }
        const auto n = std::min (taille, fin - debut);
        std::copy (tampon + debut, tampon + debut + n, ptr);
        debut += n;
        return static_cast<ssize_t> (n);
    }

    ssize_t write (const char* ptr, size_t taille) override
    {
        if (!is_writable())
            return -1;
        return send (poignee, ptr, taille, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port (std::string& ip, int& port) const override
    {
        adresseDe (poignee, true, ip, port);
    }

    void get_local_ip_and_port (std::string& ip, int& port) const override
    {
        adresseDe (poignee, false, ip, port);
    }

    socket_t socket() const override { return poignee; }

private:
    const int poignee;
    const std::chrono::seconds delaiLecture, delaiEcriture;
    Horloge::time_point echeance = Horloge::now() + delaiRequete;
    char tampon[4096];
    size_t debut = 0, fin = 0;
};

ServeurHttp::ServeurHttp()
    : connexions (std::make_shared<Connexions>())
{
    new_task_queue = [] { return new File(); };
    set_keep_alive_max_count (maxRequetesParConnexion); // what the answers' Keep-Alive header says
}

ServeurHttp::~ServeurHttp() = default;

void ServeurHttp::agrandirFileConnexions()
{
    // Listening again on a listening socket only changes its backlog.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen (svr_sock_, SOMAXCONN);
}

void ServeurHttp::couperTout()
{
    connexions->couper();
}

void ServeurHttp::fermerApresReponse (httplib::Response& reponse)
{
    reponse.set_header ("Connection", "close");
    fermer = true;
}

bool ServeurHttp::process_and_close_socket (socket_t poignee)
{
    const auto accepte = refusee ? Horloge::time_point{} : acceptation;
    const bool servie = !refusee && Horloge::now() < accepte + delaiRequete && connexions->ajouter (poignee);

    if (servie)
    {
        Flot flot (poignee, std::chrono::seconds (read_timeout_sec_),
                   std::chrono::seconds (write_timeout_sec_));
        auto echeance = accepte + delaiRequete;
        for (int n = 0; n < maxRequetesParConnexion; ++n)
        {
            if (n > 0)
            {
                // Between requests the connection may rest, up to the keep-alive time.
                if (!flot.attendreRequete (std::chrono::seconds (keep_alive_timeout_sec_)))
                    break;
                echeance = Horloge::now() + delaiRequete;
            }
            flot.fixerEcheance (echeance);
            fermer = false;
            bool fermee = false;
            const bool derniere = n + 1 == maxRequetesParConnexion || svr_sock_ == INVALID_SOCKET;
            if (!process_request (flot, derniere, fermee, nullptr) || fermee || fermer)
                break;
        }
        connexions->retirer (poignee);
    }
    else
    {
        // Dropped unread (too many waiting, deadline passed, stopping): nothing to finish.
        close (poignee);
        return false;
    }

    // A refused request may leave bytes unread (a body never taken): closing then would reset the
    // connection, and the client could lose the answer before reading it. The answer is ended
    // first, and a little of what the client still sends is read and dropped, for a moment.
    shutdown (poignee, SHUT_WR);
    const auto finAttente = Horloge::now() + std::chrono::milliseconds (200);
    char poubelle[4096];
    for (std::size_t lus = 0; lus < 256 * 1024 && attendrePret (poignee, POLLIN, finAttente);)
    {
        const auto n = recv (poignee, poubelle, sizeof (poubelle), 0);
        if (n <= 0)
            break;
        lus += static_cast<std::size_t> (n);
    }
    close (poignee);
    return servie;
}
} // namespace marelo::chef
