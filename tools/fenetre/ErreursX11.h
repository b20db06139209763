#pragma once

namespace marelo::fenetre
{
/** Makes X11 errors non-fatal for this process, as JUCE does for its own applications only. A host
    that merely initialises JUCE keeps Xlib's default handler, which ends the process on the first
    error, and JUCE causes harmless ones: on a display without a window manager it reads a window's
    state through an atom that does not exist. Does nothing outside Linux; may be called repeatedly. */
void tolererErreursX11();
} // namespace marelo::fenetre
