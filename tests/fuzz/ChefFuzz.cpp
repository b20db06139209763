// Whatever bytes members send to the leader, on two connections, cut into pieces anywhere: every
// payload is handled as the leader's connections handle it, the record of each connection follows
// exactly the message received, and the leader program's text and JSON views of the table stay
// well formed.

#include "Banc.h"
#include "Chef.h"
#include "Json.h"
#include "LecteurTrames.h"
#include "TableMembres.h"

using fuzz::exiger;
using namespace solvane::reseau;

namespace
{
/** The fields of a record other than its number and time, as text, to compare records. */
struct Champs
{
    juce::String identite, produit, role, version, piste, logiciel, parametres, autre;

    explicit Champs (const InfoMembre& i)
        : identite (i.identite)
        , produit (i.produit)
        , role (i.role)
        , version (i.version)
        , piste (i.piste)
        , logiciel (i.logiciel)
        , parametres (ecrireJson (i.parametres))
        , autre (ecrireJson (i.dernierAutre))
    {
    }

    bool operator== (const Champs& c) const
    {
        return identite == c.identite && produit == c.produit && role == c.role && version == c.version &&
               piste == c.piste && logiciel == c.logiciel && parametres == c.parametres && autre == c.autre;
    }
};

/** What the record of a connection must hold after one more message, given what it held before. */
Champs attendu (Champs c, const juce::var& message)
{
    const auto type = lireTexte (message, "type");
    const auto parametres = ecrireJson (listeBornee (message.getProperty ("parametres", {})));
    const auto texte = [&] (const char* cle)
    { return texteBorne (lireTexte (message, cle), limites::texteMembre); };

    if (type == "bonjour")
    {
        c.identite = texte ("id");
        c.produit = texte ("plugin");
        c.role = texte ("role");
        c.version = texte ("version");
        c.piste = texte ("piste");
        c.logiciel = texte ("logiciel");
        c.parametres = parametres;
    }
    else if (type == "parametres")
        c.parametres = parametres;
    else if (type == "piste")
        c.piste = texte ("piste");
    else
        c.autre = ecrireJson (message);
    return c;
}

void verifierVues (const Chef& chef)
{
    const auto& membres = chef.getMembres();

    // One line per member under the count line, whatever the members called themselves.
    const auto texte = marelo::chef::texteTable (membres);
    exiger (texte.endsWithChar ('\n'), "the table's text ends its last line");
    juce::StringArray lignes;
    lignes.addTokens (texte.dropLastCharacters (1), "\n", "");
    exiger (lignes.size() == static_cast<int> (membres.size()) + 1,
            "the table's text has one line per member");

    // The JSON view reads back with the framework's parser, one object per member.
    juce::var relu;
    const auto json = ecrireJson (marelo::chef::jsonTable (membres));
    exiger (juce::JSON::parse (json, relu).wasOk(), "the table's JSON view is valid JSON");
    exiger (relu.isArray() && relu.size() == static_cast<int> (membres.size()),
            "the table's JSON view has one object per member");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiserJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, size_t taille)
{
    const auto entree = fuzz::FluxCoupe::lire (donnees, taille);

    Chef chef;
    int changements = 0;
    chef.quandChange = [&] { ++changements; };

    Chef::Client clients[] = { Chef::Client (chef), Chef::Client (chef) };
    LecteurTrames lecteurs[2];
    int rangs[2] = { 0, 0 };
    int prochainRang = 1;

    for (const auto& morceau : entree.morceaux)
    {
        auto& client = clients[morceau.connexion];
        auto& rang = rangs[morceau.connexion];

        lecteurs[morceau.connexion].ajouter (
            morceau.octets, morceau.taille,
            [&] (juce::MemoryBlock&& charge)
            {
                const auto& membres = chef.getMembres();
                const auto message = lireJson (charge.getData(), charge.getSize());
                const auto avant =
                    membres.count (&client) > 0 ? Champs (membres.at (&client)) : Champs (InfoMembre());
                const int changementsAvant = changements;

                // What the leader's connection does with every payload it receives.
                chef.traiterMessage (client, message);

                exiger (changements == changementsAvant + 1, "every message tells the leader's owner once");
                exiger (membres.count (&client) == 1, "a connection that sent a message has a record");
                const auto& info = membres.at (&client);

                if (rang == 0)
                    rang = prochainRang++;
                exiger (info.rang == rang,
                        "records are numbered in the order of their first message, for good");
                exiger (Champs (info) == attendu (avant, message),
                        "a record follows exactly the message received");
            });

        const int avecMessage = (rangs[0] != 0) + (rangs[1] != 0);
        exiger (static_cast<int> (chef.getMembres().size()) == avecMessage,
                "the table holds the connections that sent a message, and only those");
    }

    verifierVues (chef);
    return 0;
}
