#pragma once

#include "BullesALaDemande.h"
#include "Cadence.h"
#include "Calque.h"
#include "Fond.h"
#include "FormePerso.h"
#include "Suivi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace marelo
{
struct Palette;
}

// A reference is all the window's declaration needs: the controls that include it see no processor.
class MareloProcessor;

/** The plug-in window. It owns every control, lays them out, paints the backdrop, the texts and the
    curve view itself, and follows the processor through one 33 ms timer. Its look-and-feel and its
    controls are nested here; each one is defined in its own file pair under widgets/. */
class MareloEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    struct Look;
    class Bouton;
    class Pilule;
    class Interrupteur;
    class Segments;
    class Formes;
    class Zone;
    class PanneauNom;

    /** The processor's read-outs as copied at the last tick, so one paint sees one set of values. */
    struct Lectures
    {
        float phaseLue = 0.0f;         ///< position in the running dip or cycle; negative when none
        float gainAffiche = 1.0f;      ///< lowest gain of the last block, linear
        float niveauLateral = -100.0f; ///< side-chain level in dB
        int coups = 0;                 ///< hits counted by the detector
        int coupsVus = 0;              ///< hit count seen at the previous tick
        float eclat = 0.0f;            ///< hit flash, 1 right after a hit, fading to 0
        bool lateralBranche = false;   ///< the last block had side-chain channels
        double tempoLu = 120.0;        ///< the host's tempo
    };

    /** The curve view's areas, in window coordinates. */
    struct Geometrie
    {
        juce::Rectangle<float> bandeau; ///< the caption strip at the top
        juce::Rectangle<float> trace;   ///< the plot
        juce::Rectangle<float> jauge;   ///< the side-chain meter; empty in Tempo mode
    };

    explicit MareloEditor (MareloProcessor&);
    ~MareloEditor() override;

    /** The host's display scale. A host that reports none leaves the desktop's in force, and one
        that does overrides it from then on. */
    void setScaleFactor (float) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** The depth knob's value text: "50 %  ·  -6.0 dB", "100 %  ·  silence", "0 %  ·  rien". */
    static juce::String texteQuantite (double pourcent);

    /** The look-ahead read-out, "anticipation 6 ms" at any usual rate. */
    juce::String texteAnticipation() const;

    /** The status line for a set of read-outs in one of the two modes. */
    static juce::String texteStatutPour (const Lectures&, bool sidechain);

    bool estSidechain() const;
    bool estUneBande() const;
    bool estPerso() const;

    /** Enables, dims and moves the controls that depend on the mode, the band and the shape. */
    void rafraichirControles();

    /** Places the shapes button in the curve view's top-right corner; shows it only for "Perso". */
    void placerMesFormes();

    /** Installs the light theme on the Look, the name panel and every child, then repaints. */
    void appliquerTheme();

    /** Copies the processor's read-outs, derives the flash and rebuilds the status line, then
        repaints what they changed; returns those rectangles. */
    juce::RectangleList<int> lireProcesseur();

    /** Draws the brand mark (icon and name) with its left edge at x and its vertical centre at y. */
    static void dessinerMarque (juce::Graphics&, float x, float y, float taille, juce::Colour texte,
                                float opacite, juce::Colour a, juce::Colour b);

    /** Draws the whole curve view inside r (the curve view's zone) straight onto g, backdrop
        excluded; the window's paint gives the same pixels from its cached still layer. */
    void dessinerCourbe (juce::Graphics&, juce::Rectangle<float> r);

    /** The curve view's areas for the current layout and mode. */
    Geometrie geometrieCourbe() const;

    /** The screen point of a position p in the cycle and a level v (1 = full volume) at the current
        depth: the vertical axis shows the resulting volume, not the raw shape. */
    juce::Point<float> versEcran (float p, float v) const;

    /** The position and level under a pointer, inverting versEcran (depths below 5 % count as 5 %). */
    std::pair<float, float> depuisEcran (juce::Point<float> pointeur) const;

    /** "volume" read-out of a linear gain: "−∞" at silence, "0.0" above 0.994, else one decimal. */
    static juce::String texteVolume (float gain);

    /** Hands the working copy of the drawn shape to the processor; `final` marks the end of a
        gesture, which the host is told about. */
    void envoyerForme (bool final);

    /** Makes `points` the drawn shape as one finished edit (the shapes menu's loads). */
    void remplacerPoints (std::vector<marelo::PointForme> points);

    //==============================================================================
    // Read access for the shapes menu; tests and benchmarks look further in through InspectionEditeur.
    MareloProcessor& getProcesseur() noexcept { return processeur; }
    PanneauNom* getPanneauNom() const noexcept { return panneauNom.get(); }
    Pilule* getMesFormes() const noexcept { return mesFormes.get(); }

    static constexpr int largeurMin = 620, hauteurMin = 510;
    static constexpr int largeurMax = 1300, hauteurMax = 900;
    static constexpr int largeurDefaut = 720, hauteurDefaut = 610;

