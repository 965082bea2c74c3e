#pragma once

namespace velvara::platform
{
    // Whether the native window (a peer's handle) can show anything: it and every window above it
    // are mapped and none is minimised. A host that hides its own window leaves the plug-in's window
    // mapped, but no longer viewable. True when the window system cannot tell (no handle, no
    // connection), so that a doubt never stops painting. One round trip to the X server on Linux.
    bool isWindowViewable (void* nativeHandle);
}
