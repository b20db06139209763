#include "Liaison.h"

#include "LecteurTrames.h"
#include "Trame.h"

#include <vector>

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>

namespace solvane::reseau
{
namespace
{
    // The framework's socket writes with plain send(): on Linux a peer that has closed then raises
    // SIGPIPE, which kills a host that keeps the default action. These few calls replace its write.

    void preparerEnvoi (int poignee)
    {
        timeval delai{};
        delai.tv_sec = Liaison::delaiEnvoiMs / 1000;
        delai.tv_usec = (Liaison::delaiEnvoiMs % 1000) * 1000;
        setsockopt (poignee, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof (delai));
#if defined(SO_NOSIGPIPE)
        const int oui = 1;
        setsockopt (poignee, SOL_SOCKET, SO_NOSIGPIPE, &oui, sizeof (oui));
#endif
    }

    bool envoyerTout (int poignee, const char* octets, size_t taille)
    {
        while (taille > 0)
        {
#if defined(MSG_NOSIGNAL)
            const auto n = ::send (poignee, octets, taille, MSG_NOSIGNAL);
#else
            // No MSG_NOSIGNAL (Apple): SO_NOSIGPIPE, set in preparerEnvoi, keeps the signal away.
            const auto n = ::send (poignee, octets, taille, 0);
#endif
            if (n < 0 && errno == EINTR)
                continue;
            // An error, or the send timeout of a peer that stopped reading: half a frame may have
            // gone out, so the stream cannot be used any more.
            if (n <= 0)
                return false;

            octets += n;
            taille -= static_cast<size_t> (n);
        }
        return true;
    }

    void couper (int poignee)
    {
        // Wakes the reading thread out of its wait or read; the handle stays valid until closed.
        if (poignee >= 0)
            ::shutdown (poignee, SHUT_RDWR);
    }
} // namespace

//==============================================================================
/** Lets callbacks posted to the message thread find out whether their connection still wants them. */
class Liaison::Garde
{
public:
    explicit Garde (Liaison& l)
        : liaison (l)
    {
    }

    void siSur (const std::function<void (Liaison&)>& rappel)
    {
        const juce::ScopedLock verrou (section);
        if (sur)
            rappel (liaison);
    }

