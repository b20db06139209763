/*
 * Loads an LV2 plug-in from its bundle and calls its C interface directly. The constructor reads
 * the manifest for the binary, the URI and the port description, opens the binary, finds the
 * descriptor with that URI and instantiates it with a URID map and block-length options. Each step
 * that fails sets the error text and leaves the instance null. After that the caller connects
 * ports, activates, runs and deactivates. The plug-in is handed pointers into this object, which
 * must therefore stay at one address while the instance lives.
 */
#include "ModuleLv2.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

namespace marelo::essais
{
namespace
{
    /** The value of the first `cle <valeur>` after `depuis` in a Turtle text. */
    juce::String lienApres (const juce::String& texte, const juce::String& depuis, const juce::String& cle)
    {
        const auto debut = texte.indexOf (depuis);
        const auto ici = debut < 0 ? -1 : texte.indexOf (debut, cle + " <");
        // The 2 skips the space and the "<": from "lv2:binary <a.so>" this returns "a.so". A
        // missing anchor or key gives an empty string.
        return ici < 0 ? juce::String()
                       : texte.substring (ici + cle.length() + 2).upToFirstOccurrenceOf (">", false, false);
    }

    /** The ports of a plug-in's description: each `[ ... ]` that holds both a symbol and an index. */
    std::map<juce::String, int> lirePorts (const juce::String& texte)
    {
        std::map<juce::String, int> ports;
        for (int ici = texte.indexOf ("lv2:symbol \""); ici >= 0;
             ici = texte.indexOf (ici + 1, "lv2:symbol \""))
        {
            // The port's block runs from the last "[" before the symbol to the first "]" after it,
            // so the index may stand on either side of the symbol.
            const auto debut = texte.substring (0, ici).lastIndexOfChar ('[');
            const auto fin = texte.indexOfChar (ici, ']');
            const auto bloc = texte.substring (debut, fin);
            const auto indice = bloc.indexOf ("lv2:index ");
            if (debut < 0 || fin < 0 || indice < 0)
                continue;
            // 12 and 10 are the lengths of the two search keys, trailing quote or space included.
            // getIntValue stops at the first non-digit, so "3 ;" reads as 3.
            const auto symbole = texte.substring (ici + 12).upToFirstOccurrenceOf ("\"", false, false);
            ports[symbole] = bloc.substring (indice + 10).getIntValue();
        }
        return ports;
    }

