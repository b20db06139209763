/*
 * Drives an LV2 plug-in through its C entry points, one block at a time. The constructor opens the
 * library, takes the first descriptor, instantiates it and connects the ports once to buffers this
 * object owns; a failure on the way leaves the instance null and a message in erreur. After that
 * come activer, traiter and desactiver, which can be repeated because the connections stay in
 * force. The plug-in holds pointers to the port buffers, so these must not be resized while the
 * instance lives.
 */
#include "Lv2Brut.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/urid/urid.h>

namespace marelo::essais
{
namespace
{
    // The wrapper's port layout: the audio inputs (main then side-chain, two channels each), the
    // audio outputs, then its atom input and output, latency, free-wheeling and enabled ports.
    constexpr int nbEntrees = 4, nbSorties = 2;
    // The other ports follow the 4 + 2 audio ones: 6 for the atom input, then 7, 8, 9 and 10.
    // Ports are known to the plug-in by number alone.
    constexpr std::uint32_t portSequenceEntree = nbEntrees + nbSorties;
    constexpr std::uint32_t portSequenceSortie = portSequenceEntree + 1;
    constexpr std::uint32_t portLatence = portSequenceEntree + 2;
    constexpr std::uint32_t portRoueLibre = portSequenceEntree + 3;
    constexpr std::uint32_t portEnMarche = portSequenceEntree + 4;

    constexpr std::size_t motsSequence = 1024;
} // namespace

Lv2Brut::Lv2Brut (const juce::File& bundle, double frequence, int bloc)
    : tailleBloc (bloc)
    , blocMax (bloc)
    , sequenceEntree (motsSequence)
    , sequenceSortie (motsSequence)
    , entrees (nbEntrees, bloc)
    , sorties (nbSorties, bloc)
{
    // The manifest names the binary; the plug-in's entry comes first, its window's after.
    const auto manifeste = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    // Plain text search, spacing included: without this exact text nom is empty and no binary is
    // found.
    const auto nom = manifeste.fromFirstOccurrenceOf ("lv2:binary <", false, false)
                         .upToFirstOccurrenceOf (">", false, false);
    const auto binaire = bundle.getChildFile (nom);
    if (!bibliotheque.open (binaire.getFullPathName()))
    {
        erreur = "cannot open " + binaire.getFullPathName();
        return;
    }
    using Entree = const LV2_Descriptor* (*) (std::uint32_t);
    const auto entree = reinterpret_cast<Entree> (bibliotheque.getFunction ("lv2_descriptor"));
    descripteur = entree != nullptr ? entree (0) : nullptr;
    if (descripteur == nullptr)
    {
        erreur = "no lv2_descriptor in " + binaire.getFullPathName();
        return;
    }

    options[0] = { LV2_OPTIONS_INSTANCE, 0,       urid (LV2_BUF_SIZE__maxBlockLength), sizeof (blocMax),
                   urid (LV2_ATOM__Int), &blocMax };
    // A zeroed entry ends the list, since LV2 passes no count.
    options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
    const LV2_Feature carteUrid{ LV2_URID__map, &carte };
    const LV2_Feature optionsHote{ LV2_OPTIONS__options, options.data() };
    const LV2_Feature borne{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* const fonctions[] = { &carteUrid, &optionsHote, &borne, nullptr };

    // LV2 expects the bundle path to end with its separator.
    const auto chemin = bundle.getFullPathName() + "/";
    instance = descripteur->instantiate (descripteur, frequence, chemin.toRawUTF8(), fonctions);
    if (instance == nullptr)
    {
        erreur = "the plug-in refused to be instantiated";
        return;
    }

    entrees.clear();
    for (std::uint32_t c = 0; c < nbEntrees; ++c)
        descripteur->connect_port (instance, c, entrees.getWritePointer (int (c)));
    for (std::uint32_t c = 0; c < nbSorties; ++c)
        descripteur->connect_port (instance, nbEntrees + c, sorties.getWritePointer (int (c)));
    descripteur->connect_port (instance, portSequenceEntree, sequenceEntree.data());
    descripteur->connect_port (instance, portSequenceSortie, sequenceSortie.data());
    descripteur->connect_port (instance, portLatence, &latence_);
    descripteur->connect_port (instance, portRoueLibre, &roueLibre);
    descripteur->connect_port (instance, portEnMarche, &enMarche);
}

Lv2Brut::~Lv2Brut()
{
    if (instance == nullptr)
        return;
    // Must come before cleanup. The library member is closed after this body, so the plug-in's
    // code is still loaded for both calls.
    desactiver();
    descripteur->cleanup (instance);
}

void Lv2Brut::activer()
{
    // The flag keeps activate and deactivate strictly paired even when a call is repeated. Call
    // only on a valid instance.
    if (!actif)
        descripteur->activate (instance);
    actif = true;
}

void Lv2Brut::desactiver()
{
    if (actif)
        descripteur->deactivate (instance);
    actif = false;
}

void Lv2Brut::traiter (juce::AudioBuffer<float>& tampon)
{
    // The port buffers hold tailleBloc samples: with 256 of them, a tampon of 300 keeps its last
    // 44 unchanged.
    const int n = juce::jmin (tampon.getNumSamples(), tailleBloc);

    // An empty input sequence; the output sequence's size is the room the plug-in may write in.
    auto* dans = reinterpret_cast<LV2_Atom_Sequence*> (sequenceEntree.data());
    dans->atom = { sizeof (LV2_Atom_Sequence_Body), urid (LV2_ATOM__Sequence) };
    dans->body = { 0, 0 };
    auto* dehors = reinterpret_cast<LV2_Atom_Sequence*> (sequenceSortie.data());
    // Set again before each run, as the plug-in overwrites this header. The size leaves the header
    // out: 1024 * 8 - 8 = 8184 bytes.
    dehors->atom = { std::uint32_t (motsSequence * sizeof (std::uint64_t) - sizeof (LV2_Atom)),
                     urid (LV2_ATOM__Chunk) };

    // Clears the right input too, so a mono tampon does not replay the previous block there.
    entrees.clear();
    for (int c = 0; c < juce::jmin (2, tampon.getNumChannels()); ++c)
        entrees.copyFrom (c, 0, tampon, c, 0, n);
    descripteur->run (instance, std::uint32_t (n));
    for (int c = 0; c < juce::jmin (2, tampon.getNumChannels()); ++c)
        tampon.copyFrom (c, 0, sorties, c, 0, n);
}

LV2_URID Lv2Brut::urid (const char* uri)
{
    // The number is the index plus one, because LV2 reserves 0. Nothing is removed, so a number
    // once given stays valid.
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return LV2_URID (i + 1);
    uris.emplace_back (uri);
    return LV2_URID (uris.size());
}

LV2_URID Lv2Brut::mapper (LV2_URID_Map_Handle moi, const char* uri)
{
    return static_cast<Lv2Brut*> (moi)->urid (uri);
}
} // namespace marelo::essais
