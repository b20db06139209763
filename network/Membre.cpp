#include "Membre.h"

#include "Cles.h"
#include "Json.h"
#include "Messages.h"
#include "Ports.h"

namespace solvane::reseau
{
namespace
{
    bool envoyerSur (Liaison& liaison, const juce::var& message)
    {
        const auto texte = ecrireJson (message);
        return liaison.envoyerMessage (juce::MemoryBlock (texte.toRawUTF8(), texte.getNumBytesAsUTF8()));
    }
} // namespace

//==============================================================================
Membre::Connexion::Connexion (Membre& m)
    : membre (m)
{
}

Membre::Connexion::~Connexion()
{
    deconnecter();
}

void Membre::Connexion::connectionLost()
{
    membre.connecte = false;
}

void Membre::Connexion::messageReceived (const juce::MemoryBlock& message)
{
    membre.traiterMessage (lireJson (message.getData(), message.getSize()));
}

//==============================================================================
Membre::Membre (const juce::String& produitDonne, const juce::String& roleDonne,
                const juce::String& versionDonnee)
    : juce::Thread ("Reseau Solvane")
    , produit (produitDonne)
    , role (roleDonne)
    , version (versionDonnee)
    , identite (juce::Uuid().toString())
{
}

Membre::~Membre()
{
    // Every step of the loop is bounded (one connection attempt, one send) and its waits wake here,
    // so the thread ends well within this limit.
    signalThreadShouldExit();
    notify();
    stopThread (3000);

    const std::lock_guard<std::mutex> garde (verrou);
    connexion.reset();
}

void Membre::setLogiciel (const juce::String& description)
{
    {
        const std::lock_guard<std::mutex> garde (verrou);
        if (description == logiciel)
            return;
        logiciel = description;
    }
    // The thread greets the leader again: "bonjour" is the message that carries it.
    logicielChange = true;
    notify();
}

juce::String Membre::getLogiciel() const
{
    const std::lock_guard<std::mutex> garde (verrou);
    return logiciel;
}

void Membre::changerPiste (const juce::String& nom)
{
    {
        const std::lock_guard<std::mutex> garde (verrou);
        if (nom == piste)
            return;
        piste = nom;
    }

    envoyer (messagePiste (nom));
}

juce::String Membre::getPiste() const
{
    const std::lock_guard<std::mutex> garde (verrou);
    return piste;
}

void Membre::envoyer (const juce::var& message)
{
    const std::lock_guard<std::mutex> garde (verrou);
    if (connexion != nullptr && connecte)
        envoyerSur (*connexion, message);
}

void Membre::traiterMessage (const juce::var& message)
{
    const auto type = lireTexte (message, cles::type);

    if (type == types::regler)
    {
        const auto parametre = lireTexte (message, cles::parametre);

        if (message.hasProperty (cles::brut))
        {
            if (reglerBrut)
                reglerBrut (parametre, static_cast<float> (lireNombre (message, cles::brut)));
        }
        else if (reglerValeur)
        {
            reglerValeur (parametre, static_cast<float> (lireNombre (message, cles::valeur)));
        }
    }
}

//==============================================================================
void Membre::run()
{
    while (!threadShouldExit())
    {
        if (connecte)
        {
            if (logicielChange.exchange (false))
                envoyerBonjour();

            changement = false;
            comparerEtEnvoyer();

            // Woken by a change, or the comparison's turn; a change that comes right after a list
            // went waits for the rest of the minimum interval, the changes of that time with it.
            wait (intervalleComparaisonMs);
            for (;;)
            {
                const auto depuis = static_cast<int> (juce::Time::getMillisecondCounter() - dernierEnvoi);
                if (depuis >= intervalleMinMs || depuis < 0 || threadShouldExit())
                    break;
                wait (intervalleMinMs - depuis);
            }
            continue;
        }

        if (chercherChef())
        {
            logicielChange = false;
            envoyerBonjour();
        }
        else
        {
            const std::lock_guard<std::mutex> garde (verrou);
            connexion.reset();
        }

        wait (connecte ? 250 : 2000);
    }
}

void Membre::signalerChangement()
{
    // One wake for a run of changes: the thread lowers the flag before it reads the values. While
    // looking for a leader nothing is sent, and the passes keep their pace.
    if (connecte && !changement.exchange (true))
        notify();
}

void Membre::comparerEtEnvoyer()
{
    if (!fournirParametres)
        return;

    const auto liste = fournirParametres();
    const auto texte = ecrireJson (liste);
    if (texte == dernierParametres)
        return;
    dernierParametres = texte;

    const std::lock_guard<std::mutex> garde (verrou);
    if (connexion != nullptr && connecte)
    {
        envoyerSur (*connexion, messageParametres (liste));
        dernierEnvoi = juce::Time::getMillisecondCounter();
    }
}

bool Membre::chercherChef()
{
    const int base = portDeBase();

    for (int i = 0; i < nombrePorts && !threadShouldExit(); ++i)
    {
        auto socket = Liaison::ouvrir ("127.0.0.1", base + i, 250);
        if (socket == nullptr)
            continue;

        auto nouvelle = std::make_unique<Connexion> (*this);

        const std::lock_guard<std::mutex> garde (verrou);
        connexion = std::move (nouvelle); // the previous connection is closed here
        connecte = true;
        dernierParametres.clear();

        // Reading starts only now, so a loss reported at once cannot be overwritten by connecte = true.
        connexion->demarrerAvecSocket (std::move (socket));
        return true;
    }

    return false;
}

void Membre::envoyerBonjour()
{
    const auto liste = fournirParametres ? fournirParametres() : juce::var (juce::Array<juce::var>());
    dernierParametres = ecrireJson (liste);

    // The track name is read and sent under one hold of the lock, so a "piste" sent meanwhile can
    // never reach the leader before the "bonjour" that carries an older name.
    const std::lock_guard<std::mutex> garde (verrou);
    if (connexion == nullptr)
        return;

    const Presentation qui{ identite, produit, role, version, piste, logiciel };
    envoyerSur (*connexion, messageBonjour (qui, liste));
}
} // namespace solvane::reseau
