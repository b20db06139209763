/*
 * Keeps one lazily built processor alive across fuzz inputs, so parameter values carry over from
 * one input to the next until a target resets them. The checks read the parameter tree directly,
 * while the listener sees values as they are announced; both abort through exiger. Separately, the
 * input's bytes are split into pieces that point into the caller's buffer, which must outlive
 * them.
 */
#include "Banc.h"

#include <cmath>
#include <cstdlib>

namespace fuzz
{
void initialiserJuce()
{
    // Never destroyed: the run ends with exit(), and the processor below must not outlive it.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
}

MareloProcessor& processeur()
{
    static MareloProcessor* p = []
    {
        // Far from the ports a user's leader listens on, in case a pass starts before the stop.
        setenv ("SOLVANE_PORT_ESSAI", "29100", 1);
        // JUCE must be up before the processor is constructed, and the port variable is set before
        // both.
        initialiserJuce();

        auto* nouveau = new MareloProcessor();
        auto& membre = nouveau->getMembre();
        membre.signalThreadShouldExit();
        // Wakes the thread if it is waiting, so that it sees the exit flag before the 5 s limit.
        membre.notify();
        exiger (membre.stopThread (5000), "the network member stops");
        return nouveau;
    }();
    return *p;
}

void verifierParametres (MareloProcessor& p)
{
    for (auto* id : marelo::ids::tous)
    {
        auto* parametre = p.getArbre().getParameter (id);
        const auto& plage = parametre->getNormalisableRange();
        const float brut = p.getArbre().getRawParameterValue (id)->load();

        exiger (std::isfinite (brut), "a parameter's plain value is finite");
        exiger (brut >= plage.start && brut <= plage.end, "a parameter's plain value is inside its range");
        // Exact comparison: a value that snapping would move even slightly fails.
        exiger (plage.snapToLegalValue (brut) == brut, "a parameter's plain value is a legal value");

        const float normalise = parametre->getValue();
        exiger (normalise >= 0.0f && normalise <= 1.0f, "a parameter's normalised value is within 0..1");
    }
}

void parametresParDefaut (MareloProcessor& p)
{
    for (auto* parametre : p.getParameters())
        parametre->setValueNotifyingHost (parametre->getDefaultValue());
}

std::vector<float> valeursDe (MareloProcessor& p)
{
    std::vector<float> v;
    for (auto* id : marelo::ids::tous)
        v.push_back (p.getArbre().getRawParameterValue (id)->load());
    return v;
}

GardienPlages::GardienPlages (MareloProcessor& p)
    : processeur (p)
{
    for (auto* parametre : processeur.getParameters())
        parametre->addListener (this);
}

GardienPlages::~GardienPlages()
{
    // Runs while the processor still exists; otherwise its parameters would keep a dangling
    // listener.
    for (auto* parametre : processeur.getParameters())
        parametre->removeListener (this);
}

void GardienPlages::parameterValueChanged (int, float valeur)
{
    exiger (std::isfinite (valeur) && valeur >= 0.0f && valeur <= 1.0f,
            "every value announced to the host is a normalised value within 0..1");
}

FluxCoupe FluxCoupe::lire (const std::uint8_t* donnees, size_t taille)
{
    FluxCoupe f;
    if (taille == 0)
        return f;

    // Capped by what follows byte 0: with 3 bytes starting with 0x1f, n is 2, not 31, and the
    // stream is empty.
    const size_t n = std::min<size_t> (donnees[0] & 0x1fu, taille - 1);
    const std::uint8_t* coupes = donnees + 1;
    const std::uint8_t* octets = coupes + n;
    size_t reste = taille - 1 - n;

    bool avance = false;
    for (size_t i = 0; i < n; ++i)
        avance = avance || (coupes[i] & 0x7fu) != 0;

    // Without a piece that moves the stream on, it arrives whole.
    if (!avance)
    {
        f.morceaux.push_back ({ n > 0 ? coupes[0] >> 7 : 0, octets, reste });
        return f;
    }

    // Ends because at least one length is non-zero. Piece bytes 0x03 and 0x82 cut 10 stream bytes
    // into 3, 2, 3, 2, on connections 0, 1, 0, 1.
    for (size_t i = 0; reste > 0; i = (i + 1) % n)
    {
        // The last piece is shortened to the bytes left.
        const size_t longueur = std::min<size_t> (coupes[i] & 0x7fu, reste);
        f.morceaux.push_back ({ coupes[i] >> 7, octets, longueur });
        octets += longueur;
        reste -= longueur;
    }
    return f;
}

std::vector<std::uint8_t> FluxCoupe::flux (int connexion) const
{
    std::vector<std::uint8_t> tout;
    for (const auto& m : morceaux)
        if (m.connexion == connexion)
            tout.insert (tout.end(), m.octets, m.octets + m.taille);
    return tout;
}
} // namespace fuzz
