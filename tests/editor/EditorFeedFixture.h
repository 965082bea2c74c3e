/*
 * Test helpers for driving a VelvaraEditor with no audio thread and no wall clock. The fixture
 * owns a processor and its editor, and swaps the editor's refresh clock for a counter that the
 * test advances. A test fills a snapshot slot through the buffer's writer side with nextSnapshot
 * and addGrain, calls publish, then calls tick so that the editor's timer reads the snapshot at
 * the new time. Free helpers open an editor, set a parameter in its own units and join a readout's
 * segment text.
 */
#pragma once

#include <memory>
#include <gtest/gtest.h>

#include "editor/VelvaraEditor.h"
#include "engine/SnapshotBuffer.h"
#include "processor/VelvaraProcessor.h"

namespace quorveltest
{
    inline std::unique_ptr<VelvaraEditor> openEditor (VelvaraProcessor& processor)
    {
        // When createEditor's editor is not a VelvaraEditor, the cast gives null and the returned
        // pointer is empty.
        return std::unique_ptr<VelvaraEditor> (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
    }

    // Sets a parameter to a value in its own units, as a host would.
    inline void setParameter (VelvaraProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // An ASSERT in a void helper returns only from this helper on failure, and the calling
        // test goes on.
        ASSERT_NE (parameter, nullptr) << id;
        // The host-facing setter takes the normalised 0..1 value, so the value is first mapped
        // from the parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline juce::String textOf (const velvara::ui::Readout& readout)
    {
        juce::String text;

        for (const auto& segment : readout.getSegments())
            text << segment.text;

        return text;
    }

    // An editor whose clock the test turns, fed with snapshots written through the buffer's
    // writer side as the audio thread writes them.
    struct EditorFeedFixture : ::testing::Test
    {
        EditorFeedFixture()
        {
            // The constructor body runs after every member is initialised, so now already holds
            // 100.0. The lambda reads now on each call, so every tick is seen.
            editor->refreshClock = [this] { return now; };
        }

        velvara::EngineSnapshot& nextSnapshot()
        {
            auto& s = processor.snapshots->writeSlot();
            // The slot is reset before use, so grainCount and every field from an earlier write
            // start from zero.
            s = {};
            // Serials count up from 1, so each snapshot a test writes carries a new serial.
            s.serial = ++serial;
            return s;
        }

        void publish()                      { processor.snapshots->publish(); }

        void addGrain (velvara::EngineSnapshot& s, int layer)
        {
            // Appends at index grainCount, then moves the count on by one.
            s.grains[(size_t) s.grainCount].layer = (std::uint8_t) layer;
            s.grains[(size_t) s.grainCount].seconds = 0.1f;
            ++s.grainCount;
        }

        void tick (double seconds = 0.016)
        {
            // The clock moves first, so the timer callback reads the advanced time.
            now += seconds;
            editor->timerCallback();
        }

        VelvaraEditor::KnobEntry& knobOf (const juce::String& parameterID)
        {
            // This is a linear search over the editor's knobs, matching on the dial's parameter
            // ID. Entries without a parameter are skipped.
            for (auto& entry : editor->knobs)
                if (entry.box->dial.parameter != nullptr && entry.box->dial.parameter->paramID == parameterID)
                    return entry;

            // When nothing matches, a non-fatal failure is recorded and the first knob is
            // returned, so the caller still gets a reference and the test goes on.
            ADD_FAILURE() << "no knob for " << parameterID;
            return editor->knobs.front();
        }

        const velvara::ui::GrainFeed& feed() const  { return editor->grainFeed; }

        VelvaraProcessor processor;
        // Declared after the processor, so it is built after it and destroyed before it.
        std::unique_ptr<VelvaraEditor> editor = openEditor (processor);
        double now = 100.0;
        std::uint64_t serial = 0;
    };
}
