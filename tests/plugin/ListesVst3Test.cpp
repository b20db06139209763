// What a VST3 host reads from the module's own edit controller: choices are lists of their names,
// switches and continuous parameters are not. JUCE's hosting hides these flags, so the test creates a
// second controller from the module's factory and connects it to the loaded component, as a host does.
#include "ChargeurVst3.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <map>
#include <utility>

namespace
{
namespace Vst = Steinberg::Vst;

// The SDK's 16-bit characters are reread as JUCE's UTF-16 type, up to the terminating zero, so
// that names from the controller can be compared with the expected ones from utf8().
juce::String texte (const Vst::TChar* s)
{
    return juce::String (
        juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s)));
}

// The expected names hold their accents as raw UTF-8 bytes, so they are decoded explicitly: JUCE's
// plain const char* constructor is meant for ASCII.
juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

/** Releases a COM-style interface when it goes. */
template <typename Interface>
struct Ref
{
    // The one reference owned here, or null when there is nothing to release. SetUp fills it
    // through sortie(), or directly for the factory.
    Interface* p = nullptr;
    Ref() = default;
    // Two copies would each release the same reference.
    Ref (const Ref&) = delete;
    Ref& operator= (const Ref&) = delete;
    ~Ref()
    {
        if (p != nullptr)
            p->release();
    }
    Interface* operator->() const { return p; }
    // For calls that hand back an interface already counted for the caller (createInstance,
    // queryInterface). What p held before is not released, so call this on an empty Ref only.
    void** sortie() { return reinterpret_cast<void**> (&p); }
    // Releases ahead of the destructor, so that TearDown can choose the order. Clearing p keeps
    // the destructor from releasing a second time.
    void vider()
    {
        if (p != nullptr)
            p->release();
        p = nullptr;
    }
};

// getExtensions calls back the visit method that matches the plug-in's format. The pointer stays
// null if that is not VST3, which SetUp checks.
struct Visiteur : juce::ExtensionsVisitor
{
    Vst::IComponent* composant = nullptr;
    void visitVST3Client (const VST3Client& client) override { composant = client.getIComponentPtr(); }
};

// Two controllers exist during a test: the one inside JUCE's hosted plugin, and controleur, made
// here. The tests question only the second.
class ListesVst3 : public ::testing::Test
{
protected:
    // A failed ASSERT leaves this method at once and the test body is skipped, but GoogleTest
    // still runs TearDown. Members not reached yet keep their null or false defaults, which tell
    // TearDown what there is to undo.
    void SetUp() override
    {
        juce::String erreur;
        plugin = marelo::hote::chargerVst3 (juce::File (MARELO_VST3), 48000.0, 512, erreur);
        ASSERT_NE (plugin, nullptr) << erreur;
        Visiteur visiteur;
        plugin->getExtensions (visiteur);
        ASSERT_NE (visiteur.composant, nullptr);
        // Borrowed from the hosted plugin, with no reference added: usable only while plugin
        // lives.
        composant = visiteur.composant;

        // The module is loaded already: this only takes one more reference on it.
        const auto modules = juce::File (MARELO_VST3)
                                 .getChildFile ("Contents")
                                 .findChildFiles (juce::File::findFiles, true, "*.so");
        ASSERT_EQ (modules.size(), 1);
        ASSERT_TRUE (bibliotheque.open (modules[0].getFullPathName()));
        using Fabrique = Steinberg::IPluginFactory* (*) ();
        auto* donnerFabrique = reinterpret_cast<Fabrique> (bibliotheque.getFunction ("GetPluginFactory"));
        ASSERT_NE (donnerFabrique, nullptr);
        fabrique.p = donnerFabrique();
        ASSERT_NE (fabrique.p, nullptr);

        Steinberg::TUID classe{};
        // The component itself names the class of its controller, so the factory makes the one
        // that belongs to it.
        ASSERT_EQ (composant->getControllerClassId (classe), Steinberg::kResultOk);
        ASSERT_EQ (fabrique->createInstance (classe, Vst::IEditController::iid, controleur.sortie()),
                   Steinberg::kResultOk);
        ASSERT_EQ (controleur->initialize (nullptr), Steinberg::kResultOk);

        ASSERT_EQ (controleur->queryInterface (Vst::IConnectionPoint::iid, pointControleur.sortie()),
                   Steinberg::kResultOk);
        ASSERT_EQ (composant->queryInterface (Vst::IConnectionPoint::iid, pointComposant.sortie()),
                   Steinberg::kResultOk);
        ASSERT_EQ (pointControleur->connect (pointComposant.p), Steinberg::kResultOk);
        // Set only once connect has succeeded, so that TearDown never disconnects a link that was
        // not made.
        connecte = true;
    }

