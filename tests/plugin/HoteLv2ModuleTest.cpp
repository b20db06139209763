// The LV2 module driven through the format's C interface, as hosts other than JUCE's may drive it:
// run before its ports are connected, ports connected to null or late, states of the wrong type or
// unreadable handed to its state interface. No crash, and the output stays finite.
#include "ModuleLv2.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/atom.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>

using marelo::essais::ModuleLv2;

namespace
{
constexpr int blocMax = 512;

/** The host's buffers for every port, and what the outputs gave. */
class Hote
{
public:
    /** Nothing is connected yet. */
    explicit Hote (ModuleLv2& m)
        : module (m)
    {
        for (const auto& port : module.ports())
            aNull.insert (port.first);
    }

    /** Connects every port of the description to its buffer. */
    void brancherTout()
    {
        for (const auto& [symbole, indice] : module.ports())
            module.connecter (indice, tampon (symbole));
        aNull.clear();
    }

    void brancherANull (const juce::String& symbole)
    {
        module.connecter (module.port (symbole), nullptr);
        aNull.insert (symbole);
    }

    /** A buffer for this port, or nullptr for a port the description has not. */
    void* tampon (const juce::String& symbole)
    {
        if (symbole == "in")
            return module.sequenceEntree();
        if (symbole == "out")
            return module.sequenceSortie();
        if (symbole == "latency")
            return &latence;
        if (symbole == "freeWheeling")
            return &rouesLibres;
        if (symbole == "enabled")
            return &actif;
        if (symbole.startsWith ("audio_in_"))
            return entrees.getWritePointer (symbole.getTrailingIntValue() - 1);
        if (symbole.startsWith ("audio_out_"))
            return sorties.getWritePointer (symbole.getTrailingIntValue() - 1);
        return nullptr;
    }

    /** Runs blocks of the given sizes: a chord on the main inputs, a kick every quarter of a second on
        the side-chain's. Counts the output samples that are not finite. */
    void jouer (std::initializer_list<int> tailles, int fois = 1)
    {
        for (int f = 0; f < fois; ++f)
            for (const int n : tailles)
            {
                for (int i = 0; i < n; ++i)
                {
                    const double t = static_cast<double> (position + i) / 48000.0;
                    const double dansLeTemps = std::fmod (t, 0.25);
                    const auto accord = static_cast<float> (0.3 * std::sin (2.0 * M_PI * 220.0 * t) +
                                                            0.2 * std::sin (2.0 * M_PI * 330.0 * t));
                    const auto kick = static_cast<float> (0.9 * std::sin (2.0 * M_PI * 60.0 * dansLeTemps) *
                                                          std::exp (-dansLeTemps / 0.04));
                    for (int c = 0; c < entrees.getNumChannels(); ++c)
                        entrees.setSample (c, i, c < 2 ? accord : kick);
                }
                if (muet)
                    entrees.clear();
                // Poisoned outputs: a sample the plug-in leaves unwritten is caught too.
                for (int c = 0; c < sorties.getNumChannels(); ++c)
                    juce::FloatVectorOperations::fill (sorties.getWritePointer (c),
                                                       std::numeric_limits<float>::quiet_NaN(), blocMax);
                if (aNull.count ("out") == 0)
                    module.sequenceSortie(); // the output's room given back, as hosts do before each block
                module.lancer (n);
                for (int c = 0; c < sorties.getNumChannels(); ++c)
                    enregistre[std::size_t (c)].insert (enregistre[std::size_t (c)].end(),
                                                        sorties.getReadPointer (c),
                                                        sorties.getReadPointer (c) + n);
                for (int c = 0; c < sorties.getNumChannels(); ++c)
                    for (int i = 0; i < n && aNull.count ("audio_out_" + juce::String (c + 1)) == 0; ++i)
                    {
                        const float x = sorties.getSample (c, i);
                        nonFinis += std::isfinite (x) ? 0 : 1;
                        if (std::isfinite (x))
                            crete = juce::jmax (crete, std::abs (x));
                    }
                position += n;
            }
    }

    ModuleLv2& module;
    juce::AudioBuffer<float> entrees{ 4, blocMax }, sorties{ 2, blocMax };
    float latence = -1.0f, rouesLibres = 0.0f, actif = 1.0f;
    juce::int64 position = 0;
    int nonFinis = 0;
    float crete = 0.0f;
    bool muet = false;                            // silence on every input instead
    std::array<std::vector<float>, 2> enregistre; // every output sample, channel by channel

private:
    std::set<juce::String> aNull;
};

class HoteLv2Module : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (module.estPret()) << module.erreur(); }

    ModuleLv2 module{ juce::File (MARELO_LV2), 48000.0, blocMax };
    Hote hote{ module };
};
} // namespace

// A host that runs the plug-in before it connects anything, then connects its ports between blocks.
TEST_F (HoteLv2Module, LanceAvantQueSesPortsSoientBranches)
{
    module.activer();
    hote.jouer ({ blocMax, 64 });
    hote.brancherTout();
    hote.jouer ({ blocMax }, 100);
    EXPECT_EQ (hote.nonFinis, 0);
    // The sound passes once connected, and the look-ahead shows on the latency port.
    EXPECT_GT (hote.crete, 0.3f);
    EXPECT_EQ (hote.latence, 288.0f);
}

