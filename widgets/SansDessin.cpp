#include "SansDessin.h"

SansDessin& SansDessin::instance()
{
    // Built on first use rather than at load: a namespace-scope look-and-feel would be built
    // before JUCE's own statics (colours, leak counters) it relies on.
    static SansDessin seul;
    return seul;
}