    constexpr size_t tailleSequence = 16384; // bytes, above the description's minimum size
} // namespace

ModuleLv2::ModuleLv2 (const juce::File& bundle, double taux, int bloc)
    : blocMax (bloc)
    , entree (tailleSequence / 8)
    , sortie (tailleSequence / 8)
{
    const auto manifeste = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto binaire = lienApres (manifeste, "a lv2:Plugin", "lv2:binary");
    // The plug-in's URI is the last "<...>" before "a lv2:Plugin", the subject of that statement.
    const auto uri = manifeste.substring (0, manifeste.indexOf ("a lv2:Plugin"))
                         .fromLastOccurrenceOf ("<", false, false)
                         .upToFirstOccurrenceOf (">", false, false);
    ports_ = lirePorts (
        bundle.getChildFile (lienApres (manifeste, "a lv2:Plugin", "rdfs:seeAlso")).loadFileAsString());
    // An unreadable manifest loads as empty text and ends up here as well.
    if (binaire.isEmpty() || ports_.empty())
    {
        erreur_ = "no plug-in described in " + bundle.getFullPathName();
        return;
    }
    if (!bibliotheque.open (bundle.getChildFile (binaire).getFullPathName()))
    {
        erreur_ = "cannot open " + binaire;
        return;
    }
    using Entree = const LV2_Descriptor* (*) (uint32_t);
    // Null when the binary does not export the symbol; the loop is then skipped and the missing
    // descriptor is reported below.
    const auto entreeModule = reinterpret_cast<Entree> (bibliotheque.getFunction ("lv2_descriptor"));
    for (uint32_t i = 0; entreeModule != nullptr && descripteur == nullptr; ++i)
    {
        // A binary may hold several plug-ins: indices are tried from 0 until the URI matches or a
        // null marks the end.
        const auto* d = entreeModule (i);
        if (d == nullptr)
            break;
        if (uri == d->URI)
            descripteur = d;
    }
    if (descripteur == nullptr)
    {
        erreur_ = "no descriptor for " + uri;
        return;
    }

    const auto entier = urid (LV2_ATOM__Int);
    // The block lengths are passed by address, and the zeroed entry ends the array.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (blocMax), entier, &blocMax },
        { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__minBlockLength), sizeof (blocMin), entier, &blocMin },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    fonctions = { { LV2_URID__map, &carte },
                  { LV2_OPTIONS__options, options.data() },
                  { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    // Addresses are taken once the vector is complete, since growing it would move its elements.
    // The null added afterwards ends the list for the plug-in.
    for (const auto& f : fonctions)
        listeFonctions.push_back (&f);
    listeFonctions.push_back (nullptr);

    instance = descripteur->instantiate (descripteur, taux, bundle.getFullPathName().toRawUTF8(),
                                         listeFonctions.data());
    if (instance == nullptr)
        erreur_ = "the plug-in refused to be instantiated";
}

ModuleLv2::~ModuleLv2()
{
    if (instance == nullptr)
        return;
    // LV2 wants an active instance deactivated before cleanup. The library member is destroyed
    // after this body, so the plug-in's code is still loaded for both calls.
    desactiver();
    descripteur->cleanup (instance);
}

int ModuleLv2::port (const juce::String& symbole) const
{
    const auto trouve = ports_.find (symbole);
    return trouve != ports_.end() ? trouve->second : -1;
}

// Needs an instance and a real port index, not the -1 that stands for an unknown symbol.
void ModuleLv2::connecter (int p, void* donnees)
{
    descripteur->connect_port (instance, static_cast<uint32_t> (p), donnees);
}

void ModuleLv2::activer()
{
    // The callback is optional in LV2, hence the null test. The flag makes a repeated call do
    // nothing and lets the destructor know whether to deactivate.
    if (!actif && descripteur->activate != nullptr)
        descripteur->activate (instance);
    actif = true;
}

void ModuleLv2::lancer (int echantillons)
{
    descripteur->run (instance, static_cast<uint32_t> (echantillons));
}

void ModuleLv2::desactiver()
{
    if (actif && descripteur->deactivate != nullptr)
        descripteur->deactivate (instance);
    actif = false;
}

LV2_URID ModuleLv2::urid (const char* uri)
{
    return mapper (this, uri);
}

LV2_URID ModuleLv2::mapper (LV2_URID_Map_Handle moi, const char* uri)
{
    auto& urids = static_cast<ModuleLv2*> (moi)->urids;
    // Numbers start at 1 because LV2 reserves 0 for "no URID". emplace keeps an existing entry:
    // with three URIs mapped, asking for the first again offers 4 but returns 1.
    return urids.emplace (uri, static_cast<LV2_URID> (urids.size() + 1)).first->second;
}

const LV2_State_Interface* ModuleLv2::interfaceEtat() const
{
    return descripteur->extension_data == nullptr
               ? nullptr
               : static_cast<const LV2_State_Interface*> (descripteur->extension_data (LV2_STATE__interface));
}

void* ModuleLv2::sequenceEntree()
{
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (entree.data());
    sequence->atom.type = urid (LV2_ATOM__Sequence);
    // The size leaves out the atom's own header; with just the 8-byte body it means a sequence
    // without events.
    sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    return sequence;
}

void* ModuleLv2::sequenceSortie()
{
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (sortie.data());
    sequence->atom.type = 0;
    // Going in, the size tells the plug-in how much room follows the header: 16384 - 8 = 16376
    // bytes. The plug-in overwrites it with what it wrote, so it must be set again before each
    // run.
    sequence->atom.size = static_cast<uint32_t> (tailleSequence - sizeof (LV2_Atom));
    return sequence;
}
} // namespace marelo::essais
