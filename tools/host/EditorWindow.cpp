/*
 * Hosts a plug-in editor in a desktop window, reads back the window's pixels, and plays notes
 * through an instance on a background thread. The constructor creates the editor and sizes the
 * window to it; on X11 it also opens its own display connection and, when the Composite extension
 * is there, redirects the window to off-screen storage before showing it. capture reads the window
 * through GDI or XGetImage, and captureWhenPainted keeps pumping the message loop and retrying
 * until the image is more than one flat colour. The editor's later resizes reach the window
 * through the component listener. BackgroundPlayer calls processBlock at about real-time pace
 * until it is destroyed.
 */
#include "EditorWindow.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <X11/extensions/Xcomposite.h>
#endif

namespace quorvel::host
{
    namespace
    {
        // The bit position and width of a colour mask, to spread a channel over 8 bits.
        struct Channel
        {
            // Skips the zero bits below the mask, then counts the set bits above them; a mask of
            // 0xff0000 gives shift 16 and bits 8. A zero mask leaves both at 0.
            explicit Channel (unsigned long mask)
            {
                if (mask == 0)
                    return;

                while ((mask & 1) == 0) { mask >>= 1; ++shift; }
                while ((mask & 1) != 0) { mask >>= 1; ++bits; }
            }

            juce::uint8 from (unsigned long pixel) const noexcept
            {
                if (bits == 0)
                    return 0;

                const auto value = (pixel >> shift) & ((1ul << bits) - 1);
                // Channels wider than 8 bits keep their top 8 bits; narrower ones are scaled up.
                // With 5 bits, 31 maps to 255 and 16 to 16*255/31 = 131.
                return (juce::uint8) (bits >= 8 ? value >> (bits - 8) : (value * 255) / ((1ul << bits) - 1));
            }

            int shift = 0, bits = 0;
        };

       #if ! JUCE_WINDOWS
        // Each pixel is fetched with XGetPixel and split by the image's own colour masks, so the
        // result does not depend on one fixed channel order.
        juce::Image toImage (XImage& x)
        {
            juce::Image image (juce::Image::RGB, x.width, x.height, false);
            juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
            const Channel red (x.red_mask), green (x.green_mask), blue (x.blue_mask);

            for (int y = 0; y < x.height; ++y)
                for (int px = 0; px < x.width; ++px)
                {
                    const auto pixel = XGetPixel (&x, px, y);
                    out.setPixelColour (px, y, juce::Colour (red.from (pixel), green.from (pixel), blue.from (pixel)));
                }

            return image;
        }
       #endif

        // Only every second pixel in each direction is checked, a quarter of the image, so a lone
        // different pixel at an odd position goes unnoticed.
        bool isOneColour (const juce::Image& image)
        {
            const auto first = image.getPixelAt (0, 0);

            for (int y = 0; y < image.getHeight(); y += 2)
                for (int x = 0; x < image.getWidth(); x += 2)
                    if (image.getPixelAt (x, y) != first)
                        return false;

            return true;
        }
    }

    //==============================================================================
    EditorWindow::EditorWindow (juce::AudioPluginInstance& instance)
    {
        // Without a primary display the editor stays null and the window never reaches the
        // desktop; the other methods check for this and return early.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        editor.reset (instance.createEditorIfNeeded());

        if (editor == nullptr)
            return;

        setOpaque (true);
        addAndMakeVisible (*editor);
        // The window takes the editor's size, with the editor at its origin.
        setBounds (editor->getLocalBounds().withPosition (0, 0));
        editor->addComponentListener (this);

        // The window is made unmapped and redirected before it shows, so everything it ever
        // draws lands in its off-screen pixmap.
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
       #if ! JUCE_WINDOWS
        // This separate connection is kept in display, used for capture and the pointer, and
        // closed in the destructor. redirected records which capture path applies.
        auto* x = XOpenDisplay (nullptr);
        display = x;
        int event = 0, error = 0;

        if (x != nullptr && getPeer() != nullptr && XCompositeQueryExtension (x, &event, &error))
        {
            // In automatic mode the server still shows the window but keeps its contents in an
            // off-screen pixmap. XSync makes the redirect take effect before setVisible maps the
            // window.
            XCompositeRedirectWindow (x, windowId(), CompositeRedirectAutomatic);
            XSync (x, False);
            redirected = true;
        }
       #endif

        // Showing the window makes the hosted view attach its own child window and take its size.
        setVisible (true);
        // Brought to the front without taking keyboard focus.
        toFront (false);
    }

