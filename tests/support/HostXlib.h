#pragma once

#ifndef _WIN32
 #include <X11/Xlib.h>
#endif

namespace quorveltest
{
    // The instrument's code opens windows (menus, dialogs, editors on the desktop) as a plug-in does
    // and leaves Xlib to the host, which this process is: Xlib is made ready for threads, and the
    // harmless errors it reports without a window manager (BadAtom and friends) no longer end the
    // process.
    inline void setUpXlibAsAHost()
    {
       #ifndef _WIN32
        XInitThreads();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
       #endif
    }
}
