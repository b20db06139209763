#pragma once

// Shared by the fuzz targets that need the framework: one processor for the whole run, range checks
// on its parameters, and the input layout of a byte stream cut into pieces.

#include "Exiger.h"
#include "MareloProcessor.h"

#include <cstdint>
#include <vector>

namespace fuzz
{
/** Initialises the framework once, on this thread, which becomes the message thread. */
void initialiserJuce();

/** The run's processor, made at the first call. Its network member is stopped at once, on ports far
    from a user's leader: no socket is ever kept open and the run stays deterministic. */
MareloProcessor& processeur();

/** Every parameter's plain value finite, inside its range and on a legal value. */
void verifierParametres (MareloProcessor& p);

/** Puts every parameter back to its default. */
void parametresParDefaut (MareloProcessor& p);

/** Every parameter's plain value, in the order of the ids. */
std::vector<float> valeursDe (MareloProcessor& p);

/** Watches every value the processor's parameters announce to the host: each must be a normalised
    value, finite and within 0..1. */
class GardienPlages : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GardienPlages (MareloProcessor& p);
    ~GardienPlages() override;

private:
    void parameterValueChanged (int indice, float valeur) override;
    void parameterGestureChanged (int, bool) override {}

    MareloProcessor& processeur;
};

/**
    A byte stream and the pieces it arrives in, both chosen by the fuzzer:

    - byte 0: n, the number of piece bytes (its low 5 bits, so 0 to 31);
    - the next n bytes, used in a cycle: the low 7 bits are a piece's length (0 is an empty piece),
      the high bit the connection it arrives on (0 or 1);
    - every byte after them: the stream, in order of arrival.

    Without piece bytes the stream arrives whole on connection 0.
*/
struct FluxCoupe
{
    struct Morceau
    {
        int connexion;
        const std::uint8_t* octets;
        size_t taille;
    };

    std::vector<Morceau> morceaux;

    static FluxCoupe lire (const std::uint8_t* donnees, size_t taille);

    /** Everything that arrives on one connection, in order. */
    std::vector<std::uint8_t> flux (int connexion) const;
};
} // namespace fuzz