// Ports connected to null after a few blocks, played that way, then connected again: the other outputs
// stay finite throughout and the sound comes back.
TEST_F (HoteLv2Module, PortsBranchesANull)
{
    const struct
    {
        const char* nom;
        std::vector<const char*> symboles;
    } cas[] = {
        { "side-chain", { "audio_in_3", "audio_in_4" } },
        { "one side-chain channel", { "audio_in_4" } },
        { "main inputs", { "audio_in_1", "audio_in_2" } },
        { "one output", { "audio_out_2" } },
        { "control input", { "in" } },
        { "control output", { "out" } },
        { "latency, free-wheeling, enabled", { "latency", "freeWheeling", "enabled" } },
    };

    module.activer();
    hote.brancherTout();
    hote.jouer ({ blocMax }, 10);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        for (const auto* symbole : c.symboles)
        {
            ASSERT_GE (module.port (symbole), 0) << symbole;
            hote.brancherANull (symbole);
        }
        hote.jouer ({ blocMax, 1, 0, 300 }, 20);
        EXPECT_EQ (hote.nonFinis, 0);

        hote.brancherTout();
        hote.crete = 0.0f;
        hote.jouer ({ blocMax }, 20);
        EXPECT_EQ (hote.nonFinis, 0);
        EXPECT_GT (hote.crete, 0.3f) << "no sound once connected again";
    }
}

namespace
{
/** One value under one key, as a host keeps an LV2 plug-in's state. */
struct Valeur
{
    uint32_t cle = 0, type = 0;
    std::string octets;
};

LV2_State_Status garder (LV2_State_Handle poignee, uint32_t cle, const void* valeur, size_t taille,
                         uint32_t type, uint32_t)
{
    static_cast<Valeur*> (poignee)->cle = cle;
    static_cast<Valeur*> (poignee)->type = type;
    static_cast<Valeur*> (poignee)->octets.assign (static_cast<const char*> (valeur), taille);
    return LV2_STATE_SUCCESS;
}

const void* rendre (LV2_State_Handle poignee, uint32_t cle, size_t* taille, uint32_t* type,
                    uint32_t* drapeaux)
{
    const auto& v = *static_cast<const Valeur*> (poignee);
    if (cle != v.cle)
        return nullptr;
    *taille = v.octets.size();
    *type = v.type;
    *drapeaux = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return v.octets.data();
}

Valeur sauver (ModuleLv2& module)
{
    Valeur v;
    const LV2_Feature* const aucune[] = { nullptr };
    EXPECT_EQ (module.interfaceEtat()->save (module.poignee(), garder, &v, LV2_STATE_IS_POD, aucune),
               LV2_STATE_SUCCESS);
    return v;
}

std::string texteJuce (const juce::MemoryBlock& octets)
{
    return octets.toBase64Encoding().toStdString() + '\0';
}
} // namespace

