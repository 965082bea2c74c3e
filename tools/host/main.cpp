// quorvel-host: loads a VST3 module through JUCE's hosting, as a DAW does, and shows what a
// host sees of it, renders notes through it into a WAV file, or takes a picture of its editor.
//
//   quorvel-host describe <module.vst3>
//   quorvel-host render <module.vst3> <out.wav> [--notes 60,64,67] [--seconds 4] [--hold 2]
//                [--rate 48000] [--block 512] [--program N] [--sample LAYER FILE]...
//   quorvel-host screenshot <module.vst3> <out.png> [--width W] [--program N] [--sample LAYER FILE]...
//                [--notes 60,64,67] [--seconds 1.5]
//   quorvel-host classes | state | tone | note | compare ...   (see CrossChecks.h)
//
// screenshot needs a display (xvfb-run -a); the window is read off screen, so it may be larger than the screen.
// With notes it also tells how many pixels the live views changed a quarter of a second later.

#include <iostream>
#ifndef _WIN32
 #include <X11/Xlib.h>
#endif
#include "CrossChecks.h"
#include "EditorWindow.h"
#include "PluginHost.h"

namespace
{
    int usage()
    {
        std::cerr << "usage: quorvel-host describe <module.vst3>\n"
                     "       quorvel-host render <module.vst3> <out.wav> [--notes 60,64,67] [--seconds 4] [--hold 2]\n"
                     "                    [--rate 48000] [--block 512] [--program N] [--sample LAYER FILE]...\n"
                     "       quorvel-host screenshot <module.vst3> <out.png> [--width W] [--program N]\n"
                     "                    [--sample LAYER FILE]... [--notes 60,64,67] [--seconds 1.5]\n"
                     "       quorvel-host classes <module.vst3>\n"
                     "       quorvel-host state <module.vst3> [--in FILE] [--out FILE] [--program N] [--set ID=VALUE]...\n"
                     "       quorvel-host tone <out.wav|.flac|.ogg> [--seconds S] [--frequency HZ]\n"
                     "       quorvel-host note <module.vst3> <out.f32> --sample FILE [--set ID=VALUE]...\n"
                     "       quorvel-host compare <a.f32> <b.f32> [--tolerance T]\n"
                     "LAYER is 1 to 4 (A to D).\n";
        return 2;
    }

    juce::File argumentFile (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    using SampleList = std::vector<std::pair<int, juce::File>>;

    // What the render and screenshot commands play: notes, a program and samples per layer.
    struct PlayOptions
    {
        juce::Array<int> notes;
        int program = -1;
        SampleList samples;
        bool valid = true;

        // Takes the option `a` (and its value from next()); false when `a` is not one of these.
        template <typename Next>
        bool read (const juce::String& a, Next&& next)
        {
            if (a == "--notes")
            {
                notes.clear();

                for (auto& n : juce::StringArray::fromTokens (next(), ",", {}))
                    notes.add (n.getIntValue());
            }
            else if (a == "--program")
            {
                program = next().getIntValue();
            }
            else if (a == "--sample")
            {
                const int layer = next().getIntValue();
                valid = valid && layer >= 1 && layer <= 4;
                samples.emplace_back (layer, argumentFile (next()));
            }
            else
            {
                return false;
            }

            return true;
        }
    };

    int changedPixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight();

        int changed = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++changed;

        return changed;
    }

    // The program first, then the samples through the state, as reopening a project does.
    void prepareInstance (juce::AudioPluginInstance& instance, int program, const SampleList& samples)
    {
        if (program >= 0 && ! quorvel::host::selectProgram (instance, program))
            std::cerr << "The plug-in did not make program " << program << "\n";

        if (! samples.empty())
        {
            auto tree = quorvel::host::stateTree (instance);
            auto sampleChild = tree.getOrCreateChildWithName ("SAMPLES", nullptr);

            for (auto& [layer, file] : samples)
                sampleChild.setProperty ("layer" + juce::String (layer), file.getFullPathName(), nullptr);

            quorvel::host::setStateTree (instance, tree);
        }
    }

