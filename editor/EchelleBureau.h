#pragma once

#include <optional>

/** The display scale the desktop asks applications for. The framework's plug-in side ignores it on
    X11 (it honours it in applications only), so a host that reports no scale would show the window
    at one pixel per unit on a HiDPI screen. The desktop says it through XSETTINGS:
    Gdk/WindowScalingFactor (GNOME's whole-number factor) or Xft/DPI (text resolution in 1024ths
    of a dot per inch, 96 at scale 1). Elsewhere the framework or the host already applies the
    desktop's scale, and the scale read here is 1. */
namespace echelleBureau
{
/** The desktop's scale now, 1 when it says nothing. Message thread. Reads the framework's copy of
    the settings, which follows their changes: cheap enough to ask every second. */
float lire();

/** The scale for the two settings as XSETTINGS gives them (either may be missing): the larger of
    the whole-number factor and the resolution over 96, in quarter steps, from 1 to 4. */
float depuisReglages (std::optional<int> facteur, std::optional<int> dpiFois1024);
} // namespace echelleBureau
