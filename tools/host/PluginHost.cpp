/*
 * Finds and loads a VST3 module through JUCE's VST3 hosting, drives it in blocks with timed MIDI
 * notes, and writes the result as a 24-bit WAV file. load() scans the module and prepares an
 * instance that render(), selectProgram() and the state functions then work on. componentState()
 * and setComponentState() unwrap and rewrap the plug-in's own block inside JUCE's
 * "VST3PluginState" XML. stateTree() and setStateTree() read and write that block as binary XML,
 * and selectProgram() polls stateTree() until the plug-in reports the new program.
 */
#include "PluginHost.h"

#include <iostream>

namespace quorvel::host
{
    juce::File bundleFor (const juce::File& bundleOrBinary)
    {
        // Walks up the parent folders until the root, where a folder is its own parent. For
        // example, X.vst3/Contents/x86_64-linux/X.so gives X.vst3; a path with no ".vst3" folder
        // above it comes back unchanged.
        for (auto f = bundleOrBinary; f != f.getParentDirectory(); f = f.getParentDirectory())
            if (f.getFileExtension() == ".vst3" && f.isDirectory())
                return f;

        return bundleOrBinary;
    }

    juce::File moduleFor (const juce::File& bundleOrBinary)
    {
       #if JUCE_WINDOWS
        // JUCE's Windows hosting opens the DLL itself, not its bundle folder.
        const auto bundle = bundleFor (bundleOrBinary);

        // For example, X.vst3 becomes X.vst3/Contents/x86_64-win/X.vst3; a path with no bundle
        // folder is passed through unchanged.
        if (bundle.isDirectory())
            return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());

        return bundleOrBinary;
       #else
        return bundleFor (bundleOrBinary);
       #endif
    }

    juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundleOrBinary)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        juce::VST3PluginFormat format;
        format.findAllTypesForFile (types, moduleFor (bundleOrBinary).getFullPathName());
        return types;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundleOrBinary, double sampleRate,
                                                     int blockSize, juce::String& error)
    {
        auto types = scan (bundleOrBinary);

        // Only the first class, types[0], is ever instantiated; the check here keeps that index in
        // range.
        if (types.isEmpty())
        {
            error = "no VST3 class found in " + moduleFor (bundleOrBinary).getFullPathName();
            return {};
        }

        juce::VST3PluginFormat format;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

        if (instance != nullptr)
        {
            // Buses come first, so the channel counts are settled before the rate, block size and
            // prepareToPlay use them.
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }

        return instance;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadOrReport (const juce::File& bundleOrBinary, double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = load (bundleOrBinary, sampleRate, blockSize, error);

        if (instance == nullptr)
            std::cerr << "Could not instantiate: " << error << "\n";

        return instance;
    }

    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const std::vector<Note>& notes,
                                     double seconds, double sampleRate, int blockSize)
    {
        // Rounds up: 1.5 s at 48000 Hz gives 72000 frames, so the last 512-frame block starts at
        // 71680 and holds only 320 frames.
        const int total = (int) std::ceil (seconds * sampleRate);
        // At least two channels, so copying channels 0 and 1 into the stereo output stays in range
        // even for a mono plug-in.
        const int channels = juce::jmax (2, instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> out (2, total), block (channels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const int n = juce::jmin (blockSize, total - start);
            // Shrinks only the final block and keeps the existing storage, so the plug-in always
            // sees exactly n frames.
            block.setSize (channels, n, false, false, true);
            block.clear();
            midi.clear();

            for (auto& note : notes)
            {
                // An event is sent only in the block that holds its sample. For example, a start
                // of 0.5 s at 48000 Hz is sample 24000, which falls in the block starting at
                // 23552, at offset 448. An off past the end is never sent.
                const auto on  = (juce::int64) std::llround (note.startSeconds * sampleRate);
                const auto off = (juce::int64) std::llround ((note.startSeconds + note.lengthSeconds) * sampleRate);

                if (on >= start && on < start + n)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note.note, note.velocity), (int) (on - start));
                if (off >= start && off < start + n)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note.note), (int) (off - start));
            }

            instance.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, block, c, 0, n);
        }

        return out;
    }

    bool selectProgram (juce::AudioPluginInstance& instance, int program, int timeoutMilliseconds)
    {
        instance.setCurrentProgram (program);

        // The program counts as made once the state tree's "program" property reads as the same
        // number.
        const auto made = [&] { return stateTree (instance).getProperty ("program").toString() == juce::String (program); };
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! made())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            // Runs the message loop in 5 ms steps, so the plug-in can act on the program change it
            // applies after the call has returned.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    juce::MemoryBlock componentState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostBlock, component;
        instance.getStateInformation (hostBlock);

        // An unreadable host block, or one without an "IComponent" element, leaves the returned
        // block empty.
        if (auto head = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize()))
            if (auto* element = head->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());

        return component;
    }

    void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
    {
        // Only the component part is rebuilt; no controller state goes into the document.
        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());

        juce::MemoryBlock hostBlock;
        juce::AudioProcessor::copyXmlToBinary (head, hostBlock);
        instance.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
    }

    juce::ValueTree stateTree (juce::AudioPluginInstance& instance)
    {
        const auto block = componentState (instance);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }

    void setStateTree (juce::AudioPluginInstance& instance, const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;

        // When the tree yields no XML, an empty component block is still passed on to
        // setComponentState().
        if (auto xml = tree.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, block);

        setComponentState (instance, block);
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        // The file is deleted first because JUCE's file output stream appends to a file that
        // already exists.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());

        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) buffer.getNumChannels(),
                                                                              24, {}, 0));
        if (writer == nullptr)
            return false;

        // Once the writer exists, it owns the stream and deletes it, so the unique_ptr gives it up
        // here. If creating the writer fails, the unique_ptr keeps the stream and frees it on
        // return.
        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
}
