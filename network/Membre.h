#pragma once

#include "Liaison.h"

#include <functional>
#include <mutex>

namespace solvane::reseau
{
/**
    The member end of the instance network: a thread that finds the leader on the local ports,
    announces the instance ("bonjour"), sends the parameter list whenever it changes ("parametres":
    at once when told of a change, at most one list every intervalleMinMs, and after a comparison
    every intervalleComparaisonMs for changes it was not told of; an idle instance sends nothing)
    and the track name ("piste"), and applies the leader's "regler" through the installed hooks.

    Hooks are installed before the thread starts and not changed afterwards.
*/
class Membre : public juce::Thread
{
public:
    /** The connection to the leader: hands the leader's messages to the member. */
    class Connexion : public Liaison
    {
    public:
        explicit Connexion (Membre& membre);
        ~Connexion() override;

    private:
        void connectionMade() override {}
        void connectionLost() override;
        void messageReceived (const juce::MemoryBlock& message) override;

        Membre& membre;
    };

    /** Source of the parameter list; runs on the member thread. */
    std::function<juce::var()> fournirParametres;
    /** Sets one parameter from a normalised value; runs on the message thread. */
    std::function<void (const juce::String&, float)> reglerValeur;
    /** Sets one parameter from a value in its own units; runs on the message thread. */
    std::function<void (const juce::String&, float)> reglerBrut;

    /** Names the thread "Reseau Solvane" and makes the random identity; the thread is not started. */
    Membre (const juce::String& produit, const juce::String& role, const juce::String& version);

    /** Stops the thread (within 3000 ms), then closes the connection. */
    ~Membre() override;

    /** Sets the host description sent as "logiciel". Any thread, at any time: a change after the
        leader was greeted greets it again, with the new description. */
    void setLogiciel (const juce::String& description);

    /** The host description held. */
    juce::String getLogiciel() const;

    /** Stores a track name and announces it with "piste" when it differs from the one held. */
    void changerPiste (const juce::String& nom);

    /** The track name held. */
    juce::String getPiste() const;

    /** The identity sent as "id": 32 lowercase hexadecimal digits. */
    const juce::String& getIdentite() const noexcept { return identite; }

    /** A connection to a leader is up. */
    bool estConnecte() const noexcept { return connecte; }

    /** At least this long between two parameter lists sent, in milliseconds. */
    static constexpr int intervalleMinMs = 20;

    /** The parameter list is compared this often, in milliseconds, without a signalled change. */
    static constexpr int intervalleComparaisonMs = 250;

    /** A parameter changed: the member thread compares and sends the list now, or once
        intervalleMinMs have passed since the last list it sent. Never sends on the calling thread:
        only raises a flag and wakes the member thread. Any thread but the audio thread (the wake
        takes the member thread's event lock for a moment); nothing while no leader is connected. */
    void signalerChangement();

    /** Sends one message as a frame if connected; otherwise drops it. */
    void envoyer (const juce::var& message);

    /** Handles one incoming message; called on the message thread. */
    void traiterMessage (const juce::var& message);

private:
    void run() override;
    bool chercherChef();
    void envoyerBonjour();
    void comparerEtEnvoyer();

    juce::String logiciel;
    const juce::String produit, role, version;
    const juce::String identite;

    std::unique_ptr<Connexion> connexion;
    mutable std::mutex verrou;
    juce::String piste;
    juce::String dernierParametres;
    std::atomic<bool> connecte{ false };
    std::atomic<bool> logicielChange{ false };
    std::atomic<bool> changement{ false };
    /** When the member thread last sent a list (its millisecond counter); member thread only. */
    juce::uint32 dernierEnvoi = 0;

    JUCE_DECLARE_NON_COPYABLE (Membre)
};
} // namespace solvane::reseau