    // Undoes SetUp backwards: the link is cut while both ends exist, the controller is terminated
    // before its last reference goes, and the plugin that owns the component goes after the
    // interfaces taken from it. The library closes later still, when the fixture's members are
    // destroyed.
    void TearDown() override
    {
        if (connecte)
            pointControleur->disconnect (pointComposant.p);
        if (controleur.p != nullptr)
            controleur->terminate();
        pointControleur.vider();
        pointComposant.vider();
        controleur.vider();
        fabrique.vider();
        plugin.reset();
        marelo::hote::pomperMessages (10);
    }

    /** Every parameter the controller announces, by title. */
    std::map<juce::String, Vst::ParameterInfo> parametres() const
    {
        // Titles are the keys, so of two parameters with the same title only the last would
        // remain.
        std::map<juce::String, Vst::ParameterInfo> parTitre;
        for (Steinberg::int32 i = 0; i < controleur->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a method
            // returning a map cannot do.
            EXPECT_EQ (controleur->getParameterInfo (i, info), Steinberg::kResultOk);
            parTitre[texte (info.title)] = info;
        }
        return parTitre;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Vst::IComponent* composant = nullptr;
    juce::DynamicLibrary bibliotheque;
    Ref<Steinberg::IPluginFactory> fabrique;
    Ref<Vst::IEditController> controleur;
    Ref<Vst::IConnectionPoint> pointControleur, pointComposant;
    bool connecte = false;
};
} // namespace

TEST_F (ListesVst3, LesChoixSontDesListesDeLeursNoms)
{
    // Some titles are cut in two after an accent because a hex escape takes every hex digit that
    // follows: in "\xa9clenchement" the c would join the escape.
    const struct
    {
        const char* titre;
        // In step order: the name at index k is the one expected for step k.
        std::vector<const char*> noms;
    } choix[] = {
        { "Forme", { "Classique", "Court", "Long", "Doux", "Rampe", "Porte", "Perso" } },
        { "Vitesse", { "1/1", "1/2", "1/4", "1/8", "1/16" } },
        { "D\xc3\xa9"
          "clenchement",
          { "Tempo", "Sidechain" } },
        { "D\xc3\xa9"
          "clench\xc3\xa9 par",
          { "Kick (le grave)", "Autre instrument (tout le son)" } },
    };

    const auto tous = parametres();
    for (const auto& c : choix)
    {
        const auto titre = utf8 (c.titre);
        const auto it = tous.find (titre);
        ASSERT_NE (it, tous.end()) << titre;
        const auto& info = it->second;
        // Steps are the gaps between choices: the 7 shapes give 6. "Tempo" and "Sidechain" give 1,
        // as a switch does, so the list flag is what tells them apart.
        const auto pas = static_cast<Steinberg::int32> (c.noms.size()) - 1;

        EXPECT_NE (info.flags & Vst::ParameterInfo::kIsList, 0) << titre;
        EXPECT_NE (info.flags & Vst::ParameterInfo::kCanAutomate, 0) << titre;
        ASSERT_EQ (info.stepCount, pas) << titre;

        // A host names each step by its normalised value k / stepCount, and reads a typed name back.
        for (Steinberg::int32 k = 0; k <= pas; ++k)
        {
            // For "Vitesse", "1/8" is k = 3 of 4 steps, hence 0.75.
            const auto normalise = static_cast<double> (k) / static_cast<double> (pas);
            Vst::String128 nom{};
            ASSERT_EQ (controleur->getParamStringByValue (info.id, normalise, nom), Steinberg::kResultOk);
            EXPECT_EQ (texte (nom), utf8 (c.noms[static_cast<std::size_t> (k)])) << titre << " " << k;

            auto saisi = utf8 (c.noms[static_cast<std::size_t> (k)]);
            // Outside the 0 to 1 range, so a call that reports success without writing a value
            // fails the comparison below.
            Vst::ParamValue relu = -1.0;
            ASSERT_EQ (controleur->getParamValueByString (
                           info.id, reinterpret_cast<Vst::TChar*> (saisi.toUTF16().getAddress()), relu),
                       Steinberg::kResultOk);
            // The framework keeps parameter values in single precision.
            EXPECT_NEAR (relu, normalise, 1e-6) << titre << " " << k;
        }
    }
}

