/*
 * Turns the messages of each member connection into one record in a table, bounding the texts and
 * parameter lists it reads on the way in. createConnectionObject stores a Client in connexions;
 * its payloads are decoded in messageReceived and applied by traiterMessage, and its loss goes to
 * retirerClient. The record is dropped at once but the Client is destroyed by a later callback, so
 * the two containers can differ for a while. The lock covers connexions only; the table relies on
 * staying on the message thread.
 */
#include "Chef.h"

#include "Cles.h"
#include "Json.h"
#include "Messages.h"

namespace solvane::reseau
{
juce::String texteBorne (const juce::String& texte, int maximum)
{
    auto p = texte.getCharPointer();
    for (int i = 0; i < maximum; ++i, ++p)
        if (p.isEmpty())
            return texte;
    // Tells a text of exactly the limit from a longer one: with maximum 4, "abcd" comes back whole
    // and "abcde" becomes "abc…".
    if (p.isEmpty())
        return texte;
    return juce::String (texte.getCharPointer(), static_cast<size_t> (maximum - 1)) +
           juce::String::charToString (0x2026);
}

juce::var listeBornee (const juce::var& liste)
{
    const auto* entrees = liste.getArray();
    if (entrees == nullptr)
        return {};

    // Made once: a name made from text is looked up in the framework's shared pool, under its lock,
    // and every entry of every message would look up each of them three times.
    static const juce::Identifier textes[] = { cles::id, cles::nom, cles::texte };
    static const juce::Identifier nombres[] = { cles::valeur, cles::brut, cles::pas };

    juce::Array<juce::var> bornee;
    for (const auto& e : *entrees)
    {
        if (bornee.size() >= limites::parametres)
            break;
        if (!e.isObject())
        {
            // Not an entry the leader reads: kept in its place, small.
            bornee.add (e.isString()  ? juce::var (texteBorne (e.toString(), limites::texteParametre))
                        : e.isArray() ? juce::var()
                                      : e);
            continue;
        }
        static const juce::NamedValueSet aucune; // an object of another kind has no keys to read
        auto* objet = e.getDynamicObject();
        const auto& proprietes = objet != nullptr ? objet->getProperties() : aucune;
        auto* o = new juce::DynamicObject();
        for (const auto& cle : textes)
            if (const auto* v = proprietes.getVarPointer (cle))
                o->setProperty (cle, texteBorne (v->toString(), limites::texteParametre));
        // These keys may also hold text, which is cut like the rest; an array or object becomes
        // void, so no nested data is kept.
        for (const auto& cle : nombres)
            if (const auto* v = proprietes.getVarPointer (cle))
                o->setProperty (cle, v->isString()
                                         ? juce::var (texteBorne (v->toString(), limites::texteParametre))
                                     : v->isArray() || v->isObject() ? juce::var()
                                                                     : *v);
        bornee.add (juce::var (o));
    }
    return bornee;
}

namespace
{
    juce::String texteCoupe (const juce::var& message, const char* cle)
    {
        return texteBorne (lireTexte (message, cle), limites::texteMembre);
    }
} // namespace

Chef::Client::Client (Chef& c)
    : chef (c)
{
}

Chef::Client::~Client()
{
    // Must happen here, while this class's overrides still exist: the base destructor runs only
    // after they are gone.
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
    // A payload that lireJson refuses comes through as void: its type reads as empty, so it still
    // counts as activity and lands in dernierAutre.
    chef.traiterMessage (*this, lireJson (message.getData(), message.getSize()));
}

//==============================================================================
Chef::Chef() = default;

Chef::~Chef()
{
    // Expires the token, so that removals already posted by retirerClient return without touching
    // this object.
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
    // Ownership stays in this list; the caller gets a plain pointer, valid until the deferred
    // removal or the destructor.
    connexions.push_back (std::move (client));
    return brut;
}

void Chef::traiterMessage (Client& client, const juce::var& message)
{
    auto& info = membres[&client];

    // A new record has rank 0 and compteur starts at 1, so the first member to speak gets 1; later
    // messages leave the rank alone.
    if (info.rang == 0)
        info.rang = compteur++;

    info.derniereActivite = juce::Time::getMillisecondCounter();

    const auto type = lireTexte (message, cles::type);

    if (type == types::bonjour)
    {
        // A greeting rewrites all these fields: a key it lacks empties the earlier value.
        info.identite = texteCoupe (message, cles::id);
        info.produit = texteCoupe (message, cles::plugin);
        info.role = texteCoupe (message, cles::role);
        info.version = texteCoupe (message, cles::version);
        info.piste = texteCoupe (message, cles::piste);
        info.logiciel = texteCoupe (message, cles::logiciel);
        info.parametres = listeBornee (message.getProperty (cles::parametres, {}));
    }
    else if (type == types::parametres)
    {
        info.parametres = listeBornee (message.getProperty (cles::parametres, {}));
    }
    else if (type == types::piste)
    {
        info.piste = texteCoupe (message, cles::piste);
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
    // Erased before quandChange runs, so the callback sees the table without this member and
    // envoyerA already refuses it.
    membres.erase (&client);

    if (quandChange)
        quandChange();

    // Deferred because this call comes from the client's own connectionLost: deleting it here
    // would destroy an object whose method is still running.
    juce::MessageManager::callAsync (
        [this, cible = &client, jeton = std::weak_ptr<int> (vivant)]
        {
            if (jeton.expired())
                return;

            // Declared outside the locked block, so the Client is destroyed only after the lock is
            // released.
            std::unique_ptr<Client> aDetruire;
            {
                const std::lock_guard<std::mutex> garde (verrouConnexions);
                for (auto& c : connexions)
                    if (c.get() == cible)
                        aDetruire = std::move (c);
                // Moving the pointer out left a null slot, which is removed here.
                connexions.erase (std::remove (connexions.begin(), connexions.end(), nullptr),
                                  connexions.end());
            }
            // Destroyed outside the lock: its reading thread may take a moment to end.
        });
}

bool Chef::envoyerA (Client* client, const juce::var& message)
{
    // The pointer is only compared, not followed, until the table is known to hold it.
    if (membres.count (client) == 0)
        return false;

    return client->envoyer (message);
}

int Chef::getNombreConnexions() const
{
    const std::lock_guard<std::mutex> garde (verrouConnexions);
    // Also counts clients that have sent nothing yet and lost ones awaiting destruction, so it can
    // exceed the size of the table.
    return static_cast<int> (connexions.size());
}
} // namespace solvane::reseau
