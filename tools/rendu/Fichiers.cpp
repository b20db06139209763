/*
 * Loads whole audio files into memory, resampled on request, and writes results through a
 * temporary file. Writing takes two steps: ecrireWav or ecrireDonnees fills the temporary, then
 * valider moves it over the destination. An EcritureSure destroyed before valider leaves the
 * destination as it was, because juce::TemporaryFile deletes its file on destruction.
 */
#include "Fichiers.h"

#include "Texte.h"

#include <cmath>
#include <limits>

namespace marelo::rendu
{
namespace
{
    // rapport is the source rate over the target rate, the number of input samples used per output
    // sample: going from 96000 to 48000 Hz gives 2, so 1000 samples become 500.
    juce::AudioBuffer<float> reechantillonner (const juce::AudioBuffer<float>& source, double rapport)
    {
        // Rounded up so that a last fraction of a sample is kept: from 44100 to 48000 Hz, 1000
        // samples give 1088.4, hence 1089.
        const int longueur = static_cast<int> (std::ceil (source.getNumSamples() / rapport));
        // The interpolator lags by a fixed number of input samples: render that much more, then drop it.
        const int retard =
            static_cast<int> (std::lround (juce::WindowedSincInterpolator::getBaseLatency() / rapport));

        juce::AudioBuffer<float> brut (source.getNumChannels(), longueur + retard);
        juce::AudioBuffer<float> resultat (source.getNumChannels(), longueur);
        for (int c = 0; c < source.getNumChannels(); ++c)
        {
            // The interpolator remembers past samples, so each channel needs its own.
            juce::WindowedSincInterpolator interpolateur;
            // With a wrap-around of 0, the interpolator is fed silence once the source runs out,
            // which happens while the extra retard samples are rendered.
            interpolateur.process (rapport, source.getReadPointer (c), brut.getWritePointer (c),
                                   brut.getNumSamples(), source.getNumSamples(), 0);
            resultat.copyFrom (c, 0, brut, c, retard, longueur);
        }
        return resultat;
    }
} // namespace

bool lireAudio (const juce::File& fichier, double tauxCible, juce::AudioBuffer<float>& tampon, double& taux,
                juce::String& erreur)
{
    const auto nom = fichier.getFullPathName();
    if (!fichier.existsAsFile())
        return echec (erreur, "fichier introuvable : " + nom);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> lecteur (formats.createReaderFor (fichier));
    if (lecteur == nullptr)
        return echec (erreur, "fichier audio illisible ou format non pris en charge : " + nom);

    if (lecteur->numChannels < 1 || lecteur->numChannels > 2)
        return echec (erreur, nom + " : " + juce::String (lecteur->numChannels) +
                                  fr (" canaux, seuls le mono et la stéréo sont pris en charge"));
    // The length is cast to int below, so anything above half of int's range, about 1.07 billion
    // samples, is refused first.
    if (lecteur->sampleRate <= 1000.0 || lecteur->lengthInSamples < 0 ||
        lecteur->lengthInSamples > std::numeric_limits<int>::max() / 2)
        return echec (erreur, nom + fr (" : fréquence ou longueur non prise en charge"));

    const int longueur = static_cast<int> (lecteur->lengthInSamples);
    tampon.setSize (static_cast<int> (lecteur->numChannels), longueur);
    if (!lecteur->read (&tampon, 0, longueur, 0, true, true))
        return echec (erreur, "lecture impossible : " + nom);

    taux = lecteur->sampleRate;
    if (tauxCible > 0.0 && tauxCible != taux)
    {
        // The ratio needs the file's own rate, so it is computed before taux takes the target's
        // value.
        tampon = reechantillonner (tampon, taux / tauxCible);
        taux = tauxCible;
    }
    return true;
}

EcritureSure::EcritureSure (const juce::File& c)
    : cible (c)
{
}

bool EcritureSure::ecrireWav (const juce::AudioBuffer<float>& tampon, double taux, bool flottant,
                              juce::String& erreur)
{
    if (!destinationPossible (erreur))
        return false;

    temporaire = std::make_unique<juce::TemporaryFile> (cible);
    auto flux = std::make_unique<juce::FileOutputStream> (temporaire->getFile());
    if (flux->failedToOpen())
        return echec (erreur,
                      fr ("écriture impossible dans ") + cible.getParentDirectory().getFullPathName());

    juce::WavAudioFormat wav;
    // The writer takes the stream over only if it is created. Until then flux owns it, so a
    // refused format still closes the file.
    std::unique_ptr<juce::AudioFormatWriter> ecrivain (wav.createWriterFor (
        flux.get(), taux, static_cast<unsigned int> (tampon.getNumChannels()), flottant ? 32 : 24, {}, 0));
    if (ecrivain == nullptr)
        return echec (erreur, "format de sortie non pris en charge (" +
                                  juce::String (tampon.getNumChannels()) + " canaux, " + juce::String (taux) +
                                  " Hz)");
    flux.release(); // now owned by the writer

    if (!ecrivain->writeFromAudioSampleBuffer (tampon, 0, tampon.getNumSamples()) || !ecrivain->flush())
        return echec (erreur, fr ("écriture impossible : ") + cible.getFullPathName());
    // Destroying the writer closes the file, which must happen before valider moves it: some
    // systems refuse to move an open file.
    ecrivain.reset();
    return true;
}

bool EcritureSure::ecrireDonnees (const juce::MemoryBlock& donnees, juce::String& erreur)
{
    if (!destinationPossible (erreur))
        return false;

    temporaire = std::make_unique<juce::TemporaryFile> (cible);
    if (!temporaire->getFile().replaceWithData (donnees.getData(), donnees.getSize()))
        return echec (erreur, fr ("écriture impossible : ") + cible.getFullPathName());
    return true;
}

// Both writers call this before creating the temporary, so a bad path gets its own message instead
// of a failed write.
bool EcritureSure::destinationPossible (juce::String& erreur) const
{
    if (cible.isDirectory())
        return echec (erreur, "la sortie est un dossier : " + cible.getFullPathName());
    if (!cible.getParentDirectory().isDirectory())
        return echec (erreur, "dossier introuvable : " + cible.getParentDirectory().getFullPathName());
    return true;
}

// Call this after a write that returned true. It refuses when nothing was written, but does not
// itself check how the last write ended.
bool EcritureSure::valider (juce::String& erreur)
{
    if (temporaire == nullptr || !temporaire->overwriteTargetFileWithTemporary())
        return echec (erreur, "impossible de remplacer " + cible.getFullPathName());
    return true;
}
} // namespace marelo::rendu
