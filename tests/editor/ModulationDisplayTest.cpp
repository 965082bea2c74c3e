#include <gtest/gtest.h>

#include "editor/EditorFeedFixture.h"
#include "lx/text/FormatParameterValue.h"
#include "processor/EngineFixture.h"
#include "processor/ParameterIds.h"
#include "support/MessagePump.h"
#include "support/Pictures.h"

using quorveltest::setParameter;
using quorveltest::textOf;
using quorveltest::shapeOf;

namespace
{
    constexpr int reverbMix = velvara::globalDestination (velvara::targetReverbMix),
                  morphX = velvara::globalDestination (velvara::targetMorphX),
                  morphY = velvara::globalDestination (velvara::targetMorphY),
                  layerAPosition = velvara::layerDestination (0, velvara::targetPosition);

    struct ModulationFixture : quorveltest::EditorFeedFixture
    {
        ModulationFixture()
        {
            for (int e = 0; e < velvara::numEnvelopes; ++e)
            {
                processor.setEnvelopeShape (e, shapeOf ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }));
                route (e, 0, 0.0f);
            }

            setParameter (processor, "path_on", 0.0f);
            setParameter (processor, "rev_mix", 0.4f);
        }

        void route (int envelope, int destination, float depth)
        {
            setParameter (processor, velvara::envParamId (envelope, "dest"), (float) destination);
            setParameter (processor, velvara::envParamId (envelope, "depth"), depth);
        }

        const velvara::ui::Dial::ModulationPreview& previewOf (const juce::String& id)
        {
            return knobOf (id).box->dial.getModulationPreview();
        }
    };
}

TEST_F (ModulationFixture, RangeSumsTheRoutedEnvelopes)
{
    route (0, reverbMix, 0.5f);
    route (1, reverbMix, -0.5f);
    route (2, reverbMix, 0.0f);          // depth 0: no source
    tick();

    auto preview = previewOf ("rev_mix");
    EXPECT_TRUE (preview.active);
    EXPECT_FLOAT_EQ (preview.value, 0.4f) << "no snapshot yet: no modulation amount";
    EXPECT_FLOAT_EQ (preview.low, 0.0f) << "0.4 - 0.5, clamped";
    EXPECT_FLOAT_EQ (preview.high, 0.9f);
    EXPECT_EQ (preview.source, "Env 1, Env 2");

    auto& s = nextSnapshot();
    s.modAmount[reverbMix] = 0.2f;
    publish();
    tick();
    EXPECT_NEAR (previewOf ("rev_mix").value, 0.6f, 1.0e-6f);

    // An idle engine's last snapshot keeps its amounts.
    tick (1.0);
    EXPECT_FALSE (feed().live);
    EXPECT_NEAR (previewOf ("rev_mix").value, 0.6f, 1.0e-6f);

    // A routed envelope without points still counts: its range is the knob's own position.
    processor.setEnvelopeShape (1, {});
    route (0, 0, 0.0f);
    tick();
    preview = previewOf ("rev_mix");
    EXPECT_TRUE (preview.active);
    EXPECT_FLOAT_EQ (preview.low, 0.4f);
    EXPECT_FLOAT_EQ (preview.high, 0.4f);
    EXPECT_EQ (preview.source, "Env 2");

    route (1, 0, 0.0f);
    tick();
    EXPECT_FALSE (previewOf ("rev_mix").active);
    EXPECT_TRUE (previewOf ("rev_mix").source.isEmpty());
}

TEST_F (ModulationFixture, MorphKnobsLockWhileThePathRuns)
{
    route (0, morphX, 0.5f);
    route (1, morphY, 0.5f);
    setParameter (processor, "path_on", 1.0f);
    tick();

    for (auto* id : { "morph_x", "morph_y" })
    {
        const auto& dial = knobOf (id).box->dial;
        EXPECT_FALSE (dial.isEnabled()) << id;
        EXPECT_EQ (dial.helpText, "Ignored while Path On: the path moves the morph point") << id;
        EXPECT_FALSE (dial.getModulationPreview().active) << id;
    }

    EXPECT_TRUE (knobOf ("path_rate").box->dial.isEnabled());

    setParameter (processor, "path_on", 0.0f);
    tick();

    for (auto* id : { "morph_x", "morph_y" })
    {
        const auto& dial = knobOf (id).box->dial;
        EXPECT_TRUE (dial.isEnabled()) << id;
        EXPECT_TRUE (dial.helpText.isEmpty()) << id;
        EXPECT_TRUE (dial.getModulationPreview().active) << id;
    }
}