TEST_F (ListesVst3, LeResteNEstPasUneListe)
{
    // Switches stay two-step switches, continuous parameters stay continuous.
    const struct
    {
        const char* titre;
        // In VST3 a step count of 1 means two states, and 0 means continuous.
        Steinberg::int32 pas;
    } autres[] = {
        { "Ternaire", 1 },
        { "Une bande seulement", 1 },
        { "Quantit\xc3\xa9", 0 },
        { "Seuil du d\xc3\xa9"
          "clencheur",
          0 },
        { "Bande : d\xc3\xa9"
          "but",
          0 },
        { "Bande : fin", 0 },
    };

    const auto tous = parametres();
    for (const auto& a : autres)
    {
        const auto titre = utf8 (a.titre);
        const auto it = tous.find (titre);
        ASSERT_NE (it, tous.end()) << titre;
        EXPECT_EQ (it->second.flags & Vst::ParameterInfo::kIsList, 0) << titre;
        EXPECT_EQ (it->second.stepCount, a.pas) << titre;
    }

    // Counts over all the titles, not just those named above: a list flag on any parameter beyond
    // the four choices fails here.
    int listes = 0;
    for (const auto& [titre, info] : tous)
        listes += (info.flags & Vst::ParameterInfo::kIsList) != 0 ? 1 : 0;
    EXPECT_EQ (listes, 4);
}

TEST_F (ListesVst3, UnInterrupteurReluParLHoteEstEteintOuAllume)
{
    // An automation curve between the two ends sets a switch to values in between: the host reads
    // back what the plug-in keeps and saves, 0 or 1.
    const auto tous = parametres();
    for (const char* titre : { "Ternaire", "Une bande seulement" })
    {
        const auto it = tous.find (utf8 (titre));
        ASSERT_NE (it, tous.end()) << titre;
        const auto id = it->second.id;
        const std::pair<double, double> cas[] = { { 0.21, 0.0 }, { 0.66, 1.0 }, { 0.4999, 0.0 },
                                                  { 0.5, 1.0 },  { 1.0, 1.0 },  { 0.0, 0.0 } };
        // 0.4999 gives 0 and 0.5 gives 1: the switch turns on at the midpoint itself.
        for (const auto& [pose, attendu] : cas)
        {
            ASSERT_EQ (controleur->setParamNormalized (id, pose), Steinberg::kResultOk);
            // Exact equality holds because 0 and 1 have exact single-precision forms; 0.21 has
            // none, hence the tolerance further down.
            EXPECT_EQ (controleur->getParamNormalized (id), attendu) << titre << " " << pose;
        }
    }

    // Continuous parameters keep what the host set.
    const auto quantite = tous.find (utf8 ("Quantit\xc3\xa9"));
    ASSERT_NE (quantite, tous.end());
    // The same 0.21 that a switch turns into 0 must come back unrounded here.
    ASSERT_EQ (controleur->setParamNormalized (quantite->second.id, 0.21), Steinberg::kResultOk);
    EXPECT_NEAR (controleur->getParamNormalized (quantite->second.id), 0.21, 1e-6);
}
