#include "Serveur.h"

namespace solvane::reseau
{
Serveur::Serveur()
    : juce::Thread ("Ecoute Solvane")
{
}

Serveur::~Serveur()
{
    stop();
}

bool Serveur::beginWaitingForSocket (int port, const juce::String& adresse)
{
    stop();

    auto s = std::make_unique<juce::StreamingSocket>();
    if (!s->createListener (port, adresse))
        return false;

    ecoute = std::move (s);
    portLie = ecoute->getBoundPort();
    startThread();
    return true;
}

void Serveur::stop()
{
    // The thread never blocks in accept (it waits 100 ms at a time), so it ends promptly and the
    // socket is closed once nothing else uses it.
    signalThreadShouldExit();
    stopThread (2000);
    ecoute.reset();
    portLie = -1;
}

int Serveur::getBoundPort() const noexcept
{
    return portLie;
}

void Serveur::run()
{
    while (!threadShouldExit())
    {
        const int pret = ecoute->waitUntilReady (true, 100);
        if (pret < 0)
            break;
        if (pret == 0 || threadShouldExit())
            continue;

        std::unique_ptr<juce::StreamingSocket> client (ecoute->waitForNextConnection());
        if (client == nullptr || threadShouldExit())
            continue;

        if (auto* connexion = createConnectionObject())
            connexion->demarrerAvecSocket (std::move (client));
    }
}
} // namespace solvane::reseau
