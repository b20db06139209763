#include "ErreursX11.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace marelo::fenetre
{
#if JUCE_LINUX
namespace
{
    int ignorer (Display*, XErrorEvent*)
    {
        return 0;
    }
} // namespace

void tolererErreursX11()
{
    XSetErrorHandler (ignorer);
}
#else
void tolererErreursX11() {}
#endif
} // namespace marelo::fenetre
