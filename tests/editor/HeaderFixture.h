#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "editor/VelvaraEditor.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/MessagePump.h"

namespace quorveltest
{
    // Unblocks a reader stuck opening a named pipe: after a grace period it keeps opening the pipe
    // for writing without waiting, which succeeds only while a reader waits in its open, and lets
    // that reader go on to an empty read. finish() tells whether that ever happened.
    struct PipeWatchdog
    {
        explicit PipeWatchdog (const juce::File& pipe)
            : path (pipe.getFullPathName().toStdString()),
              thread ([this] { run(); })
        {
        }

        ~PipeWatchdog()
        {
            if (thread.joinable())
                finish();
        }

        bool finish()
        {
            done = true;
            thread.join();
            return opened;
        }

    private:
        void run()
        {
            using namespace std::chrono;
            const auto graceEnd = steady_clock::now() + milliseconds (1500);

            while (! done && steady_clock::now() < graceEnd)
                std::this_thread::sleep_for (milliseconds (5));

            while (! done)
            {
                if (const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
                    opened = true;
                    ::close (fd);
                }

                std::this_thread::sleep_for (milliseconds (20));
            }
        }

        std::string path;
        std::atomic<bool> done { false }, opened { false };
        std::thread thread;
    };
}

namespace quorveltest
{
    // Records which parameters were written inside change gestures: the randomiser wraps each write
    // in its own gesture, program loads use none.
    struct GestureLog : juce::AudioProcessorListener
    {
        explicit GestureLog (VelvaraProcessor& p) : processor (p)   { processor.addListener (this); }
        ~GestureLog() override                                      { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]))
                written.insert (ranged->getParameterID());
        }

        VelvaraProcessor& processor;
        std::set<juce::String> written;
    };

    // A processor with its editor open, the editor's alerts and questions caught instead of shown,
    // and its user preset folder in a fresh temporary folder.
    struct OpenEditor
    {
        OpenEditor()
        {
            editor.reset (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
            editor->warningHandler = [this] (const juce::String& message) { warnings.add (message); };
            editor->questionHandler = [this] (const juce::String& message, std::function<void (bool)> answer)
            {
                questions.add (message);
                pendingAnswer = std::move (answer);
            };
            editor->presetFolder = presets.folder;
            editor->refreshPresetList();
        }

        ~OpenEditor()
        {
            editor.reset();
        }

        VelvaraProcessor processor;
        std::unique_ptr<VelvaraEditor> editor;
        quorveltest::TempFolder presets;
        juce::StringArray warnings, questions;
        std::function<void (bool)> pendingAnswer;
    };

    // The ids and texts of the preset box's entries in order: headings as "#Text", separators as "-".
    inline std::vector<std::pair<int, juce::String>> boxEntries (juce::ComboBox& box)
    {
        std::vector<std::pair<int, juce::String>> entries;

        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSectionHeader)
                entries.emplace_back (0, "#" + item.text);
            else if (item.isSeparator)
                entries.emplace_back (0, "-");
            else
                entries.emplace_back (item.itemID, item.text);
        }

        return entries;
    }
}
