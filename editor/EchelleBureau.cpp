// The framework exposes its X11 settings reader only with the X headers, which must come first.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "EchelleBureau.h"

#include <algorithm>
#include <cmath>

namespace echelleBureau
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    std::optional<int> entier (const juce::XWindowSystemUtilities::XSettings& reglages, const char* nom)
    {
        const auto r = reglages.getSetting (nom);
        if (r.isValid() && r.type == juce::XWindowSystemUtilities::XSetting::Type::integer)
            return r.integerValue;
        return std::nullopt;
    }
} // namespace

float lire()
{
    // Asked afresh every time: the framework replaces its settings object when the desktop's
    // settings daemon restarts.
    auto* systeme = juce::XWindowSystem::getInstance();
    auto* reglages = systeme != nullptr && systeme->isX11Available() ? systeme->getXSettings() : nullptr;
    if (reglages == nullptr)
        return 1.0f;
    // Read the property again rather than trust the copy kept from the change notices: a notice
    // that Xlib takes off the socket during another call (the tooltip's pointer query, say) waits
    // in its queue until some later event wakes the framework, and an idle window has none.
    reglages->update();
    return depuisReglages (entier (*reglages, "Gdk/WindowScalingFactor"), entier (*reglages, "Xft/DPI"));
}
#else
float lire()
{
    return 1.0f;
}
#endif

float depuisReglages (std::optional<int> facteur, std::optional<int> dpiFois1024)
{
    double e = 1.0;
    if (facteur.has_value() && *facteur > 0)
        e = *facteur;
    if (dpiFois1024.has_value() && *dpiFois1024 > 0)
        e = std::max (e, *dpiFois1024 / 1024.0 / 96.0);
    // Quarter steps: a screen's DPI is rarely a round number, and the layout wants a plain factor.
    return static_cast<float> (juce::jlimit (1.0, 4.0, std::round (e * 4.0) / 4.0));
}
} // namespace echelleBureau
