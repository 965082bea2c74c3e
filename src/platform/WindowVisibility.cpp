#include "platform/WindowVisibility.h"

#if defined (_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#elif defined (__linux__)
 // The framework's own X11 connection and its loaded Xlib, as its window code uses them.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
#endif

namespace velvara::platform
{
    bool isWindowViewable (void* nativeHandle)
    {
        if (nativeHandle == nullptr)
            return true;

       #if defined (_WIN32)
        // Visibility takes in every parent window; a minimised top-level window keeps its flags.
        const auto window = (HWND) nativeHandle;
        return IsWindowVisible (window) && ! IsIconic (GetAncestor (window, GA_ROOT));
       #elif defined (__linux__)
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

        if (display == nullptr)
            return true;

        // A mapped window under an unmapped one is IsUnviewable, and a window manager unmaps the
        // windows it minimises.
        XWindowAttributes attributes {};
        juce::XWindowSystemUtilities::ScopedXLock lock;

        if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) (juce::pointer_sized_uint) nativeHandle,
                                                                   &attributes) == 0)
            return true;

        return attributes.map_state == IsViewable;
       #else
        return true;
       #endif
    }
}
