#pragma once

#include <atomic>
#include <thread>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quorvel::host
{
    // A plug-in's own editor in a top-level window of its own, as a DAW shows it. The window
    // follows the editor's size; the editor is deleted with the window, before the instance.
    class EditorWindow : private juce::Component,
                         private juce::ComponentListener
    {
    public:
        // Opens the editor at the top-left corner of the screen. isOpen() tells whether it worked
        // (no display, or a plug-in without an editor, leaves it closed).
        explicit EditorWindow (juce::AudioPluginInstance& instance);
        ~EditorWindow() override;

        bool isOpen() const noexcept                        { return editor != nullptr && getPeer() != nullptr; }
        juce::AudioProcessorEditor* getEditor() noexcept    { return editor.get(); }
        juce::Rectangle<int> getWindowBounds() const        { return getBounds(); }

        // Resizes the editor the way a host's window frame does: the plug-in gets the size through
        // its own constraints; the height keeps the editor's current aspect.
        void setEditorWidth (int width);

        // Puts the mouse pointer on the window's bottom-right pixel (an editor's resize corner), so
        // that no control shows a hover state in a picture.
        void parkPointer() const;

        // What the X server holds for the window, the plug-in's own child window included. The
        // window is redirected to off-screen storage (composite extension), so other windows and
        // the screen's edges never cut into it; without the extension it must lie wholly on the
        // screen. Invalid when it cannot be read.
        juce::Image capture() const;

        // Pumps the message loop until the window shows more than one colour (the plug-in has
        // painted), or the time is up; the last capture either way.
        juce::Image captureWhenPainted (int timeoutMilliseconds = 5000) const;

    private:
        void componentMovedOrResized (juce::Component&, bool, bool) override;
        unsigned long windowId() const;

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        void* display = nullptr;    // our own connection, which holds the redirection
        bool redirected = false;
    };

    // Plays held notes through an instance on a thread of its own, in blocks at about the pace of
    // real time, as a host's audio callback does, until it is destroyed.
    class BackgroundPlayer
    {
    public:
        BackgroundPlayer (juce::AudioPluginInstance& instance, juce::Array<int> notes,
                          double sampleRate = 48000.0, int blockSize = 512);
        ~BackgroundPlayer();

        int blocksPlayed() const noexcept   { return blocks.load(); }

    private:
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    // Runs the message loop on this thread for a while (editor timers, window events).
    void pumpMessages (int milliseconds);
}