    void rendreSur (bool s)
    {
        const juce::ScopedLock verrou (section);
        sur = s;
    }

private:
    juce::CriticalSection section;
    Liaison& liaison;
    bool sur = false;
};

class Liaison::Lecteur : public juce::Thread
{
public:
    explicit Lecteur (Liaison& l)
        : juce::Thread ("Liaison Solvane")
        , liaison (l)
    {
    }
    void run() override { liaison.lire(); }

private:
    Liaison& liaison;
};

//==============================================================================
Liaison::Liaison()
    : garde (std::make_shared<Garde> (*this))
    , lecteur (std::make_unique<Lecteur> (*this))
{
}

Liaison::~Liaison()
{
    // The derived class should already have disconnected; this only covers a forgotten call.
    deconnecter();
}

std::unique_ptr<juce::StreamingSocket> Liaison::ouvrir (const juce::String& hote, int port, int delaiMs)
{
    auto s = std::make_unique<juce::StreamingSocket>();
    if (!s->connect (hote, port, delaiMs))
        return nullptr;
    return s;
}

bool Liaison::connecterSocket (const juce::String& hote, int port, int delaiMs)
{
    auto s = ouvrir (hote, port, delaiMs);
    if (s == nullptr)
        return false;

    demarrerAvecSocket (std::move (s));
    return true;
}

void Liaison::demarrerAvecSocket (std::unique_ptr<juce::StreamingSocket> nouveau)
{
    const juce::ScopedLock fermeture (verrouFermeture);
    jassert (socket == nullptr && nouveau != nullptr); // one socket per object

    {
        const juce::ScopedLock envoi (verrouEnvoi);
        socket = std::move (nouveau);
        poignee = socket->getRawSocketHandle();
        preparerEnvoi (poignee);
        perdue = false;
    }

    annoncee = true;
    garde->rendreSur (true);
    appeler ([] (Liaison& l) { l.connectionMade(); });
    lecteur->startThread();
}

void Liaison::deconnecter()
{
    const juce::ScopedLock fermeture (verrouFermeture);

    // Waits for a callback in progress on another thread, then lets none through.
    garde->rendreSur (false);
    annoncee = false;
    perdue = true;

    lecteur->signalThreadShouldExit();
    couper (poignee);
    lecteur->stopThread (2000);

    const juce::ScopedLock envoi (verrouEnvoi);
    poignee = -1;
    socket.reset();
}

bool Liaison::envoyerMessage (const juce::MemoryBlock& charge)
{
    const auto trame = construireTrame (charge.getData(), charge.getSize());

    const juce::ScopedLock envoi (verrouEnvoi);
    if (socket == nullptr || perdue)
        return false;

    if (envoyerTout (poignee, static_cast<const char*> (trame.getData()), trame.getSize()))
        return true;

    couper (poignee);
    signalerPerte();
    return false;
}

bool Liaison::estConnectee() const noexcept
{
    return !perdue && poignee >= 0;
}

int Liaison::poigneeBrute() const noexcept
{
    return poignee;
}

//==============================================================================
void Liaison::appeler (std::function<void (Liaison&)> rappel)
{
    juce::MessageManager::callAsync ([g = garde, r = std::move (rappel)] { g->siSur (r); });
}

void Liaison::signalerPerte()
{
    perdue = true;
    if (annoncee.exchange (false))
        appeler ([] (Liaison& l) { l.connectionLost(); });
}

void Liaison::lire()
{
    // Reads exactly what the frame reader asks for, so nothing is read beyond the current frame. After
    // a refused header nothing more is delivered, but the bytes that follow are still drained one by
    // one, so that the peer closing is seen and reported as a loss.
    LecteurTrames trames;
    std::vector<char> morceau (static_cast<size_t> (tailleMorceau));

    // Payloads handed to the message thread and not yet taken: a peer that sends faster than the
    // message thread takes its messages is read no faster, so that its frames wait in the system's
    // buffers (and the peer's sends block) rather than in memory here.
    struct EnAttente
    {
        std::atomic<int> messages{ 0 };
        std::atomic<size_t> octets{ 0 };
    };
    const auto enAttente = std::make_shared<EnAttente>();
    const auto livrer = [g = garde, enAttente] (juce::MemoryBlock&& charge)
    {
        const auto taille = charge.getSize();
        ++enAttente->messages;
        enAttente->octets += taille;
        juce::MessageManager::callAsync (
            [g, enAttente, taille, c = std::move (charge)]
            {
                g->siSur ([&c] (Liaison& l) { l.messageReceived (c); });
                --enAttente->messages;
                enAttente->octets -= taille;
            });
    };

    while (!lecteur->threadShouldExit())
    {
        if (enAttente->messages >= maxEnAttente || enAttente->octets >= maxOctetsEnAttente)
        {
            juce::Thread::sleep (1);
            continue;
        }

        // deconnecter() shuts the socket down, which ends this wait at once: the time-out only bounds
        // it, and a long one spares a leader with many members their idle connections' wake-ups.
        const int pret = socket->waitUntilReady (true, 2000);
        if (pret == 0)
            continue;
        if (pret < 0 || lecteur->threadShouldExit())
            break;

        // A blocking read that comes back short means the peer closed or reading failed: a frame
        // cut short is never delivered.
        const int attendus = trames.octetsAttendus();
        if (socket->read (morceau.data(), attendus, true) != attendus)
            break;

        trames.ajouter (morceau.data(), static_cast<size_t> (attendus), livrer);
    }

    signalerPerte();
}
} // namespace solvane::reseau
