#include "MareloEditor.h"
#include "MareloProcessor.h"

// Defined with the window, the layer above the processor: the processor knows it has a window, not
// what the window is made of.
juce::AudioProcessorEditor* MareloProcessor::createEditor()
{
    return new MareloEditor (*this);
}
