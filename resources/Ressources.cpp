#include "Ressources.h"
namespace marelo::ressources
{
const void* fondDonnees() noexcept { return nullptr; }
int fondTaille() noexcept { return 0; }
const juce::Path& contoursMarque() { static juce::Path p; return p; }
}