    EditorWindow::~EditorWindow()
    {
        if (editor != nullptr)
        {
            // JUCE's embedding component answers the plug-in window's resizes with an async call
            // that holds a raw pointer to itself: let every pending one run before it goes.
            pumpMessages (100);

            // The editor is taken off before the window leaves the desktop, and the display closes
            // last, after the peer that used it is gone.
            editor->removeComponentListener (this);
            removeChildComponent (editor.get());
            editor.reset();
        }

        if (isOnDesktop())
            removeFromDesktop();

       #if ! JUCE_WINDOWS
        if (display != nullptr)
            XCloseDisplay (static_cast<Display*> (display));
       #endif
    }

    unsigned long EditorWindow::windowId() const
    {
        auto* peer = getPeer();
        // The peer's native handle as an integer, used as an HWND or an X Window; 0 when the
        // window is not on the desktop.
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0ul;
    }

    void EditorWindow::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
    {
        // Only the editor's resizes are followed; its moves and other children's changes are
        // ignored.
        if (wasResized && &c == editor.get())
            setSize (editor->getWidth(), editor->getHeight());
    }

    void EditorWindow::setEditorWidth (int width)
    {
        if (editor == nullptr || editor->getWidth() <= 0)
            return;

        // Keeps the editor's aspect ratio: an 800 x 600 editor given width 400 becomes 400 x 300.
        // The window then follows through componentMovedOrResized.
        const auto height = juce::roundToInt ((double) width * editor->getHeight() / editor->getWidth());
        editor->setSize (width, height);
    }

