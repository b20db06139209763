// The LV2 module driven through the format's C interface: what it tells the host of its values on its
// control output (patch:Set), after instantiation, when asked (patch:Get), after a state is restored,
// and what it leaves unsaid (the host's own values, questions about what it has not).
#include "ModuleLv2.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using marelo::essais::ModuleLv2;

namespace
{
constexpr int blocMax = 512;
const std::string uriPlugin = "https://solvane.com/plugins/marelo";

/** A value as the plug-in wrote it: its atom type's name and its number. */
struct Annonce
{
    std::string type;
    double valeur = 0.0;

    bool operator== (const Annonce& autre) const { return type == autre.type && valeur == autre.valeur; }
};

std::ostream& operator<< (std::ostream& os, const Annonce& a)
{
    return os << a.type << " " << a.valeur;
}

/** The instance at 48 kHz with every port connected; events for its control input are written with
    an atom forge, and its control output is read back after each block. */
class HoteLv2Annonces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (module.estPret()) << module.erreur();
        for (const auto& [symbole, indice] : module.ports())
            module.connecter (indice, tampon (symbole));
        module.activer();
        lv2_atom_forge_init (&forge, &carte);
        commencer();
    }

    void* tampon (const juce::String& symbole)
    {
        if (symbole == "in")
            return entree.data();
        if (symbole == "out")
            return sortie.data();
        if (symbole == "latency")
            return &latence;
        if (symbole == "freeWheeling")
            return &roueLibre;
        if (symbole == "enabled")
            return &enMarche;
        const auto canal = symbole.getTrailingIntValue() - 1;
        return symbole.startsWith ("audio_in_") ? entrees.getWritePointer (canal)
                                                : sorties.getWritePointer (canal);
    }

    LV2_URID urid (const std::string& uri) { return module.urid (uri.c_str()); }
    LV2_URID propriete (const std::string& id) { return urid (uriPlugin + ":" + id); }

    /** A new, empty sequence for the next block's events. */
    void commencer()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (entree.data()), entree.size() * 8);
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    }

    /** patch:Get at `trame`, for one property (0: none, every value), about `sujet` (0: none). */
    void demander (LV2_URID quoi, int64_t trame = 0, LV2_URID sujet = 0, bool vide = false)
    {
        lv2_atom_forge_frame_time (&forge, trame);
        LV2_Atom_Forge_Frame objet;
        const auto ref = lv2_atom_forge_object (&forge, &objet, 0, urid (LV2_PATCH__Get));
        // The older kind of object that some hosts still send.
        if (vide)
            lv2_atom_forge_deref (&forge, ref)->type = urid (LV2_ATOM__Blank);
        if (sujet != 0)
        {
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__subject));
            lv2_atom_forge_urid (&forge, sujet);
        }
        if (quoi != 0)
        {
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, quoi);
        }
        lv2_atom_forge_pop (&forge, &objet);
    }

    /** patch:Get whose property is not a URID. */
    void demanderUnEntier()
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame objet;
        lv2_atom_forge_object (&forge, &objet, 0, urid (LV2_PATCH__Get));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
        lv2_atom_forge_int (&forge, 7);
        lv2_atom_forge_pop (&forge, &objet);
    }

    /** patch:Set at `trame`, the value as a Float, an Int or a Bool. */
    void regler (const std::string& id, double valeur, const char* type = LV2_ATOM__Float, int64_t trame = 0)
    {
        lv2_atom_forge_frame_time (&forge, trame);
        LV2_Atom_Forge_Frame objet;
        lv2_atom_forge_object (&forge, &objet, 0, urid (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, propriete (id));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
        if (std::string (type) == LV2_ATOM__Int)
            lv2_atom_forge_int (&forge, static_cast<int32_t> (valeur));
        else if (std::string (type) == LV2_ATOM__Bool)
            lv2_atom_forge_bool (&forge, valeur != 0.0);
        else
            lv2_atom_forge_float (&forge, static_cast<float> (valeur));
        lv2_atom_forge_pop (&forge, &objet);
    }

    /** Runs a block with the events written since the last one and returns the values the plug-in
        wrote on its control output, by property id; counts the property messages of other kinds. */
    std::map<std::string, Annonce> lancer (int n = blocMax)
    {
        auto* sortant = reinterpret_cast<LV2_Atom_Sequence*> (sortie.data());
        sortant->atom.type = 0;
        sortant->atom.size = static_cast<uint32_t> (sortie.size() * 8 - sizeof (LV2_Atom));
        entrees.clear();
        module.lancer (n);
        commencer();

        std::map<std::string, Annonce> annonces;
        std::map<LV2_URID, std::string> ids;
        for (const auto* id : { "quantite", "forme", "vitesse", "ternaire", "mode", "seuil", "ecoute",
                                "bande", "bas", "haut" })
            ids[propriete (id)] = id;
        const std::map<LV2_URID, std::string> types{ { urid (LV2_ATOM__Float), "Float" },
                                                     { urid (LV2_ATOM__Int), "Int" },
                                                     { urid (LV2_ATOM__Bool), "Bool" } };
        EXPECT_EQ (sortant->atom.type, urid (LV2_ATOM__Sequence));
        LV2_ATOM_SEQUENCE_FOREACH (sortant, evenement)
        {
            if (evenement->body.type != urid (LV2_ATOM__Object))
                continue;
            const auto* objet = reinterpret_cast<const LV2_Atom_Object*> (&evenement->body);
            if (objet->body.otype != urid (LV2_PATCH__Set))
                continue;
            const LV2_Atom* quoi = nullptr;
            const LV2_Atom* valeur = nullptr;
            lv2_atom_object_get (objet, urid (LV2_PATCH__property), &quoi, urid (LV2_PATCH__value), &valeur,
                                 0);
            if (quoi == nullptr || valeur == nullptr || quoi->type != urid (LV2_ATOM__URID) ||
                ids.count (reinterpret_cast<const LV2_Atom_URID*> (quoi)->body) == 0)
            {
                ++inconnues;
                continue;
            }
            const auto id = ids[reinterpret_cast<const LV2_Atom_URID*> (quoi)->body];
            const auto type = types.count (valeur->type) ? types.at (valeur->type) : "autre";
            const double nombre = type == "Float"   ? reinterpret_cast<const LV2_Atom_Float*> (valeur)->body
                                  : type == "autre" ? std::nan ("")
                                                    : reinterpret_cast<const LV2_Atom_Int*> (valeur)->body;
            EXPECT_EQ (annonces.count (id), 0u) << id << " told twice in one block";
            annonces[id] = { type, nombre };
        }
        return annonces;
    }

    ModuleLv2 module{ juce::File (MARELO_LV2), 48000.0, blocMax };
    LV2_URID_Map carte{ this, [] (LV2_URID_Map_Handle moi, const char* uri)
                        { return static_cast<HoteLv2Annonces*> (moi)->module.urid (uri); } };
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequence;
    std::vector<uint64_t> entree = std::vector<uint64_t> (8192), sortie = std::vector<uint64_t> (4096);
    juce::AudioBuffer<float> entrees{ 4, blocMax }, sorties{ 2, blocMax };
    float latence = 0.0f, roueLibre = 0.0f, enMarche = 1.0f;
    int inconnues = 0;
};