private:
    /** Everything the curve view's still layer shows besides its size and scale; the bandeau's
        texts, drawn over the moving parts, go with it. */
    struct CleCourbe
    {
        juce::Rectangle<int> zone; ///< the view's place: the moving parts' places follow it
        float profondeur = 0.0f;
        bool perso = false, sidechain = false, ternaire = false;
        int forme = 0, vitesse = 0;
        std::vector<marelo::PointForme> points;
        int pointTire = -1, poigneeTiree = -1, pointSurvole = -1, poigneeSurvolee = -1;
        const marelo::Palette* palette = nullptr;

        bool operator== (const CleCourbe&) const noexcept;
    };

    /** What the curve view draws from the read-outs, as compared from one tick to the next. */
    struct Mobiles
    {
        bool enCours = false;        ///< a dip runs: the marker rides the curve, with its line
        juce::Point<float> marqueur; ///< the marker's centre
        float halo = 0.0f;           ///< the hit flash's opacity around the marker; 0 when none
        float barre = -1.0f;         ///< the side-chain meter's fill, 0 to 1; negative when empty
        float seuil = -1.0f; ///< the threshold's height on the meter, 0 to 1; negative without a meter
        float eclat = 0.0f;  ///< the threshold line's flash, 0 to 1
        juce::String volume; ///< the volume read-out; empty when not shown

        bool operator== (const Mobiles&) const noexcept;
        bool marqueurEgal (const Mobiles&) const noexcept;
    };

    void timerCallback() override;
    void creerControles();
    void placerReglages (juce::Rectangle<int> r);
    std::vector<Ombre> listeOmbres() const;
    void peindreHorsCourbe (juce::Graphics&);
    void peindreTextes (juce::Graphics&);
    void peindreCourbe (juce::Graphics&);
    juce::RangedAudioParameter& parametre (const char* id) const;
    float valeur (const char* id) const;

    float profondeur() const;
    static juce::Point<float> versEcran (const Geometrie&, float d, float p, float v) noexcept;
    /** The curve view's zone with the outer half of its border: what its layer covers. */
    juce::Rectangle<int> cadreCourbe() const;
    CleCourbe cleCourbe() const;
    static float niveau (const CleCourbe&, float x);
    void dessinerFixe (juce::Graphics&, juce::Rectangle<float> r, const Geometrie&, const CleCourbe&);
    Mobiles mobilesCourbe (const Geometrie&, const CleCourbe&) const;
    void dessinerMobiles (juce::Graphics&, const Geometrie&, const Mobiles&);
    void dessinerBandeau (juce::Graphics&, const Geometrie&, const CleCourbe&, const Mobiles&);
    static float largeurBandeau (const Geometrie&, const CleCourbe&);
    /** Where the curve view's pixels differ between two sets of moving parts. */
    static juce::RectangleList<int> zonesChangees (const Geometrie&, const CleCourbe&, const Mobiles& avant,
                                                   const Mobiles& apres);
    /** Where the still layer's pixels differ between two keys that differ only in the drawn
        shape's points (as many on both sides) or in the marks the mouse holds or hovers; nothing
        when the whole view changes. Within the view's zone. */
    static std::optional<juce::RectangleList<int>>
    zonesFixesChangees (const Geometrie&, const CleCourbe& avant, const CleCourbe& apres);
    /** Asks for a repaint of what the curve view shows differently since the last time it was asked
        (a tick, a drag, a hover), and of nothing else; returns those rectangles. */
    juce::RectangleList<int> suivreCourbe();
    /** How many straight pieces draw the curve across the plot: one per pixel column, never
        fewer than 80. */
    static int segmentsCourbe (const Geometrie&) noexcept;
    /** The curve's line width, and the corner radius of the view's panel. */
    static constexpr float epaisseurCourbe = 2.4f;
    static constexpr int rayonPanneau = 10;
    static void dessinerMarques (juce::Graphics&, const Geometrie&, const CleCourbe&);
    static bool aUnePoignee (const std::vector<marelo::PointForme>&, int segment) noexcept;

    bool editable (const juce::MouseEvent&) const;
    float aimanterPhase (float p) const;
    float aimanterValeur (float v) const;
    int pointSous (const std::vector<marelo::PointForme>&, juce::Point<float> pointeur) const;
    int poigneeSous (const std::vector<marelo::PointForme>&, juce::Point<float> pointeur) const;

    MareloProcessor& processeur;

    std::unique_ptr<Bouton> quantite, seuil;
    std::unique_ptr<Segments> mode, vitesse, bande, ecoute;
    std::unique_ptr<Formes> formes;
    std::unique_ptr<Interrupteur> ternaire;
    std::unique_ptr<Zone> zone;
    std::unique_ptr<PanneauNom> panneauNom;
    std::unique_ptr<Pilule> mesFormes;

    // Shape editing: the working copy and what the mouse holds or hovers (-1 when nothing).
    std::vector<marelo::PointForme> pointsEdites;
    int pointTire = -1, poigneeTiree = -1, pointSurvole = -1, poigneeSurvolee = -1;
    float arrondiDepart = 0.0f, yDepart = 0.0f;
    bool formeModifiee = false;   ///< the drag under way has sent a change
    bool glisserEnRetard = false; ///< the drag has changed the shape since the last tick

    std::unique_ptr<Look> look;
    BullesALaDemande bulles{ *this, 500 };

    Lectures lectures;
    juce::String texteStatut;

    juce::Rectangle<int> zoneEntete, zoneCourbe, zoneFormes, zoneBande, zoneReglages, zoneTitreVitesse,
        zoneTitreDeclenche, zoneLegende, zoneStatut;

    std::unique_ptr<solvane::theme::Suivi> suivi;
    juce::uint32 dernierRegard = juce::Time::getMillisecondCounter();
    Cadence cadence;

    std::unique_ptr<Fond> fond;

    // The curve view's still layer and what it was drawn for; what the last tick saw.
    Calque calqueCourbe;
    CleCourbe cleCalque, cleTic;
    Mobiles mobilesTic;
    /** The curve view's places asked to be repainted since the last paint, where the layer's copy
        starts; only a hint, dropped when it grows long. */
    juce::RectangleList<int> zonesDemandees;

    float echelleVoulue() const;
    void appliquerEchelle();
    float echelleHote = 1.0f, echelleAppliquee = 1.0f;

    friend class InspectionEditeur;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MareloEditor)
};
