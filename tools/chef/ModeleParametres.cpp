/*
 * Builds, once, a table of parameter descriptions from the plug-in's own layout. lireDisposition
 * creates a temporary Modele, walks the parameters its tree registered and copies out range, step
 * and kind; decrireParametre keeps the result and looks ids up in it. Nothing here processes
 * sound, so the processor's other methods are empty or return fixed answers.
 */
#include "ModeleParametres.h"

#include "NomsEtat.h"
#include "Parametres.h"

#include <map>

namespace marelo::chef
{
namespace
{
    /** A processor that only holds the plug-in's parameter layout: the framework hands a layout's
        parameters out only to a processor's parameter tree. */
    struct Modele final : juce::AudioProcessor
    {
        // The tree moves the layout's parameters into this processor, which is why getParameters
        // lists them afterwards.
        Modele()
            : arbre (*this, nullptr, etat::balise, creerDisposition())
        {
        }

        const juce::String getName() const override { return "Marelo"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorValueTreeState arbre;
    };

    std::map<juce::String, DescriptionParametre> lireDisposition()
    {
        std::map<juce::String, DescriptionParametre> descriptions;
        // The model and its parameters are gone when the function returns, so each description
        // holds copies and no pointers into them.
        Modele modele;
        for (auto* p : modele.getParameters())
        {
            auto* parametre = dynamic_cast<juce::RangedAudioParameter*> (p);
            if (parametre == nullptr)
                continue;

            DescriptionParametre d;
            const auto& plage = parametre->getNormalisableRange();
            d.minimum = plage.start;
            d.maximum = plage.end;
            // Ranges with their own mapping (the band edges) are snapped by the plug-in instead.
            if (plage.interval > 0.0f && plage.skew == 1.0f && plage.end > plage.start)
                d.pasNormalise = plage.interval / (plage.end - plage.start);
            if (auto* choix = dynamic_cast<juce::AudioParameterChoice*> (parametre))
            {
                d.genre = DescriptionParametre::Genre::choix;
                d.choix = choix->choices;
            }
            else if (parametre->isBoolean())
                d.genre = DescriptionParametre::Genre::interrupteur;

            descriptions[parametre->getParameterID()] = d;
        }
        return descriptions;
    }
} // namespace

const DescriptionParametre* decrireParametre (const juce::String& id)
{
    // Built at the first call and unchanged after, so the returned pointers stay valid until the
    // program exits and later calls cost one lookup.
    static const auto descriptions = lireDisposition();
    const auto it = descriptions.find (id);
    return it == descriptions.end() ? nullptr : &it->second;
}

const char* nomGenre (DescriptionParametre::Genre genre) noexcept
{
    switch (genre)
    {
        case DescriptionParametre::Genre::choix:
            return "choix";
        case DescriptionParametre::Genre::interrupteur:
            return "interrupteur";
        case DescriptionParametre::Genre::nombre:
            break;
    }
    // nombre arrives here through its break, and so would a value outside the enum, so every path
    // returns a name.
    return "nombre";
}
} // namespace marelo::chef
