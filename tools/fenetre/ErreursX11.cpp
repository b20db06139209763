/*
 * On Linux, replaces Xlib's process-wide error handler with one that returns without acting on the
 * error.
 */
#include "ErreursX11.h"

#if defined(__linux__)
#include <X11/Xlib.h>
#endif

namespace marelo::fenetre
{
#if defined(__linux__)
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
