#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace solvane::reseau
{
/**
    One framed connection over a TCP socket, with the same shape as the framework's inter-process
    connection (connection made, connection lost, message received, all called on the message
    thread) and the same frames, but mended where that class fails a plug-in:

    - an announced length above tailleMaxCharge is handled like a wrong marker: nothing is allocated,
      no message is delivered any more on this connection;
    - after such a header the connection still watches for the peer closing, so its loss is reported;
    - a send that fails (or cannot complete within delaiEnvoiMs) ends the connection and reports it lost;
    - no send raises SIGPIPE;
    - a payload cut short by the peer closing is not delivered;
    - a peer faster than the message thread is read no faster (at most maxEnAttente payloads, or
      maxOctetsEnAttente bytes, wait for it).

    One object carries one socket: after the connection ends, make a new object to connect again.
    Derived classes must call deconnecter() in their destructor, so that no callback reaches them
    half destroyed.
*/
class Liaison
{
public:
    /** Payloads read and not yet delivered on the message thread, at most, in number and in bytes:
        reading waits beyond either. */
    static constexpr int maxEnAttente = 64;
    static constexpr size_t maxOctetsEnAttente = 2u << 20;

    /** A send blocked this long (a peer that no longer reads) counts as a failed send. */
    static constexpr int delaiEnvoiMs = 500;

    Liaison();
    virtual ~Liaison();

    /** Opens a TCP connection (non-blocking connect, then at most delaiMs for it to complete).
        Returns nullptr when nothing accepts. Does not start a connection object. */
    static std::unique_ptr<juce::StreamingSocket> ouvrir (const juce::String& hote, int port, int delaiMs);

    /** Opens a connection and starts reading on it. */
    bool connecterSocket (const juce::String& hote, int port, int delaiMs);

    /** Takes an open socket and starts reading on it; reports the connection as made. */
    void demarrerAvecSocket (std::unique_ptr<juce::StreamingSocket> socket);

    /** Stops reading and closes the socket, within a bounded time. No callback runs afterwards,
        not even for the loss. Safe to call more than once and from any thread. */
    void deconnecter();

    /** Sends one frame carrying the given payload. On failure the connection ends and its loss is
        reported; returns false, as it does when there is no live connection. Thread-safe. */
    bool envoyerMessage (const juce::MemoryBlock& charge);

    /** The socket is open and neither end has ended the connection as far as we know. */
    bool estConnectee() const noexcept;

    /** The operating system's handle of the socket, -1 when there is none (for diagnostics). */
    int poigneeBrute() const noexcept;

protected:
    /** The connection was made. */
    virtual void connectionMade() = 0;
    /** The peer closed, reading failed, or a send failed. Reported once. */
    virtual void connectionLost() = 0;
    /** One complete payload arrived. */
    virtual void messageReceived (const juce::MemoryBlock& message) = 0;

private:
    class Lecteur;
    class Garde;

    void lire();
    void signalerPerte();
    void appeler (std::function<void (Liaison&)> rappel);

    std::shared_ptr<Garde> garde;
    std::unique_ptr<Lecteur> lecteur;

    juce::CriticalSection verrouFermeture, verrouEnvoi;
    std::unique_ptr<juce::StreamingSocket> socket;
    std::atomic<int> poignee{ -1 };
    std::atomic<bool> perdue{ true };
    std::atomic<bool> annoncee{ false };

    JUCE_DECLARE_NON_COPYABLE (Liaison)
};
} // namespace solvane::reseau
