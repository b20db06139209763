#pragma once

namespace marelo::fenetre
{
/** Makes X11 errors non-fatal for this process. JUCE 7.0.5 causes harmless ones on a display
    without a window manager (the tests' Xvfb): it sets a new window's WM_PROTOCOLS and reads its
    state through atoms that do not exist there. It installs a tolerant handler of its own only in
    standalone applications; any other process that initialises it (a host, a test program) keeps
    Xlib's default handler, which ends the process on the first error. Needs no JUCE; may be called
    before the display is opened, and repeatedly. Does nothing outside Linux. */
void tolererErreursX11();
} // namespace marelo::fenetre
