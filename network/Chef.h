#pragma once

#include "Serveur.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace solvane::reseau
{
/** What the leader keeps of a member's texts, at most, in characters: longer ones are cut and end with
    "…", where they enter the leader, so that no member's text costs it more than a small one. */
namespace limites
{
    /** The identity, product, role, version, track name and host. */
    inline constexpr int texteMembre = 256;
    /** Each text of a parameter list entry (id, name, value text). */
    inline constexpr int texteParametre = 64;
    /** Entries of a parameter list. */
    inline constexpr int parametres = 64;
} // namespace limites

/** A text of at most maximum characters: a longer one keeps its first maximum - 1 and ends with "…".
    Reads no further than the limit. */
juce::String texteBorne (const juce::String& texte, int maximum);

/** A parameter list as the leader keeps it: its first limites::parametres entries, objects with only
    the list's keys, texts bounded by limites::texteParametre, numbers as they came, arrays within
    it made void; void for anything that is not an array. */
juce::var listeBornee (const juce::var& liste);

/** What the leader knows of one connected member. */
struct InfoMembre
{
    /** Order of the member's first message; 0 until then. */
    int rang = 0;
    juce::String identite, produit, role, version, piste, logiciel;
    /** The parameter list last announced: an array of at most limites::parametres objects holding
        only the list's keys, or void when what came was not an array. */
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