// What a host hands the state interface that the plug-in did not write, or not whole: it changes
// nothing, and the plug-in goes on playing.
TEST_F (HoteLv2Module, EtatIllisibleOuDeMauvaisType)
{
    ASSERT_NE (module.interfaceEtat(), nullptr);
    module.activer();
    hote.brancherTout();
    hote.jouer ({ blocMax }, 4);
    const auto avant = sauver (module);
    ASSERT_NE (avant.cle, 0u);
    const auto chaine = module.urid (LV2_ATOM__String);
    ASSERT_EQ (avant.type, chaine);

    // The plug-in's own state, from the JUCE base 64 text it keeps.
    juce::MemoryBlock propre;
    ASSERT_TRUE (propre.fromBase64Encoding (juce::String (avant.octets.c_str())));
    juce::MemoryBlock auHasard (600);
    juce::Random (7).fillBitsRandomly (auHasard.getData(), auHasard.getSize());

    const std::pair<const char*, Valeur> cas[] = {
        { "nothing under the key", { avant.cle + 1000, chaine, avant.octets } },
        { "an integer", { avant.cle, module.urid (LV2_ATOM__Int), std::string (4, '\x07') } },
        { "no bytes", { avant.cle, chaine, {} } },
        { "text, not base 64", { avant.cle, chaine, std::string ("pas un etat") + '\0' } },
        { "half the text, no final zero",
          { avant.cle, chaine, avant.octets.substr (0, avant.octets.size() / 2) } },
        { "random bytes", { avant.cle, chaine, texteJuce (auHasard) } },
        { "half the plug-in's state",
          { avant.cle, chaine, texteJuce (juce::MemoryBlock (propre.getData(), propre.getSize() / 2)) } },
    };
    for (const auto& [quoi, valeur] : cas)
    {
        SCOPED_TRACE (quoi);
        const LV2_Feature* const aucune[] = { nullptr };
        module.interfaceEtat()->restore (module.poignee(), rendre, const_cast<Valeur*> (&valeur), 0, aucune);
        hote.jouer ({ blocMax, 100 }, 4);
        EXPECT_EQ (hote.nonFinis, 0);
        EXPECT_EQ (sauver (module).octets, avant.octets);
    }

    // The same key with a whole state of the plug-in's does reach it.
    auto xml = juce::AudioProcessor::getXmlFromBinary (propre.getData(), static_cast<int> (propre.getSize()));
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("formePerso", "0 0 0;10000 10000 0");
    juce::MemoryBlock autre;
    juce::AudioProcessor::copyXmlToBinary (*xml, autre);
    const Valeur entier{ avant.cle, chaine, texteJuce (autre) };
    const LV2_Feature* const aucune[] = { nullptr };
    EXPECT_EQ (
        module.interfaceEtat()->restore (module.poignee(), rendre, const_cast<Valeur*> (&entier), 0, aucune),
        LV2_STATE_SUCCESS);
    juce::MemoryBlock apres;
    ASSERT_TRUE (apres.fromBase64Encoding (juce::String (sauver (module).octets.c_str())));
    xml = juce::AudioProcessor::getXmlFromBinary (apres.getData(), static_cast<int> (apres.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("formePerso"), "0 0 0;10000 10000 0");
}

namespace
{
/** The module's own saved state with some parameters set to other values (in their saved form). */
Valeur etatAvec (ModuleLv2& module, std::initializer_list<std::pair<const char*, const char*>> valeurs)
{
    auto v = sauver (module);
    juce::MemoryBlock binaire;
    EXPECT_TRUE (binaire.fromBase64Encoding (juce::String (v.octets.c_str())));
    auto xml =
        juce::AudioProcessor::getXmlFromBinary (binaire.getData(), static_cast<int> (binaire.getSize()));
    EXPECT_NE (xml, nullptr);
    if (xml == nullptr)
        return v;
    for (auto* p : xml->getChildWithTagNameIterator ("PARAM"))
        for (const auto& [id, valeur] : valeurs)
            if (p->getStringAttribute ("id") == id)
                p->setAttribute ("value", valeur);
    juce::MemoryBlock autre;
    juce::AudioProcessor::copyXmlToBinary (*xml, autre);
    v.octets = texteJuce (autre);
    return v;
}

void restaurer (ModuleLv2& module, const Valeur& v)
{
    const LV2_Feature* const aucune[] = { nullptr };
    EXPECT_EQ (
        module.interfaceEtat()->restore (module.poignee(), rendre, const_cast<Valeur*> (&v), 0, aucune),
        LV2_STATE_SUCCESS);
}
} // namespace

// The band restored before activation, or there at a deactivation and activation (as hosts restart a
// plug-in), is there from the first sample: the output is that of an instance whose band came in long
// before over silence. Depth 0 leaves the band's crossovers alone in the sound, whatever the dip's clock.
TEST_F (HoteLv2Module, LaBandeSonneDesLActivation)
{
    ASSERT_NE (module.interfaceEtat(), nullptr);
    const auto etat = etatAvec (
        module, { { "quantite", "0.0" }, { "bande", "1.0" }, { "bas", "150.0" }, { "haut", "2000.0" } });
    const juce::int64 debut = 48000;
    const int blocs = 12;

    // The band turned on after a block, then 0.4 s of silence while it comes in.
    module.activer();
    hote.brancherTout();
    hote.muet = true;
    hote.jouer ({ blocMax });
    restaurer (module, etat);
    hote.jouer ({ blocMax }, 40);
    hote.muet = false;
    hote.position = debut;
    hote.enregistre = {};
    hote.jouer ({ blocMax }, blocs);
    const auto attendu = hote.enregistre;
    ASSERT_GT (hote.crete, 0.1f);

    const struct
    {
        const char* nom;
        bool redemarre;
    } cas[] = { { "restored before activation", false }, { "deactivated and activated again", true } };
    for (const auto& c : cas)
    {
        ModuleLv2 autre (juce::File (MARELO_LV2), 48000.0, blocMax);
        ASSERT_TRUE (autre.estPret()) << autre.erreur();
        Hote h (autre);
        if (c.redemarre)
        {
            // Loud audio with the band elsewhere, up to the restart.
            restaurer (autre,
                       etatAvec (autre, { { "bande", "1.0" }, { "bas", "80.0" }, { "haut", "1200.0" } }));
            autre.activer();
            h.brancherTout();
            h.jouer ({ blocMax }, 20);
            restaurer (autre, etat);
            autre.desactiver();
            autre.activer();
        }
        else
        {
            restaurer (autre, etat);
            autre.activer();
            h.brancherTout();
        }
        h.position = debut;
        h.enregistre = {};
        h.jouer ({ blocMax }, blocs);

        float ecart = 0.0f;
        for (std::size_t canal = 0; canal < 2; ++canal)
            for (std::size_t i = 0; i < attendu[canal].size(); ++i)
                ecart = std::max (ecart, std::fabs (h.enregistre[canal][i] - attendu[canal][i]));
        EXPECT_LE (ecart, 1.0e-6f) << c.nom;
    }
}
