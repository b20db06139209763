#include "Chef.h"

#include "Cles.h"
#include "Json.h"
#include "Messages.h"

namespace solvane::reseau
{
Chef::Client::Client (Chef& c)
    : chef (c)
{
}

Chef::Client::~Client()
{
    deconnecter();
}

bool Chef::Client::envoyer (const juce::var& message)
{
    const auto texte = ecrireJson (message);
    return envoyerMessage (juce::MemoryBlock (texte.toRawUTF8(), texte.getNumBytesAsUTF8()));
}

void Chef::Client::connectionMade()
{
    envoyer (messageBienvenue());
}

void Chef::Client::connectionLost()
{
    chef.retirerClient (*this);
}

void Chef::Client::messageReceived (const juce::MemoryBlock& message)
{
    chef.traiterMessage (*this, lireJson (message.getData(), message.getSize()));
}

//==============================================================================
Chef::Chef() = default;

Chef::~Chef()
{
    vivant.reset();
    quandChange = nullptr;
    stop();

    {
        const std::lock_guard<std::mutex> garde (verrouConnexions);
        connexions.clear();
    }

    membres.clear();
}

Liaison* Chef::createConnectionObject()
{
    auto client = std::make_unique<Client> (*this);
    auto* brut = client.get();

    const std::lock_guard<std::mutex> garde (verrouConnexions);
    connexions.push_back (std::move (client));
    return brut;
}

void Chef::traiterMessage (Client& client, const juce::var& message)
{
    auto& info = membres[&client];

    if (info.rang == 0)
        info.rang = compteur++;

    info.derniereActivite = juce::Time::getMillisecondCounter();

    const auto type = lireTexte (message, cles::type);

    if (type == types::bonjour)
    {
        info.identite = lireTexte (message, cles::id);
        info.produit = lireTexte (message, cles::plugin);
        info.role = lireTexte (message, cles::role);
        info.version = lireTexte (message, cles::version);
        info.piste = lireTexte (message, cles::piste);
        info.logiciel = lireTexte (message, cles::logiciel);
        info.parametres = message.getProperty (cles::parametres, {});
    }
    else if (type == types::parametres)
    {
        info.parametres = message.getProperty (cles::parametres, {});
    }
    else if (type == types::piste)
    {
        info.piste = lireTexte (message, cles::piste);
    }
    else
    {
        info.dernierAutre = message;
    }

    if (quandChange)
        quandChange();
}

void Chef::retirerClient (Client& client)
{
    membres.erase (&client);

    if (quandChange)
        quandChange();

    juce::MessageManager::callAsync (
        [this, cible = &client, jeton = std::weak_ptr<int> (vivant)]
        {
            if (jeton.expired())
                return;

            std::unique_ptr<Client> aDetruire;
            {
                const std::lock_guard<std::mutex> garde (verrouConnexions);
                for (auto& c : connexions)
                    if (c.get() == cible)
                        aDetruire = std::move (c);
                connexions.erase (std::remove (connexions.begin(), connexions.end(), nullptr),
                                  connexions.end());
            }
            // Destroyed outside the lock: its reading thread may take a moment to end.
        });
}

bool Chef::envoyerA (Client* client, const juce::var& message)
{
    if (membres.count (client) == 0)
        return false;

    return client->envoyer (message);
}

int Chef::getNombreConnexions() const
{
    const std::lock_guard<std::mutex> garde (verrouConnexions);
    return static_cast<int> (connexions.size());
}
} // namespace solvane::reseau