    int describe (const juce::File& module)
    {
        auto types = quorvel::host::scan (module);

        if (types.isEmpty())
        {
            std::cerr << "No VST3 plug-in found in " << module.getFullPathName() << "\n";
            return 1;
        }

        for (auto* d : types)
            std::cout << "Plug-in:     " << d->name << "\n"
                      << "Vendor:      " << d->manufacturerName << "\n"
                      << "Version:     " << d->version << "\n"
                      << "Category:    " << d->category << "\n"
                      << "Instrument:  " << (d->isInstrument ? "yes" : "no") << "\n"
                      << "Inputs:      " << d->numInputChannels << "\n"
                      << "Outputs:     " << d->numOutputChannels << "\n"
                      << "Identifier:  " << d->createIdentifierString() << "\n";

        auto instance = quorvel::host::loadOrReport (module, 48000.0, 512);

        if (instance == nullptr)
            return 1;

        std::cout << "Programs:    " << instance->getNumPrograms() << "\n";
        for (int i = 0; i < instance->getNumPrograms(); ++i)
            std::cout << "  " << juce::String (i).paddedLeft (' ', 3) << "  " << instance->getProgramName (i) << "\n";

        // A VST3 host also lists one parameter per MIDI controller and channel: count them, don't print them.
        const auto& params = instance->getParameters();
        int midiControllers = 0;
        std::cout << "Parameters:  " << params.size() << "\n";

        for (auto* p : params)
        {
            if (p->getName (64).startsWith ("MIDI CC "))
            {
                ++midiControllers;
                continue;
            }

            std::cout << "  " << juce::String (p->getParameterIndex()).paddedLeft (' ', 4) << "  "
                      << p->getName (64).paddedRight (' ', 24) << " default "
                      << p->getText (p->getDefaultValue(), 32) << " " << p->getLabel() << "\n";
        }

        std::cout << "  (and " << midiControllers << " MIDI controller parameters)\n";

        return 0;
    }

    int render (const juce::File& module, const juce::StringArray& args)
    {
        const auto out = argumentFile (args[2]);
        PlayOptions play;
        play.notes = { 60 };
        double seconds = 4.0, hold = 2.0, rate = 48000.0;
        int block = 512;

        for (int i = 3; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (play.read (a, next))    {}
            else if (a == "--seconds")  seconds = next().getDoubleValue();
            else if (a == "--hold")     hold = next().getDoubleValue();
            else if (a == "--rate")     rate = next().getDoubleValue();
            else if (a == "--block")    block = next().getIntValue();
            else return usage();
        }

        if (! play.valid || seconds <= 0.0 || rate <= 0.0 || block <= 0)
            return usage();

        auto instance = quorvel::host::loadOrReport (module, rate, block);

        if (instance == nullptr)
            return 1;

        prepareInstance (*instance, play.program, play.samples);

        std::vector<quorvel::host::Note> notes;
        for (int n : play.notes)
            notes.push_back ({ n, 0.8f, 0.0, hold });

        const auto buffer = quorvel::host::render (*instance, notes, seconds, rate, block);

        if (! quorvel::host::writeWav (out, buffer, rate))
        {
            std::cerr << "Could not write " << out.getFullPathName() << "\n";
            return 1;
        }

        std::cout << "Wrote " << out.getFullPathName() << ": " << buffer.getNumSamples() << " frames, peak "
                  << juce::Decibels::toString (juce::Decibels::gainToDecibels (buffer.getMagnitude (0, buffer.getNumSamples())))
                  << "\n";
        return 0;
    }

