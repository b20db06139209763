#pragma once

#include "Serveur.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace solvane::reseau
{
/** What the leader knows of one connected member. */
struct InfoMembre
{
    /** Order of the member's first message; 0 until then. */
    int rang = 0;
    juce::String identite, produit, role, version, piste, logiciel;
    /** The parameter list last announced. */
    juce::var parametres;
    /** The whole of the last message of any other type. */
    juce::var dernierAutre;
    /** The framework's millisecond counter at the last message (wraps like it). */
    juce::uint32 derniereActivite = 0;
};

/**
    The listening end of the instance network: accepts members, greets each with "bienvenue" and
    keeps one record per member that has sent a message. Records and callbacks live on the message
    thread; connection objects are destroyed later than their loss, never inside their own callback.
*/
class Chef : public Serveur
{
public:
    /** One accepted member connection. */
    class Client : public Liaison
    {
    public:
        explicit Client (Chef& chef);
        ~Client() override;

        /** Sends one message to this member as single-line JSON. False if it could not be sent. */
        bool envoyer (const juce::var& message);

    private:
        void connectionMade() override;
        void connectionLost() override;
        void messageReceived (const juce::MemoryBlock& message) override;

        Chef& chef;
    };

    /** Called on the message thread after every change of the member table. */
    std::function<void()> quandChange;

    Chef();
    ~Chef() override;

    /** Updates the record of a connection from one of its messages (message thread). */
    void traiterMessage (Client& client, const juce::var& message);

    /** Forgets a lost connection and schedules the object's destruction (message thread). */
    void retirerClient (Client& client);

    /** The member table, by connection (message thread only). */
    const std::map<Client*, InfoMembre>& getMembres() const noexcept { return membres; }

    /** Sends a message to one member of the table (message thread). False if it is not there any
        more or the send failed. */
    bool envoyerA (Client* client, const juce::var& message);

    /** Number of connection objects alive: accepted and not yet destroyed. */
    int getNombreConnexions() const;

protected:
    Liaison* createConnectionObject() override;

private:
    int compteur = 1;
    mutable std::mutex verrouConnexions;
    std::vector<std::unique_ptr<Client>> connexions;
    std::shared_ptr<int> vivant = std::make_shared<int> (0);
    std::map<Client*, InfoMembre> membres;

    JUCE_DECLARE_NON_COPYABLE (Chef)
};
} // namespace solvane::reseau
