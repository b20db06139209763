// The host known by its own name: what a VST3 host says it is, read through its application interface,
// rules the clock and the description the network member sends; the program's file name stands in
// when a host says nothing (an LV2 host never does).
#include "NomHote.h"
#include "MareloProcessor.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <cstring>

namespace
{
namespace Vst = Steinberg::Vst;
using Steinberg::tresult;

/** A VST3 host's application interface that writes the given units as they are into the name (no end
    added when they fill it), or refuses to give a name. */
struct HoteFactice : Vst::IHostApplication
{
    std::u16string nom;
    bool donneNom = true;
    bool estUneApplication = true;
    int references = 1;

    tresult PLUGIN_API getName (Vst::String128 sortie) override
    {
        if (!donneNom)
            return Steinberg::kResultFalse;
        std::memcpy (sortie, nom.data(), std::min (nom.size() + 1, std::size_t (128)) * sizeof (char16_t));
        return Steinberg::kResultOk;
    }

    tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** objet) override
    {
        *objet = nullptr;
        return Steinberg::kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const Steinberg::TUID demande, void** objet) override
    {
        const bool connu = std::memcmp (demande, Steinberg::FUnknown_iid, sizeof (Steinberg::TUID)) == 0 ||
                           (estUneApplication &&
                            std::memcmp (demande, Vst::IHostApplication_iid, sizeof (Steinberg::TUID)) == 0);
        *objet = connu ? this : nullptr;
        if (!connu)
            return Steinberg::kNoInterface;
        addRef();
        return Steinberg::kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return static_cast<Steinberg::uint32> (++references); }
    Steinberg::uint32 PLUGIN_API release() override { return static_cast<Steinberg::uint32> (--references); }
};

juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}
} // namespace

TEST (NomHote, ArdourEtSesDerivesSeulement)
{
    const struct
    {
        const char* nom;
        bool ardour;
    } cas[] = {
        { "Ardour", true },
        { "ardour", true },
        { "Ardour 8.4", true },
        { "ardour-7.3.0~ds0", true },
        { "hardour-7.3.0~ds0", true },
        { "ardour7-lua", true },
        { "ardour8-lua", true },
        { "ardour7-export", true },
        { "luasession", true },
        { "Mixbus", true },
        { "Mixbus32C", true },
        { "mixbus-9.2", true },
        { "Ardourvillage", false },
        { "marelo_tests_hote_ardour", false },
        { "my-ardour", false },
        { "luasessions", false },
        { "Reaper", false },
        { "Unknown", false },
        { "", false },
    };
    for (const auto& c : cas)
        EXPECT_EQ (marelo::nomHote::estArdour (c.nom), c.ardour) << c.nom;
}

TEST (NomHote, NettoyeEtBorne)
{
    using marelo::nomHote::longueurMax;
    using marelo::nomHote::nettoyer;
    EXPECT_EQ (nettoyer ("  Ardour\n"), "Ardour");
    EXPECT_EQ (nettoyer (juce::String ("Bit") + juce::String::charToString (7) + "wig\t Studio"),
               "Bitwig Studio");
    EXPECT_EQ (nettoyer (utf8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5")), utf8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb5"));
    EXPECT_EQ (nettoyer (""), "");

    // Ten kilobytes, after as many leading spaces: the first longueurMax characters of the name.
    const auto long10k = juce::String::repeatedString (" ", 200) + juce::String::repeatedString ("x", 10240);
    EXPECT_EQ (nettoyer (long10k), juce::String::repeatedString ("x", longueurMax));
}

TEST (NomHote, LuDeLApplicationDeLHoteVst3)
{
    const std::u16string plein (128, u'A');                             // fills the buffer, no end
    const std::u16string seul = std::u16string (126, u'b') + u"\xd800"; // a lone surrogate before the end
    const struct
    {
        const char* cas;
        std::u16string nom;
        bool donneNom, estUneApplication;
        juce::String attendu;
    } cas[] = {
        { "a name", u"Ardour", true, true, "Ardour" },
        { "spaces and a control", u" Mixbus\n", true, true, "Mixbus" },
        { "no name given", u"Ardour", false, true, "" },
        { "empty name", u"", true, true, "" },
        { "not an application", u"Ardour", true, false, "" },
        { "full buffer", plein, true, true, juce::String::repeatedString ("A", 127) },
        { "lone surrogate", seul, true, true,
          juce::String::repeatedString ("b", 126) + juce::String::charToString (0xfffd) },
    };
    for (const auto& c : cas)
    {
        HoteFactice hote;
        hote.nom = c.nom;
        hote.donneNom = c.donneNom;
        hote.estUneApplication = c.estUneApplication;
        EXPECT_EQ (marelo::nomHote::deVst3 (&hote), c.attendu) << c.cas;
        EXPECT_EQ (hote.references, 1) << c.cas << ": every reference taken is given back";
    }
    EXPECT_EQ (marelo::nomHote::deVst3 (nullptr), "");
}

TEST (NomHote, LeProcesseurPrendLeNomQueLHoteDonne)
{
    MareloProcessor p;
    const auto duProgramme = juce::String (juce::PluginHostType().getHostDescription());
    ASSERT_FALSE (p.positionEnSortie()); // this program is not Ardour
    ASSERT_EQ (p.getMembre().getLogiciel(), duProgramme);

    const struct
    {
        const char16_t* nom; // nullptr: no application interface at all
        bool enSortie;
        juce::String logiciel;
    } etapes[] = {
        { u"Ardour", true, "Ardour" },         { u"REAPER", false, "REAPER" },
        { u"Mixbus32C", true, "Mixbus32C" },   { u"", false, duProgramme },
        { u"luasession", true, "luasession" }, { nullptr, false, duProgramme },
    };
    for (const auto& e : etapes)
    {
        HoteFactice hote;
        if (e.nom != nullptr)
            hote.nom = e.nom;
        p.setIHostApplication (e.nom != nullptr ? &hote : nullptr);
        EXPECT_EQ (p.positionEnSortie(), e.enSortie) << p.getMembre().getLogiciel();
        EXPECT_EQ (p.getMembre().getLogiciel(), e.logiciel);
    }
}