    // Opens the plug-in's own editor in a real window while the notes play, lets it run for a
    // moment so its live views have something to show, and writes what the X server shows.
    int screenshot (const juce::File& module, const juce::StringArray& args)
    {
        const auto out = argumentFile (args[2]);
        PlayOptions play;
        double seconds = 1.5;
        int width = 0;

        for (int i = 3; i < args.size(); ++i)
        {
            const auto& a = args[i];
            const auto next = [&] { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (play.read (a, next))    {}
            else if (a == "--width")    width = next().getIntValue();
            else if (a == "--seconds")  seconds = next().getDoubleValue();
            else return usage();
        }

        if (! play.valid || width < 0 || seconds < 0.0)
            return usage();

        constexpr double rate = 48000.0;
        constexpr int block = 512;
        auto instance = quorvel::host::loadOrReport (module, rate, block);

        if (instance == nullptr)
            return 1;

        prepareInstance (*instance, play.program, play.samples);

        juce::Image image;
        {
            quorvel::host::EditorWindow window (*instance);

            if (! window.isOpen())
            {
                std::cerr << "Could not open the editor (no display? run it under xvfb-run -a)\n";
                return 1;
            }

            if (width > 0)
                window.setEditorWidth (width);

            window.parkPointer();

            // The editor is open first, so the engine publishes what it plays for the live views.
            quorvel::host::BackgroundPlayer player (*instance, play.notes, rate, block);
            quorvel::host::pumpMessages (juce::roundToInt (seconds * 1000.0) + 100);
            image = window.captureWhenPainted();

            if (! image.isValid())
            {
                const auto bounds = window.getWindowBounds();
                std::cerr << "Could not read the window's pixels (" << bounds.getWidth() << " x " << bounds.getHeight()
                          << "); without the composite extension it must lie wholly on the screen\n";
                return 1;
            }

            // While notes play the live views move: a window that stays the same shows none of it.
            if (! play.notes.isEmpty())
            {
                quorvel::host::pumpMessages (250);
                const auto later = window.capture();
                std::cout << "Live views: " << (later.isValid() ? changedPixels (image, later) : 0)
                          << " pixels changed in 0.25 s\n";
            }
        }

        instance->releaseResources();
        out.deleteFile();
        juce::PNGImageFormat png;
        bool written = false;

        if (auto stream = std::unique_ptr<juce::FileOutputStream> (out.createOutputStream()))
            written = png.writeImageToStream (image, *stream);

        if (! written)
        {
            std::cerr << "Could not write " << out.getFullPathName() << "\n";
            return 1;
        }

        std::cout << "Wrote " << out.getFullPathName() << ": " << image.getWidth() << " x " << image.getHeight() << "\n";
        return 0;
    }

   #if ! JUCE_WINDOWS
    // Without a window manager Xlib reports harmless errors (BadAtom and friends) and would exit
    // the process; a host swallows them.
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
   #endif
}

int main (int argc, char** argv)
{
    // Before anything talks to X: the plug-in's editor and this host share the process.
   #if ! JUCE_WINDOWS
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
   #endif

    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.size() >= 2 && args[0] == "describe")
        return describe (argumentFile (args[1]));

    if (args.size() >= 3 && args[0] == "render")
        return render (argumentFile (args[1]), args);

    if (args.size() >= 3 && args[0] == "screenshot")
        return screenshot (argumentFile (args[1]), args);

    // Checks that compare this module with another build of it (tools/test-windows.sh).
    if (args.size() >= 2 && args[0] == "classes")
        return quorvel::host::checks::classes (argumentFile (args[1]));

    if (args.size() >= 2 && args[0] == "state")
        return quorvel::host::checks::state (argumentFile (args[1]), args);

    if (args.size() >= 2 && args[0] == "tone")
        return quorvel::host::checks::tone (args);

    if (args.size() >= 3 && args[0] == "note")
        return quorvel::host::checks::note (argumentFile (args[1]), args);

    if (args.size() >= 3 && args[0] == "compare")
        return quorvel::host::checks::compare (args);

    return usage();
}
