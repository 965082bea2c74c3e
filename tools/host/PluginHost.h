#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

// A minimal VST3 host: finds, instantiates and drives a plug-in module the way a DAW does.
namespace quorvel::host
{
    // The module's bundle folder for a path to the bundle itself or to the binary inside it.
    juce::File bundleFor (const juce::File& bundleOrBinary);

    // What this platform's VST3 hosting opens: the bundle folder on Linux, the DLL on Windows.
    juce::File moduleFor (const juce::File& bundleOrBinary);

    // The descriptions the VST3 format reports for a module (empty when it cannot be scanned).
    juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundleOrBinary);

    // Instantiates the first class of the module, prepared for playing.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundleOrBinary, double sampleRate,
                                                     int blockSize, juce::String& error);

    // load(), saying why on the error stream when it fails.
    std::unique_ptr<juce::AudioPluginInstance> loadOrReport (const juce::File& bundleOrBinary,
                                                             double sampleRate = 48000.0, int blockSize = 512);

    // Selects the program through the host's program parameter, as a DAW's preset menu does, and
    // runs the message loop until the plug-in has made it (it makes a program once the host's call
    // has returned; its state then names the program). Whether it did within the time.
    bool selectProgram (juce::AudioPluginInstance& instance, int program, int timeoutMilliseconds = 3000);

    struct Note
    {
        int note = 60;
        float velocity = 0.8f;
        double startSeconds = 0.0;
        double lengthSeconds = 1.0;
    };

    // Renders `seconds` of stereo output in blocks of `blockSize`, sending the notes at their
    // sample positions within the blocks.
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const std::vector<Note>& notes,
                                     double seconds, double sampleRate, int blockSize);

    // The plug-in's own state block, as its VST3 component writes and reads it. (JUCE's host
    // wraps it, with the controller's, in a "VST3PluginState" document.)
    juce::MemoryBlock componentState (juce::AudioPluginInstance& instance);
    void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block);

    // The state tree inside the component block (binary XML), and the reverse.
    juce::ValueTree stateTree (juce::AudioPluginInstance& instance);
    void setStateTree (juce::AudioPluginInstance& instance, const juce::ValueTree& tree);

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);
}
