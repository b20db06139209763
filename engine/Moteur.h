#pragma once

#include "Detecteur.h"
#include "EchangeTable.h"
#include "FormePerso.h"
#include "Formes.h"
#include "SeparateurBande.h"

#include <array>
#include <atomic>
#include <vector>

namespace marelo
{
/** The dip engine: carves rhythmic dips into the volume of one or two channels.

    In Tempo mode one dip runs per cycle at the host tempo, locked to the host position while it
    plays; in Sidechain mode each hit on the side-chain starts one dip of the same length. The
    audio passes through a 6 ms look-ahead delay so that dips can begin just before their hit;
    the gain is smoothed per sample and applied to the whole sound or to one band.

    `preparer` sizes everything; `traiter` never allocates, locks or blocks. The read-outs below
    are written by the audio thread at the end of each block (coups at each hit) and may be read
    from any thread.
*/
class Moteur
{
public:
    /** Parameter snapshot for one block. */
    struct Reglages
    {
        float quantite = 100.0f;    ///< depth in percent, 0..100
        int forme = 0;              ///< built-in shapes below indexPerso, then the drawn shape
        int vitesse = 2;            ///< note value: 0 = 1/1 .. 4 = 1/16
        bool ternaire = false;      ///< triplet note values
        bool modeSidechain = false; ///< dips start at side-chain hits instead of following the tempo
        float seuil = -24.0f;       ///< hit threshold in dB
        bool ecouteAutre = false;   ///< listen to the whole side-chain instead of its low end
        bool bande = false;         ///< dip only the band between bas and haut
        float bas = 20.0f;          ///< lower band edge in Hz
        float haut = 150.0f;        ///< upper band edge in Hz
    };

    /** Host transport for one block. */
    struct Hote
    {
        bool positionConnue = false; ///< the host gave position information
        bool enLecture = false;      ///< the host is playing
        double bpm = 120.0;          ///< host tempo
        double ppq = 0.0;            ///< position in quarter notes at the block start
        /** ppq is the position of the audio leaving the plug-in (the block's start less the latency),
            as some hosts report it, rather than that of the audio entering it. */
        bool positionEnSortie = false;
    };

    /** Starts with the default drawn shape; call preparer before traiter. */
    Moteur();

    /** Sets the sample rate (1000 Hz or less means 48000) and resets the clock, the delay, the
        smoothing, the detector and the band filters. Keeps the tempo in use and `coups`. May
        allocate; not to be called while traiter runs. */
    void preparer (double frequenceEchantillonnage);

    /** Starts afresh at the rate in use: the clock, the delay, the smoothing, the detector and the
        band filters as preparer leaves them, so that nothing heard before reaches the output. Keeps
        the tempo in use, `coups` and the drawn shape. Allocates nothing; not to be called while
        traiter runs.
        After preparer or remettreAZero, the first block that has samples takes its settings as
        they are: the band's edges where they are asked and the gain at its first sample's dip
        level, with no glide or smoothing from what came before (nothing was heard). Glides and
        smoothing apply to the changes between the blocks that follow. */
    void remettreAZero() noexcept;

    /** Whether the side-chain listening runs its stereo filters in AVX, as preparer chooses when
        the processor has it; false forces the two-lane way, which gives the same bits. For tests
        and measurements; not while traiter runs. */
    void choisirAvx (bool oui) noexcept { detecteur_.choisirAvx (oui); }

    /** Processes one block in place on the main channels (first two used; none when `principaux`
        is null or `nbPrincipaux` is 0) and listens to the side-chain channels (first two used; none
        when `sidechain` is null or `nbSidechain` is 0).
        Audio thread only; needs a prior preparer. */
    void traiter (float* const* principaux, int nbPrincipaux, const float* const* sidechain, int nbSidechain,
                  int nbEchantillons, const Reglages& reglages, const Hote& hote) noexcept;

    /** How many note values the speed offers, from a whole note (0) to a sixteenth. */
    static constexpr int nombreVitesses = 5;

    /** Beats per cycle of note value `vitesse` (clamped to the note values), two thirds of it in
        triplets. */
    static double tempsParCycle (int vitesse, bool ternaire) noexcept;

    /** Hands a new drawn shape to the audio thread: builds its table and publishes it without
        blocking traiter, which takes it at its next block. Pass a cleaned list. Not for the
        audio thread (it builds a table of 1025 evaluations). */
    void definirTable (const std::vector<PointForme>& points);

    /** The look-ahead's length, whatever the sample rate. */
    static constexpr double anticipationSecondes = 0.006;

    /** Look-ahead in samples (the latency to report); 0 until the first preparer. For the thread
        that prepares; other threads read dureeAnticipation. */
    int anticipation() const noexcept { return anticipation_; }

    /** Sample rate in use. For the thread that prepares, as anticipation(). */
    double frequenceEchantillonnage() const noexcept { return fe_; }

    // Read-outs.
    std::atomic<float> phaseAffichee{ 0.0f };     ///< Tempo: cycle position; Sidechain: dip position or -1
    std::atomic<float> gainMin{ 1.0f };           ///< lowest smoothed gain of the last block
    std::atomic<float> niveauDb{ -100.0f };       ///< side-chain level in dB, -100 when not listening
    std::atomic<int> coups{ 0 };                  ///< hits detected since construction
    std::atomic<bool> sidechainPresente{ false }; ///< the last block had side-chain channels
    /** The look-ahead in seconds at the rate in use (anticipation over the rate), 0 until the first
        preparer: the two plain members change together in preparer, this one word tells them to
        other threads. */
    std::atomic<double> dureeAnticipation{ 0.0 };

    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<int>::is_always_lock_free);
    static_assert (std::atomic<bool>::is_always_lock_free);

private:
    static constexpr int tailleTampon = 256; // samples per inner pass over a block

    double fe_ = 48000.0;
    int anticipation_ = 0;
    double bpmMoteur_ = 120.0;
    double phaseCycle_ = 0.0;
    double progressionCreux_ = 1.0;
    int compteAReboursCreux_ = -1;
    bool depart_ = true; // no sample processed since preparer or remettreAZero

    float gainLisse_ = 1.0f;
    float coefficientLissage_ = 0.0f;

    std::array<std::vector<float>, 2> lignes_; // look-ahead delay, one line per main channel
    int positionLigne_ = 0;

    Detecteur detecteur_;
    SeparateurBande separateur_;
    EchangeTable echange_;

    std::array<float, tailleTampon> gains_{};                   // smoothed gain of each sample of the pass
    std::array<std::array<float, tailleTampon>, 2> retardes_{}; // delayed input, for the band split

    struct Passe;
    template <int forme>
    void gainsTempo (Passe& passe) noexcept;
    template <int forme>
    void gainsSidechain (Passe& passe) noexcept;
    void retarder (float* canal, std::vector<float>& ligne, float* retardes, int nb) noexcept;
    void appliquer (float* const* canaux, int nbCanaux, int debut, int nb) noexcept;
};
} // namespace marelo
