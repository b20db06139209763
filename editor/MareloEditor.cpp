#include "MareloEditor.h"

#include "Palette.h"

MareloEditor::MareloEditor (MareloProcessor& p)
    : AudioProcessorEditor (p)
    , processeur (p)
{
    marelo::choisirPaletteClaire();
    setSize (720, 610);
}

MareloEditor::~MareloEditor() = default;

void MareloEditor::paint (juce::Graphics& g)
{
    g.fillAll (marelo::paletteCourante()[0]);
}