TEST_F (ModulationFixture, InfoLineRules)
{
    tick();
    EXPECT_EQ (textOf (editor->infoReadout), "Click or drop audio into a layer");

    processor.samples[3].store (quorveltest::makeSine (4800));
    tick();
    EXPECT_EQ (textOf (editor->infoReadout), "No modulation routed");
    EXPECT_EQ (editor->infoReadout.getSegments().front().colour, juce::Colour (0xffd0bfa6));

    // The first routed envelope's knob speaks, in envelope order.
    route (3, reverbMix, 0.5f);
    route (5, layerAPosition, 0.5f);
    tick();

    const auto& parameter = *knobOf ("rev_mix").box->dial.parameter;
    const auto& segments = editor->infoReadout.getSegments();
    ASSERT_EQ (segments.size(), 4u);
    EXPECT_EQ (segments[0].text, "Reverb Mix  ");
    EXPECT_EQ (segments[1].text, lx::formatParameterValue (parameter, 0.4f));
    EXPECT_EQ (segments[2].text, juce::String (juce::CharPointer_UTF8 ("  \xe2\x86\x92  ")));
    EXPECT_EQ (segments[2].colour, juce::Colour (0xff8fb88d));
    EXPECT_EQ (segments[3].text, lx::formatParameterValue (parameter, 0.4f)) << "no amount yet";
    quorveltest::savePicture (quorveltest::renderComponent (editor->infoReadout, 2.0f, juce::Colour (0xff15171b)), "info-line-modulated.png");

    // A hovered modulated knob wins, from its box or anything inside it.
    auto& position = *knobOf (velvara::layerParamId (0, "pos")).box;
    editor->updateModulationDisplay (&position);
    EXPECT_EQ (editor->infoReadout.getSegments().front().text, "A Position  ");
    editor->updateModulationDisplay (&position.dial);
    EXPECT_EQ (editor->infoReadout.getSegments().front().text, "A Position  ");

    // Hovering something without a preview falls through to the first routed knob.
    editor->updateModulationDisplay (&editor->grainsButton);
    EXPECT_EQ (editor->infoReadout.getSegments().front().text, "Reverb Mix  ");
}

// The knob in use wins over every modulation: here the one with the keyboard focus, which needs
// the editor in a window. A compact knob is never taken as the knob in use.
TEST_F (ModulationFixture, TheFocusedKnobSpeaksUnlessCompact)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    route (0, reverbMix, 0.5f);
    editor->addToDesktop (0);
    editor->setVisible (true);

    auto& size = *knobOf ("rev_size").box;
    ASSERT_FALSE (size.isCompact());
    size.dial.setWantsKeyboardFocus (true);
    size.dial.grabKeyboardFocus();

    // Another test's window on the same display may hold the focus at this moment.
    if (! size.dial.hasKeyboardFocus (false))
        GTEST_SKIP() << "the window did not get the keyboard focus";

    tick();
    EXPECT_EQ (textOf (editor->infoReadout), size.label + "  " + size.valueText());
    EXPECT_EQ (editor->infoReadout.getSegments().size(), 1u);

    // Layer A is selected, so its row's level knob is compact.
    auto& level = *knobOf (velvara::layerParamId (0, "level")).box;
    ASSERT_TRUE (level.isCompact());
    level.dial.setWantsKeyboardFocus (true);
    level.dial.grabKeyboardFocus();
    ASSERT_TRUE (level.dial.hasKeyboardFocus (false));
    tick();
    EXPECT_EQ (editor->infoReadout.getSegments().front().text, "Reverb Mix  ");

    editor->removeFromDesktop();
}

// The dial under the mouse is the knob in use and speaks over every modulation; a compact one
// under the mouse does not. Needs the editor in a window and the pointer moved over it.
TEST_F (ModulationFixture, TheKnobUnderTheMouseSpeaksUnlessCompact)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    route (0, reverbMix, 0.5f);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    const auto pointAt = [this] (juce::Component& c)
    {
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        mouse.setScreenPosition (c.getScreenBounds().getCentre().toFloat());
        return quorveltest::pumpMessagesUntil ([&] { return mouse.getComponentUnderMouse() == &c; }, 2000);
    };

    auto& size = *knobOf ("rev_size").box;
    ASSERT_FALSE (size.isCompact());

    if (! pointAt (size.dial))
        GTEST_SKIP() << "the pointer did not reach the dial";

    tick();
    EXPECT_EQ (textOf (editor->infoReadout), size.label + "  " + size.valueText());

    auto& level = *knobOf (velvara::layerParamId (0, "level")).box;
    ASSERT_TRUE (level.isCompact());
    ASSERT_TRUE (pointAt (level.dial));
    tick();
    EXPECT_EQ (editor->infoReadout.getSegments().front().text, "Reverb Mix  ");

    editor->removeFromDesktop();
}
