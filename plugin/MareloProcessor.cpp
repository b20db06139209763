#include "MareloProcessor.h"

#include <cmath>

namespace
{
bool monoOuStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

MareloProcessor::BusesProperties MareloProcessor::busesMarelo()
{
    using Set = juce::AudioChannelSet;
    return BusesProperties()
        .withInput ("Entree", Set::stereo(), true)
        .withOutput ("Sortie", Set::stereo(), true)
        .withInput ("Sidechain", Set::stereo(), false);
}

MareloProcessor::MareloProcessor()
    : AudioProcessor (busesMarelo())
    , arbre (*this, nullptr, "MARELO", marelo::creerDisposition())
{
    for (size_t i = 0; i < marelo::ids::tous.size(); ++i)
        valeurs[i] = arbre.getRawParameterValue (marelo::ids::tous[i]);
}

MareloProcessor::~MareloProcessor() = default;

bool MareloProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& entree = layouts.getMainInputChannelSet();

    if (entree != layouts.getMainOutputChannelSet() || entree.size() < 1 || !monoOuStereo (entree))
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.getChannelSet (true, 1);
        if (sidechain.size() > 0 && !monoOuStereo (sidechain))
            return false;
    }

    return true;
}

void MareloProcessor::prepareToPlay (double sampleRate, int)
{
    const double taux = sampleRate > 1000.0 ? sampleRate : 48000.0;
    // setLatencySamples notifies the host only when the value actually changes.
    setLatencySamples (static_cast<int> (std::lround (0.006 * taux)));
}

void MareloProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals pasDeDenormaux;
}

juce::AudioProcessorEditor* MareloProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void MareloProcessor::getStateInformation (juce::MemoryBlock&) {}

void MareloProcessor::setStateInformation (const void*, int) {}

void MareloProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isEmpty())
        return;

    const juce::ScopedLock verrou (verrouPiste);
    nomPiste = properties.name;
}

juce::String MareloProcessor::getNomPiste() const
{
    const juce::ScopedLock verrou (verrouPiste);
    return nomPiste;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MareloProcessor();
}
