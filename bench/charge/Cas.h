#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace marelo::charge
{
/** What the host does while the window is measured. */
enum class Scenario
{
    tempoLecture,        ///< Tempo mode, host playing at 120 BPM: the marker runs
    tempoArret,          ///< Tempo mode, host stopped
    sidechainCoups,      ///< Sidechain mode, a kick on every beat on the side-chain input
    sidechainSansEntree, ///< Sidechain mode, host stopped, no side-chain input
    perso32,             ///< the drawn shape with 32 points, host playing
    perso32Glisser,      ///< the same while the mouse drags one of its points
    sansFenetre,         ///< Tempo mode, host playing, no window: what the host pays without it
    fenetreVide          ///< the same with an empty window of the host's own in place of the editor
};

/** One measurement: a window size in the editor's units, the display scale the host reports, and
    what happens meanwhile. */
struct Cas
{
    Scenario scenario = Scenario::tempoLecture;
    int largeur = 720, hauteur = 610;
    float echelle = 1.0f;

    /** "tempo-lecture 720x610 x1". */
    juce::String nom() const;
};

/** The scenario's short name ("tempo-lecture", "perso32-glisser"...). */
juce::String nomScenario (Scenario);

/** The host without the window first, then every scenario at 720x610 and 1300x900 at scale 1,
    then 620x510 and 1300x900 at scale 2. */
std::vector<Cas> tousLesCas();
} // namespace marelo::charge