/** Every value at its default, each in its property's type. */
const std::map<std::string, Annonce> defauts{
    { "quantite", { "Float", 100 } }, { "forme", { "Int", 0 } },  { "vitesse", { "Int", 2 } },
    { "ternaire", { "Bool", 0 } },    { "mode", { "Int", 0 } },   { "seuil", { "Float", -24 } },
    { "ecoute", { "Int", 0 } },       { "bande", { "Bool", 0 } }, { "bas", { "Float", 20 } },
    { "haut", { "Float", 150 } },
};
} // namespace

// A new instance tells every value with its first block, once.
TEST_F (HoteLv2Annonces, ToutesLesValeursApresLInstanciation)
{
    EXPECT_EQ (lancer(), defauts);
    EXPECT_TRUE (lancer().empty());
    EXPECT_EQ (inconnues, 0);
}

// What patch:Get brings back in the same block, whatever is asked.
TEST_F (HoteLv2Annonces, RepondAPatchGet)
{
    lancer();
    const auto plugin = urid (uriPlugin);
    const struct
    {
        const char* quoi;
        std::function<void()> demande;
        std::vector<std::string> attendues;
    } cas[] = {
        { "every value",
          [&] { demander (0); },
          { "quantite", "forme", "vitesse", "ternaire", "mode", "seuil", "ecoute", "bande", "bas", "haut" } },
        { "every value, about the plug-in",
          [&] { demander (0, 100, plugin); },
          { "quantite", "forme", "vitesse", "ternaire", "mode", "seuil", "ecoute", "bande", "bas", "haut" } },
        { "every value, as a blank object",
          [&] { demander (0, 0, 0, true); },
          { "quantite", "forme", "vitesse", "ternaire", "mode", "seuil", "ecoute", "bande", "bas", "haut" } },
        { "one property", [&] { demander (propriete ("haut"), 511); }, { "haut" } },
        { "two properties",
          [&] { demander (propriete ("forme")), demander (propriete ("bande"), 3); },
          { "forme", "bande" } },
        { "a property the plug-in has not", [&] { demander (propriete ("volume")); }, {} },
        { "a URI that is no property", [&] { demander (urid ("http://example.org/autre")); }, {} },
        { "a property that is not a URID", [&] { demanderUnEntier(); }, {} },
        { "about another subject", [&] { demander (0, 0, urid ("http://example.org/autre")); }, {} },
        { "at every sample",
          [&]
          {
              for (int i = 0; i < blocMax; ++i)
                  demander (0, i);
          },
          { "quantite", "forme", "vitesse", "ternaire", "mode", "seuil", "ecoute", "bande", "bas", "haut" } },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        c.demande();
        const auto annonces = lancer();
        std::vector<std::string> vues;
        for (const auto& [id, annonce] : annonces)
        {
            vues.push_back (id);
            EXPECT_EQ (annonce, defauts.at (id)) << id;
        }
        auto attendues = c.attendues;
        std::sort (attendues.begin(), attendues.end());
        EXPECT_EQ (vues, attendues);
        EXPECT_TRUE (lancer().empty()) << "told again the block after";
    }
    EXPECT_EQ (inconnues, 0);
}