    //==============================================================================
   #if JUCE_WINDOWS
    // What the window's device context holds, the plug-in's own child window included (Wine
    // keeps a whole surface per top-level window, so parts off the screen are read too).
    juce::Image EditorWindow::capture() const
    {
        auto* window = (HWND) windowId();
        RECT client {};

        // A hidden window or an empty client area gives an invalid image.
        if (window == nullptr || ! IsWindowVisible (window) || ! GetClientRect (window, &client))
            return {};

        const int width = client.right - client.left, height = client.bottom - client.top;

        if (width <= 0 || height <= 0)
            return {};

        // JUCE's Windows windows pass their repaints on only at a display's vertical blank, and
        // Wine's DXGI has none (WaitForVBlank fails): after its first paint the editor's window
        // would never change under Wine. Painting everything now shows what the editor holds.
        RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

        auto* source = GetDC (window);
        auto* memory = CreateCompatibleDC (source);
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;    // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        auto* bitmap = CreateDIBSection (source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        juce::Image image;

        if (bitmap != nullptr && bits != nullptr)
        {
            auto* previous = SelectObject (memory, bitmap);

            // CAPTUREBLT also copies layered windows drawn over this one.
            if (BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY | CAPTUREBLT))
            {
                // Makes sure pending GDI drawing into the DIB is finished before its memory is
                // read.
                GdiFlush();
                image = juce::Image (juce::Image::RGB, width, height, false);
                juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        // Each 32-bit BI_RGB pixel holds red in bits 16-23, green in 8-15 and blue
                        // in 0-7; the top byte is unused.
                        const auto pixel = static_cast<const juce::uint32*> (bits)[y * width + x];
                        out.setPixelColour (x, y, juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel));
                    }
            }

            // The memory DC gets its original bitmap back so the DIB can be deleted.
            SelectObject (memory, previous);
        }

        if (bitmap != nullptr)
            DeleteObject (bitmap);

        DeleteDC (memory);
        ReleaseDC (window, source);
        return image;
    }
   #else
    juce::Image EditorWindow::capture() const
    {
        auto* x = static_cast<Display*> (display);
        const auto window = (Window) windowId();

        if (x == nullptr || window == 0)
            return {};

        juce::Image image;
        XWindowAttributes attributes {};
        // Flushes pending requests so the attributes and pixels reflect everything sent so far. A
        // window that is not viewable gives an invalid image.
        XSync (x, False);

        if (XGetWindowAttributes (x, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return {};

        // A redirected window is read whole from its off-screen storage; otherwise the server
        // keeps no pixels for what lies off screen, and the window must be wholly on it.
        if (! redirected)
        {
            int left = 0, top = 0;
            Window child = 0;
            // Translates the window's origin into root-window coordinates to check that the whole
            // window fits on the screen.
            XTranslateCoordinates (x, window, attributes.root, 0, 0, &left, &top, &child);
            XWindowAttributes root {};
            XGetWindowAttributes (x, attributes.root, &root);

            if (left < 0 || top < 0 || left + attributes.width > root.width || top + attributes.height > root.height)
                return {};
        }

        // Reads the whole window in ZPixmap form; if XGetImage fails, the image stays invalid.
        if (auto* x11Image = XGetImage (x, window, 0, 0, (unsigned int) attributes.width,
                                        (unsigned int) attributes.height, AllPlanes, ZPixmap))
        {
            image = toImage (*x11Image);
            XDestroyImage (x11Image);
        }

        return image;
    }
   #endif

   #if JUCE_WINDOWS
    void EditorWindow::parkPointer() const
    {
        auto* window = (HWND) windowId();

        if (window == nullptr)
            return;

        // The pointer goes to the window's bottom-right pixel, clamped to 0 for an empty window.
        POINT corner { juce::jmax (0, getWidth() - 1), juce::jmax (0, getHeight() - 1) };
        ClientToScreen (window, &corner);
        SetCursorPos (corner.x, corner.y);
    }
   #else
    void EditorWindow::parkPointer() const
    {
        auto* x = static_cast<Display*> (display);

        if (x == nullptr || windowId() == 0)
            return;

        // With no source window, the pointer moves to that position inside the destination window;
        // XFlush sends the request at once.
        XWarpPointer (x, 0, (Window) windowId(), 0, 0, 0, 0, juce::jmax (0, getWidth() - 1), juce::jmax (0, getHeight() - 1));
        XFlush (x);
    }
   #endif

    juce::Image EditorWindow::captureWhenPainted (int timeoutMilliseconds) const
    {
        // The deadline is fixed once; at least one capture is made even with a zero timeout. The
        // image returned last may still be invalid or a single colour.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);
        auto image = capture();

        while ((! image.isValid() || isOneColour (image)) && juce::Time::getMillisecondCounter() < end)
        {
            pumpMessages (50);
            image = capture();
        }

        return image;
    }

    //==============================================================================
    BackgroundPlayer::BackgroundPlayer (juce::AudioPluginInstance& instance, juce::Array<int> notes,
                                        double sampleRate, int blockSize)
    {
        // The instance is captured by reference and must outlive the player; the notes are copied
        // into the thread.
        thread = std::thread ([this, &instance, notes, sampleRate, blockSize]
        {
            // The buffer has at least two channels, even when the instance reports fewer outputs.
            juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
            juce::MidiBuffer midi;

            // Every note-on sits at sample 0 of the first block only, since midi is cleared after
            // each block.
            for (int n : notes)
                midi.addEvent (juce::MidiMessage::noteOn (1, n, 0.8f), 0);

            // The length of one block in milliseconds: 512 samples at 48000 Hz is about 10.67 ms.
            const double blockMs = 1000.0 * blockSize / sampleRate;
            auto next = juce::Time::getMillisecondCounterHiRes();

            while (running.load())
            {
                buffer.clear();
                instance.processBlock (buffer, midi);
                midi.clear();
                ++blocks;

                // The deadline moves forward by a fixed step from the start, so late wake-ups do
                // not add up; a block that runs late skips the sleep and catches up.
                next += blockMs;
                const auto wait = next - juce::Time::getMillisecondCounterHiRes();

                if (wait > 0.0)
                    juce::Thread::sleep ((int) wait);
            }

            // After the stop, one last block sends a note-off for each note.
            for (int n : notes)
                midi.addEvent (juce::MidiMessage::noteOff (1, n), 0);

            buffer.clear();
            instance.processBlock (buffer, midi);
        });
    }

    BackgroundPlayer::~BackgroundPlayer()
    {
        // Clears running, then joins, so the final note-off block has run before the destructor
        // returns.
        running = false;
        thread.join();
    }

    void pumpMessages (int milliseconds)
    {
        // Runs the message loop on the calling thread for about the given time, so pending async
        // calls and repaints can happen.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}
