#include "NomHote.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <cstdint>
#include <cstring>
#include <iterator>

namespace marelo::nomHote
{
namespace
{
    /** Ardour and the programs built on it, by the names they give or run under, in any case: the
        name it gives a VST3 plug-in ("Ardour"), its programs' file names ("ardour-7.3.0~ds0", the
        headless "hardour-7.3.0~ds0", the session tools "ardour7-lua" and "ardour7-export"), its Lua
        session tool's program ("luasession", which Debian's ardour7-lua runs), and Mixbus's
        ("Mixbus", "Mixbus32C"). A name is theirs when it begins with one of these and no letter
        follows: "Ardourvillage" or "marelo-ardour" are not. */
    constexpr const char* racinesArdour[] = { "ardour", "hardour", "luasession", "mixbus" };

    /** UTF-16 text up to its first zero, at most `nombre` units; a lone surrogate reads as U+FFFD
        (JUCE's own reader would take the next unit with it, past the end). */
    juce::String depuisUtf16 (const Steinberg::Vst::TChar* s, int nombre)
    {
        juce::String texte;
        const auto unite = [s] (int i)
        { return static_cast<juce::juce_wchar> (static_cast<std::uint16_t> (s[i])); };
        for (int i = 0; i < nombre && s[i] != 0; ++i)
        {
            auto c = unite (i);
            const juce::juce_wchar suivant = i + 1 < nombre ? unite (i + 1) : 0;
            if (c >= 0xd800 && c < 0xdc00 && suivant >= 0xdc00 && suivant < 0xe000)
            {
                c = 0x10000 + ((c - 0xd800) << 10) + (suivant - 0xdc00);
                ++i;
            }
            else if (c >= 0xd800 && c < 0xe000)
                c = 0xfffd;
            texte += c;
        }
        return texte;
    }
} // namespace

juce::String nettoyer (const juce::String& nom)
{
    juce::String propre;
    for (auto p = nom.getCharPointer(); !p.isEmpty() && propre.length() <= longueurMax + 1;)
    {
        const auto c = p.getAndAdvance();
        if (propre.isEmpty() && juce::CharacterFunctions::isWhitespace (c))
            continue;
        if (c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0))
            propre += c;
    }
    return propre.trim().substring (0, longueurMax).trimEnd();
}

juce::String deVst3 (Steinberg::FUnknown* contexte)
{
    if (contexte == nullptr)
        return {};

    Steinberg::Vst::IHostApplication* hote = nullptr;
    if (contexte->queryInterface (Steinberg::Vst::IHostApplication_iid, reinterpret_cast<void**> (&hote)) !=
            Steinberg::kResultOk ||
        hote == nullptr)
        return {};

    Steinberg::Vst::String128 nom{};
    const bool donne = hote->getName (nom) == Steinberg::kResultOk;
    hote->release();
    // A host that fills every unit leaves no end: the last unit is taken as the end.
    return donne ? nettoyer (depuisUtf16 (nom, static_cast<int> (std::size (nom)) - 1)) : juce::String();
}

juce::String duProgramme()
{
    return nettoyer (juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileName());
}

bool estArdour (const juce::String& nom)
{
    for (const char* racine : racinesArdour)
    {
        const auto longueur = static_cast<int> (std::strlen (racine));
        if (nom.length() >= longueur && nom.substring (0, longueur).equalsIgnoreCase (racine) &&
            !juce::CharacterFunctions::isLetter (nom[longueur]))
            return true;
    }
    return false;
}
} // namespace marelo::nomHote
