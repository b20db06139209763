#pragma once

#include "Liaison.h"

namespace solvane::reseau
{
/**
    A thread that accepts connections on a listening socket and hands each one to a connection
    object made by the subclass: the framework's inter-process server, for our own Liaison.
*/
class Serveur : private juce::Thread
{
public:
    Serveur();
    ~Serveur() override;

    /** Listens on the given port of the given local address and starts accepting. False when the
        port cannot be bound (already taken, for example). */
    bool beginWaitingForSocket (int port, const juce::String& adresse = "127.0.0.1");

    /** Stops accepting and closes the listening socket, within a bounded time. Connections already
        accepted are not touched. */
    void stop();

    /** The port being listened on, or -1. */
    int getBoundPort() const noexcept;

protected:
    /** Called on the listening thread for each accepted socket: returns a new connection object that
        the subclass owns, or nullptr to refuse the socket. */
    virtual Liaison* createConnectionObject() = 0;

private:
    void run() override;

    std::unique_ptr<juce::StreamingSocket> ecoute;
    std::atomic<int> portLie{ -1 };
};
} // namespace solvane::reseau
