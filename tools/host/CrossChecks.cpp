/*
 * Implements the cross-check subcommands, each printing its findings as plain text and returning 0
 * on success, 1 on failure and 2 on bad usage. classes opens the module's shared library directly,
 * calls its platform entry function, walks the factory and its class records through the second
 * factory interface, then releases both and calls the exit function. state and note load an
 * instance through loadOrReport and move data between files, the program list and the state tree
 * using the host's state helpers; note then renders one note. tone and compare need no module: one
 * writes a test tone through a JUCE audio format, the other reads two raw float renders and
 * measures how far apart they are.
 */
#include "CrossChecks.h"

#include <iostream>
#include "PluginHost.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace quorvel::host::checks
{
    namespace
    {
        using namespace Steinberg;

        // Relative paths are taken from the current working directory; an absolute path is
        // returned as given.
        juce::File argumentFile (const juce::String& path)
        {
            return juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }

        // The shared library inside a bundle, as a host's module loader opens it.
        juce::File binaryFor (const juce::File& bundleOrBinary)
        {
           #if JUCE_WINDOWS
            return moduleFor (bundleOrBinary);
           #else
            // A bundle directory maps to Contents/x86_64-linux/<bundle name>.so inside it;
            // anything that is not a directory is taken to be the binary itself.
            const auto bundle = bundleFor (bundleOrBinary);

            if (! bundle.isDirectory())
                return bundleOrBinary;

            return bundle.getChildFile ("Contents").getChildFile ("x86_64-linux")
                         .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
           #endif
        }

        juce::String hexBytes (const TUID id)
        {
            // The 16 bytes are printed in the order they sit in memory, uppercase hex with no
            // separators, so two builds can be compared byte for byte.
            return juce::String::toHexString (reinterpret_cast<const unsigned char*> (id), 16, 0).toUpperCase();
        }

        // Applies "ID=VALUE" pairs to the PARAM children of a state tree (plain values).
        bool setParameters (juce::ValueTree& tree, const juce::StringArray& assignments)
        {
            // Assignments run in order, so a later one for the same id overwrites an earlier one.
            // Each splits at the first '='; text that is not a number parses as 0.
            for (auto& assignment : assignments)
            {
                const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
                const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
                bool found = false;

                // Each child is a handle to the tree's own node, so setting a property here
                // changes the tree itself. Every PARAM child whose id matches is set, duplicates
                // included.
                for (auto child : tree)
                    if (child.hasType ("PARAM") && child["id"].toString() == id)
                    {
                        child.setProperty ("value", value, nullptr);
                        found = true;
                    }

                // The first unknown id stops the loop, but earlier assignments stay applied to the
                // tree.
                if (! found)
                {
                    std::cerr << "No parameter " << id << " in the state\n";
                    return false;
                }
            }

            return true;
        }


        bool readFloats (const juce::File& file, std::vector<float>& out)
        {
            juce::MemoryBlock data;

            // A size that is not a whole number of floats is refused and leaves out untouched. The
            // bytes are copied as they are, in the machine's own byte order.
            if (! file.loadFileAsData (data) || data.getSize() % sizeof (float) != 0)
                return false;

            out.resize (data.getSize() / sizeof (float));
            std::memcpy (out.data(), data.getData(), data.getSize());
            return true;
        }

        double rmsOf (const std::vector<float>& samples)
        {
            double sum = 0.0;

            for (auto s : samples)
                sum += (double) s * (double) s;

            // Squares are summed in double; an empty vector gives 0 rather than a division by
            // zero. For example {0.5, -0.5}: the sum is 0.5, the mean 0.25, the result 0.5.
            return samples.empty() ? 0.0 : std::sqrt (sum / (double) samples.size());
        }
    }

    //==============================================================================
    int classes (const juce::File& module)
    {
        const auto binary = binaryFor (module);
        juce::DynamicLibrary library;

        if (! library.open (binary.getFullPathName()))
        {
            std::cerr << "Could not open " << binary.getFullPathName() << "\n";
            return 1;
        }

       #if JUCE_WINDOWS
        // On Windows the entry and exit functions take no argument; elsewhere ModuleEntry receives
        // the library's native handle. A missing symbol or a false return only prints false, and
        // the listing goes on.
        const char* entryName = "InitDll";
        const char* exitName = "ExitDll";
        auto* entry = (bool (PLUGIN_API*) ()) library.getFunction (entryName);
        const bool entered = entry != nullptr && entry();
       #else
        const char* entryName = "ModuleEntry";
        const char* exitName = "ModuleExit";
        auto* entry = (bool (PLUGIN_API*) (void*)) library.getFunction (entryName);
        const bool entered = entry != nullptr && entry (library.getNativeHandle());
       #endif

        std::cout << "Entry:         " << entryName << " " << (entered ? "true" : "false") << "\n";
        auto* getFactory = (IPluginFactory* (PLUGIN_API*) ()) library.getFunction ("GetPluginFactory");
        auto* factory = getFactory != nullptr ? getFactory() : nullptr;

        if (factory == nullptr)
        {
            std::cerr << "No plug-in factory\n";
            return 1;
        }

        PFactoryInfo info {};
        factory->getFactoryInfo (&info);
        std::cout << "Vendor:        " << info.vendor << "\n"
                  << "URL:           " << info.url << "\n"
                  << "E-mail:        " << info.email << "\n"
                  << "Flags:         " << info.flags << "\n"
                  << "Classes:       " << factory->countClasses() << "\n";

        // The four words form the interface ID that is queried as IPluginFactory2; without it the
        // check ends, after giving back the factory reference.
        const TUID factory2Iid = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
        IPluginFactory2* factory2 = nullptr;

        if (factory->queryInterface (factory2Iid, (void**) &factory2) != kResultOk || factory2 == nullptr)
        {
            std::cerr << "The factory has no IPluginFactory2\n";
            factory->release();
            return 1;
        }

        // The getClassInfo2 result is ignored, so an index it rejects prints the zero-initialised
        // record.
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo2 c {};
            factory2->getClassInfo2 (i, &c);
            std::cout << "Class " << i << " ID:    " << hexBytes (c.cid) << "\n"
                      << "  category:    " << c.category << "\n"
                      << "  name:        " << c.name << "\n"
                      << "  cardinality: " << c.cardinality << "\n"
                      << "  flags:       " << c.classFlags << "\n"
                      << "  subcategory: " << c.subCategories << "\n"
                      << "  vendor:      " << c.vendor << "\n"
                      << "  version:     " << c.version << "\n"
                      << "  SDK:         " << c.sdkVersion << "\n";
        }

        factory2->release();
        // The count that release returns is printed so the two builds can be compared on it too.
        const auto references = factory->release();
        std::cout << "Released:      " << references << " references left\n";

        // The exit function is looked up and called only when the entry function succeeded.
        if (entered)
        {
            auto* exit = (bool (PLUGIN_API*) ()) library.getFunction (exitName);
            std::cout << "Exit:          " << exitName << " " << (exit != nullptr && exit() ? "true" : "false") << "\n";
        }

        return 0;
    }

    //==============================================================================
    int state (const juce::File& module, const juce::StringArray& args)
    {
        juce::File in, out;
        int program = -1;
        juce::StringArray assignments;

        // Options start at index 2, after the subcommand and the module. next() consumes the
        // following argument, or gives an empty string at the end, so a trailing --program reads
        // as program 0.
        for (int i = 2; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (a == "--in")            in = argumentFile (next());
            else if (a == "--out")      out = argumentFile (next());
            else if (a == "--program")  program = next().getIntValue();
            else if (a == "--set")      assignments.add (next());
            else
            {
                std::cerr << "Unknown option " << a << "\n";
                return 2;
            }
        }

        auto instance = loadOrReport (module);

        if (instance == nullptr)
            return 1;

        // The steps run in a fixed order: restore the block, select the program, apply the --set
        // values, then write. --set values therefore override the program, and the program
        // overrides the restored block.
        if (in != juce::File())
        {
            juce::MemoryBlock block;

            if (! in.loadFileAsData (block))
            {
                std::cerr << "Could not read " << in.getFullPathName() << "\n";
                return 1;
            }

            setComponentState (*instance, block);
        }

        if (program >= 0 && ! selectProgram (*instance, program))
        {
            std::cerr << "The plug-in did not make program " << program << "\n";
            return 1;
        }

        if (! assignments.isEmpty())
        {
            auto tree = stateTree (*instance);

            if (! setParameters (tree, assignments))
                return 1;

            setStateTree (*instance, tree);
        }

        // The block is written only after every change, so the file holds the final state.
        if (out != juce::File() && ! out.replaceWithData (componentState (*instance).getData(), componentState (*instance).getSize()))
        {
            std::cerr << "Could not write " << out.getFullPathName() << "\n";
            return 1;
        }

        // The tree is printed whether or not --out was given; a tree that cannot be turned into
        // XML counts as failure.
        const auto tree = stateTree (*instance);
        const auto xml = tree.createXml();

        if (xml == nullptr)
        {
            std::cerr << "The module wrote no state tree\n";
            return 1;
        }

        std::cout << xml->toString (juce::XmlElement::TextFormat().withoutHeader()) << "\n";
        return 0;
    }

    //==============================================================================
    int tone (const juce::StringArray& args)
    {
        // args[1] is the output file; with no options the tone lasts 1 s at 220 Hz.
        const auto out = argumentFile (args[1]);
        double seconds = 1.0, frequency = 220.0;

        for (int i = 2; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (a == "--seconds")         seconds = next().getDoubleValue();
            else if (a == "--frequency")  frequency = next().getDoubleValue();
            else
            {
                std::cerr << "Unknown option " << a << "\n";
                return 2;
            }
        }

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (out.getFileExtension());

        if (format == nullptr || seconds <= 0.0)
        {
            std::cerr << "No audio format for " << out.getFileName() << "\n";
            return 2;
        }

        constexpr double rate = 48000.0;
        // The frame count is truncated: 0.5 s at 48000 Hz gives 24000 frames.
        const int frames = (int) (seconds * rate);
        juce::AudioBuffer<float> buffer (2, frames);

        for (int i = 0; i < frames; ++i)
        {
            // The phase is computed from the frame index, not accumulated, so it does not drift.
            // Left is the fundamental at 0.4 plus its third harmonic at 0.1; right shifts the
            // fundamental by 0.3 rad and adds the second harmonic instead. The channels therefore
            // differ, and neither can exceed 0.5 in magnitude.
            const auto phase = juce::MathConstants<double>::twoPi * frequency * i / rate;
            buffer.setSample (0, i, (float) (0.4 * std::sin (phase) + 0.1 * std::sin (3.0 * phase)));
            buffer.setSample (1, i, (float) (0.4 * std::sin (phase + 0.3) + 0.1 * std::sin (2.0 * phase)));
        }

        out.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (out.createOutputStream());
        const auto qualities = format->getQualityOptions();
        // The middle entry of the format's quality list is used; an empty list gives index 0.
        std::unique_ptr<juce::AudioFormatWriter> writer (stream == nullptr ? nullptr
            : format->createWriterFor (stream.get(), rate, 2, 24, {}, qualities.size() / 2));

        if (writer == nullptr)
        {
            std::cerr << "Could not write " << out.getFullPathName() << "\n";
            return 1;
        }

        // Once a writer exists it owns the stream, so the stream's unique_ptr gives it up here.
        // When no writer was made, the stream is still owned here and is deleted.
        stream.release();

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, frames))
            return 1;

        // Destroying the writer finishes the file and closes the stream before success is
        // reported.
        writer.reset();
        std::cout << "Wrote " << out.getFullPathName() << "\n";
        return 0;
    }

    //==============================================================================
    int note (const juce::File& module, const juce::StringArray& args)
    {
        // args[2] is the output file. The built-in assignments come before any --set value, so a
        // user value for the same id is applied later and wins.
        const auto out = argumentFile (args[2]);
        juce::File sample;
        // Layer A alone, at its sample's pitch, with every random spread (position, timing,
        // pitch, direction, pan) off.
        juce::StringArray assignments { "path_on=0", "morph_x=0", "morph_y=0", "l1_spray=0", "l1_detune=0",
                                        "l1_reverse=0", "l1_width=0", "amp_a=0.01", "amp_r=0.2" };

        for (int i = 3; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (a == "--sample")    sample = argumentFile (next());
            else if (a == "--set")  assignments.add (next());
            else
            {
                std::cerr << "Unknown option " << a << "\n";
                return 2;
            }
        }

        if (! sample.existsAsFile())
        {
            std::cerr << "No sample file given\n";
            return 2;
        }

        auto instance = loadOrReport (module);

        if (instance == nullptr)
            return 1;

        auto tree = stateTree (*instance);
        // Any existing SAMPLES child is replaced by one that names only layer1.
        tree.removeChild (tree.getChildWithName ("SAMPLES"), nullptr);
        juce::ValueTree samples ("SAMPLES");
        samples.setProperty ("layer1", sample.getFullPathName(), nullptr);
        tree.appendChild (samples, nullptr);

        if (! setParameters (tree, assignments))
            return 1;

        setStateTree (*instance, tree);

        // Reading the tree back shows whether the module actually took the sample path.
        if (stateTree (*instance).getChildWithName ("SAMPLES")["layer1"].toString() != sample.getFullPathName())
        {
            std::cerr << "The module did not load " << sample.getFullPathName() << "\n";
            return 1;
        }

        const auto buffer = render (*instance, { { 60, 0.8f, 0.0, 0.5 } }, 1.5, 48000.0, 512);
        std::vector<float> interleaved;

        // Frames are interleaved left then right, matching what compare reads.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                interleaved.push_back (buffer.getSample (c, i));

        if (! out.replaceWithData (interleaved.data(), interleaved.size() * sizeof (float)))
        {
            std::cerr << "Could not write " << out.getFullPathName() << "\n";
            return 1;
        }

        // The RMS covers both channels together and is printed in dB to three decimals.
        std::cout << "Wrote " << out.getFullPathName() << ": " << buffer.getNumSamples() << " frames, RMS "
                  << juce::Decibels::toString (juce::Decibels::gainToDecibels ((float) rmsOf (interleaved)), 3) << "\n";
        return 0;
    }

    //==============================================================================
    int compare (const juce::StringArray& args)
    {
        std::vector<float> a, b;
        double tolerance = 1.0e-4;

        // Only --tolerance is recognised here; any other argument after the two files is ignored
        // without an error.
        for (int i = 3; i < args.size(); ++i)
            if (args[i] == "--tolerance" && i + 1 < args.size())
                tolerance = args[++i].getDoubleValue();

        if (! readFloats (argumentFile (args[1]), a) || ! readFloats (argumentFile (args[2]), b))
        {
            std::cerr << "Could not read the two renders\n";
            return 2;
        }

        double largest = 0.0;

        // Only the common length is compared. The largest difference is found before the length
        // check, so it is printed even when the lengths differ.
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            largest = std::max (largest, std::abs ((double) a[i] - (double) b[i]));

        const auto rmsA = rmsOf (a), rmsB = rmsOf (b);
        // The level is floored at 1e-12 (-240 dB), so silence or identical files print a number
        // rather than minus infinity.
        const auto dB = [] (double g) { return juce::String (20.0 * std::log10 (std::max (g, 1.0e-12)), 4); };
        std::cout << "RMS " << dB (rmsA) << " dB and " << dB (rmsB) << " dB, largest sample difference "
                  << juce::String (largest, 9) << " (" << dB (largest) << " dB)\n";

        if (a.size() != b.size())
        {
            std::cout << "Lengths differ: " << a.size() << " and " << b.size() << " samples\n";
            return 1;
        }

        // An RMS below 1e-3 (-60 dB) in either file fails, so two silent renders cannot pass by
        // matching.
        if (rmsA < 1.0e-3 || rmsB < 1.0e-3)
        {
            std::cout << "Silent render\n";
            return 1;
        }

        // A difference exactly equal to the tolerance passes.
        return largest <= tolerance ? 0 : 1;
    }
}
