#include <gtest/gtest.h>

#include "editor/EditorFeedFixture.h"
#include "editor/PlayingProcessor.h"
#include "processor/EngineFixture.h"
#include "support/RepaintCounter.h"

using quorveltest::textOf;

// The refresh step asks for nothing while the editor cannot be seen or has nothing new to show.
namespace
{
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    // Counts the repaint requests of every component of the editor where they are made, so that a
    // request counts even when a hidden parent would drop it. Components that cache their own
    // picture are left alone: their requests reach a counting parent. A component the framework
    // replaces (a combo box makes its label anew when a window shows) drops out.
    struct RepaintCounters
    {
        explicit RepaintCounters (juce::Component& root)
        {
            install (root);
        }

        void install (juce::Component& component)
        {
            if (component.getCachedComponentImage() == nullptr && ! component.getLocalBounds().isEmpty())
                counters.push_back ({ &component, &quorveltest::RepaintCounter::install (component) });

            for (auto* child : component.getChildren())
                install (*child);
        }

        // The components that asked since the last call.
        std::vector<juce::Component*> take()
        {
            std::vector<juce::Component*> asked;

            for (auto& [component, counter] : counters)
            {
                if (component == nullptr || component->getCachedComponentImage() != counter)
                    continue;

                if (counter->take() > 0)
                    asked.push_back (component);
            }

            return asked;
        }

        std::vector<std::pair<juce::Component::SafePointer<juce::Component>, quorveltest::RepaintCounter*>> counters;
    };

    juce::String describe (const std::vector<juce::Component*>& components)
    {
        juce::StringArray names;

        for (auto* c : components)
            names.add (juce::String (typeid (*c).name()) + " " + c->getBounds().toString());

        return names.joinIntoString (", ");
    }

    // The editor as a plug-in host shows it: a native window inside the host's window, and between
    // the editor and its window a plain component, as the framework's wrapper puts there.
    struct HostedEditor
    {
        HostedEditor (bool notes, bool pathOn)
            : playing (notes, pathOn)
        {
            editor->refreshClock = [this] { return now; };
            editor->stopTimer();

            hostWindow.setBounds (0, 0, editor->getWidth(), editor->getHeight());
            hostWindow.addToDesktop (0);
            hostWindow.setVisible (true);

            wrapper.setBounds (editor->getLocalBounds());
            wrapper.addAndMakeVisible (*editor);
            wrapper.addToDesktop (0, hostWindow.getWindowHandle());
            wrapper.setVisible (true);
        }

        ~HostedEditor()
        {
            editor.reset();
        }

        void step()
        {
            playing.renderStep();
            now += 1.0 / 60.0;
            editor->timerCallback();
        }

        quorveltest::PlayingProcessor playing;
        juce::Component hostWindow, wrapper;
        std::unique_ptr<VelvaraEditor> editor = quorveltest::openEditor (playing.processor);
        double now = 100.0;
    };

    struct Hiding
    {
        const char* name;
        std::function<void (HostedEditor&, bool hidden)> apply;
    };

    const Hiding hidings[] = {
        { "the host hides its window", [] (HostedEditor& e, bool hidden) { e.hostWindow.setVisible (! hidden); } },
        { "our window is unmapped", [] (HostedEditor& e, bool hidden) { e.wrapper.getPeer()->setVisible (! hidden); } },
        { "the editor is hidden", [] (HostedEditor& e, bool hidden) { e.editor->setVisible (! hidden); } },
        { "its parent is hidden", [] (HostedEditor& e, bool hidden) { e.wrapper.setVisible (! hidden); } },
    };
}

TEST (HiddenEditor, IdleStepsAskForNoRepaint)
{
    quorveltest::PlayingProcessor playing (false, false);
    auto editor = quorveltest::openEditor (playing.processor);
    editor->setVisible (true);
    double now = 100.0;
    editor->refreshClock = [&] { return now; };

    const auto step = [&]
    {
        playing.renderStep();
        now += 1.0 / 60.0;
        editor->timerCallback();
    };

    for (int i = 0; i < 30; ++i)
        step();

    ASSERT_TRUE (editor->grainFeed.live) << "the engine publishes";
    RepaintCounters counters (*editor);

    for (int i = 0; i < 60; ++i)
    {
        step();
        EXPECT_EQ (describe (counters.take()), "") << "step " << i;
    }
}

// Hidden in any way, with notes and the path running, the steps ask for nothing; a state restored,
// an envelope edited and a sample replaced meanwhile wait. The first step after the editor shows
// again brings every view up to date.
TEST (HiddenEditor, AsksForNothingAndCatchesUpInOneStep)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    for (const auto& hiding : hidings)
    {
        SCOPED_TRACE (hiding.name);
        HostedEditor e (true, true);
        auto& editor = *e.editor;
        auto& processor = e.playing.processor;

        for (int i = 0; i < 30; ++i)
            e.step();

        ASSERT_TRUE (editor.grainFeed.live);
        ASSERT_GT (editor.grainFeed.snapshot->sounding, 0);

        hiding.apply (e, true);

        // The window system is asked only every few steps while the window was viewable.
        for (int i = 0; i < VelvaraEditor::windowCheckInterval; ++i)
            e.step();

        RepaintCounters counters (editor);

        // A state with another morph path, an envelope shape and a sample, all changed while hidden.
        auto path = processor.getMorphPath();
        path.points[0] = { 0.37f, 0.61f };
        processor.setMorphPath (path);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        processor.setEnvelopeShape (0, quorveltest::shapeOf ({ { 0.0f, 0.3f }, { 1.0f, 0.3f } }));
        std::weak_ptr<const velvara::SampleData> replaced = processor.samples[2].load();
        ASSERT_TRUE (processor.loadSample (2, e.playing.writeLayerSample (2, "replacement")));
        counters.take();

        for (int i = 0; i < 30; ++i)
            e.step();

        EXPECT_EQ (describe (counters.take()), "") << "no repaint asked while hidden";
        EXPECT_TRUE (replaced.expired()) << "the views let go of the replaced sample";
        EXPECT_NE (editor.morphPad.getPath().points[0].x, 0.37f) << "the pad waits";

        hiding.apply (e, false);
        e.step();

        const auto asked = counters.take();
        const auto askedFor = [&] (juce::Component& c) { return std::find (asked.begin(), asked.end(), &c) != asked.end(); };
        EXPECT_TRUE (askedFor (editor.morphPad)) << describe (asked);
        EXPECT_TRUE (askedFor (*editor.waveViews[2]));
        EXPECT_EQ (editor.morphPad.getPath().points[0].x, 0.37f);
        EXPECT_EQ (editor.waveViews[2]->getHeldSample(), processor.samples[2].load());
        EXPECT_FLOAT_EQ (editor.envMin[0], 0.3f);
        EXPECT_FLOAT_EQ (editor.envMax[0], 0.3f);
        EXPECT_TRUE (editor.grainFeed.live);
        EXPECT_EQ (editor.grainFeed.snapshot->serial, processor.snapshots->current().serial);
        EXPECT_EQ (textOf (editor.voicesReadout), "Voices  4 / 4");
        EXPECT_EQ (textOf (editor.xyReadout), "XY position  " + juce::String (processor.liveMorph[0].load(), 2)
                                                  + " / " + juce::String (processor.liveMorph[1].load(), 2));
    }
}
