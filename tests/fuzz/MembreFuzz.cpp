// Whatever bytes a leader (or anything listening on its ports) sends to a member, cut into pieces
// anywhere: the frame reader gives the same payloads however the stream is cut and never sets aside
// more than the frame cap; handled as the member's connection handles them, they never put a
// parameter outside its range, and only "regler" changes parameters at all.

#include "Banc.h"
#include "Json.h"
#include "LecteurTrames.h"

using fuzz::exiger;
using fuzz::valeursDe;
using namespace solvane::reseau;

namespace
{
struct Lecture
{
    std::vector<juce::MemoryBlock> charges;
    bool arrete = false;
    size_t reservee = 0;
};

Lecture lireEnMorceaux (const fuzz::FluxCoupe& entree)
{
    Lecture l;
    LecteurTrames lecteur;
    for (const auto& m : entree.morceaux)
    {
        lecteur.ajouter (m.octets, m.taille,
                         [&] (juce::MemoryBlock&& charge)
                         {
                             exiger (charge.getSize() > 0 && charge.getSize() <= tailleMaxCharge,
                                     "a payload is never empty nor above the frame cap");
                             l.charges.push_back (std::move (charge));
                         });
        exiger (lecteur.tailleReservee() <= tailleMaxCharge, "nothing is set aside above the frame cap");
        exiger (lecteur.octetsAttendus() >= 1 && lecteur.octetsAttendus() <= tailleMorceau,
                "the reader asks for 1 byte to one piece");
    }
    l.arrete = lecteur.estArrete();
    l.reservee = lecteur.tailleReservee();
    return l;
}

Lecture lireDUnBloc (const std::vector<std::uint8_t>& flux)
{
    Lecture l;
    LecteurTrames lecteur;
    lecteur.ajouter (flux.data(), flux.size(),
                     [&] (juce::MemoryBlock&& charge) { l.charges.push_back (std::move (charge)); });
    l.arrete = lecteur.estArrete();
    l.reservee = lecteur.tailleReservee();
    return l;
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::processeur();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, size_t taille)
{
    const auto entree = fuzz::FluxCoupe::lire (donnees, taille);

    // A member has one connection: every piece is on it, whatever connection the input names.
    const auto enMorceaux = lireEnMorceaux (entree);
    std::vector<std::uint8_t> flux;
    for (const auto& m : entree.morceaux)
        flux.insert (flux.end(), m.octets, m.octets + m.taille);
    const auto dUnBloc = lireDUnBloc (flux);

    exiger (enMorceaux.charges == dUnBloc.charges, "the same payloads come out however the stream is cut");
    exiger (enMorceaux.arrete == dUnBloc.arrete, "a refused header stops reading however the stream is cut");
    exiger (enMorceaux.reservee == dUnBloc.reservee,
            "the frame in progress is the same however the stream is cut");

    auto& p = fuzz::processeur();
    fuzz::parametresParDefaut (p);
    const fuzz::GardienPlages gardien (p);

    for (const auto& charge : enMorceaux.charges)
    {
        const auto message = lireJson (charge.getData(), charge.getSize());
        const auto avant = valeursDe (p);

        // What the member's connection does with every payload it receives.
        p.getMembre().traiterMessage (message);

        fuzz::verifierParametres (p);
        if (lireTexte (message, "type") != "regler")
            exiger (valeursDe (p) == avant, "only \"regler\" changes parameters");
    }
    return 0;
}