// The host's own values are not sent back to it, in whatever numeric type it sends them; asked for
// afterwards, the plug-in tells the values it took, snapped and held within their ranges.
TEST_F (HoteLv2Annonces, ValeursDeLHote)
{
    lancer();
    const struct
    {
        const char* id;
        double envoi;
        const char* type;
        Annonce prise;
    } cas[] = {
        { "quantite", 40, LV2_ATOM__Float, { "Float", 40 } },
        { "quantite", 40.4, LV2_ATOM__Float, { "Float", 40 } },
        { "quantite", 1000, LV2_ATOM__Float, { "Float", 100 } },
        { "forme", 5, LV2_ATOM__Int, { "Int", 5 } },
        { "forme", 3, LV2_ATOM__Float, { "Int", 3 } },
        { "vitesse", 4, LV2_ATOM__Int, { "Int", 4 } },
        { "bande", 1, LV2_ATOM__Bool, { "Bool", 1 } },
        { "ternaire", 1, LV2_ATOM__Float, { "Bool", 1 } },
        { "bas", 300, LV2_ATOM__Float, { "Float", 300 } },
        { "haut", 1e9, LV2_ATOM__Float, { "Float", 20000 } },
        { "seuil", -100, LV2_ATOM__Int, { "Float", -60 } },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (::testing::Message() << c.id << " " << c.envoi);
        regler (c.id, c.envoi, c.type);
        EXPECT_TRUE (lancer().empty());
        demander (propriete (c.id));
        const auto annonces = lancer();
        ASSERT_EQ (annonces.count (c.id), 1u);
        EXPECT_EQ (annonces.at (c.id), c.prise);
    }
}

// patch:Set at every sample of a block, then patch:Get: nothing is sent back during the flood and
// the value told is the last one sent.
TEST_F (HoteLv2Annonces, PatchSetAChaqueEchantillon)
{
    lancer();
    for (int bloc = 0; bloc < 3; ++bloc)
    {
        for (int i = 0; i < blocMax; ++i)
            regler ("quantite", (i + bloc) % 101, LV2_ATOM__Float, i);
        EXPECT_TRUE (lancer().empty());
        for (int i = 0; i < sorties.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (sorties.getSample (0, i)));
    }
    demander (propriete ("quantite"));
    EXPECT_EQ (lancer().at ("quantite"), (Annonce{ "Float", (blocMax - 1 + 2) % 101 }));
}

namespace
{
/** The state the plug-in stored, as the host keeps it. */
struct Etat
{
    uint32_t cle = 0, type = 0;
    std::string octets;
};

LV2_State_Status garder (LV2_State_Handle poignee, uint32_t cle, const void* valeur, size_t taille,
                         uint32_t type, uint32_t)
{
    auto& etat = *static_cast<Etat*> (poignee);
    etat = { cle, type, std::string (static_cast<const char*> (valeur), taille) };
    return LV2_STATE_SUCCESS;
}

const void* rendre (LV2_State_Handle poignee, uint32_t cle, size_t* taille, uint32_t* type,
                    uint32_t* drapeaux)
{
    const auto& etat = *static_cast<const Etat*> (poignee);
    if (cle != etat.cle)
        return nullptr;
    *taille = etat.octets.size();
    *type = etat.type;
    *drapeaux = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return etat.octets.data();
}
} // namespace

// After a restore, every value goes to the host with the next block, those the state left as they
// were included: the host may show others.
TEST_F (HoteLv2Annonces, ToutesLesValeursApresUneRestauration)
{
    lancer();
    regler ("bas", 300);
    regler ("forme", 4, LV2_ATOM__Int);
    lancer();
    const LV2_Feature* const aucune[] = { nullptr };
    Etat etat;
    ASSERT_EQ (module.interfaceEtat()->save (module.poignee(), garder, &etat, LV2_STATE_IS_POD, aucune),
               LV2_STATE_SUCCESS);

    auto attendues = defauts;
    attendues["bas"] = { "Float", 300 };
    attendues["forme"] = { "Int", 4 };

    // The same state again: nothing changes, everything is told.
    ASSERT_EQ (module.interfaceEtat()->restore (module.poignee(), rendre, &etat, 0, aucune),
               LV2_STATE_SUCCESS);
    EXPECT_EQ (lancer(), attendues);

    // Other values meanwhile, then the state: its values, not the host's.
    regler ("bas", 800);
    regler ("haut", 5000);
    regler ("forme", 1, LV2_ATOM__Int);
    lancer();
    ASSERT_EQ (module.interfaceEtat()->restore (module.poignee(), rendre, &etat, 0, aucune),
               LV2_STATE_SUCCESS);
    EXPECT_EQ (lancer(), attendues);
    EXPECT_TRUE (lancer().empty());
}
