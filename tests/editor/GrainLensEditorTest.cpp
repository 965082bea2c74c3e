#include <gtest/gtest.h>
#include "editor/VelvaraEditor.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"

namespace
{
    std::unique_ptr<VelvaraEditor> openEditor (VelvaraProcessor& processor)
    {
        return std::unique_ptr<VelvaraEditor> (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
    }

    std::shared_ptr<const velvara::SampleData> silentSample (const juce::String& path)
    {
        auto data = std::make_shared<velvara::SampleData>();
        data->buffer.setSize (2, 4800);
        data->buffer.clear();
        data->path = path;
        return data;
    }
}

// The Grains button opens the lens over everything but the help bar; Escape alone, a click outside
// its panel or its Close button hide it again.
TEST (GrainLensInEditor, OpensFromTheGrainsButtonAndCloses)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto& lens = editor->grainLens;

    EXPECT_FALSE (lens.isVisible());
    EXPECT_EQ (lens.getBounds(), juce::Rectangle<int> (0, 0, 1248, 670));
    EXPECT_EQ (lens.getParentComponent(), &editor->content);

    struct Step { const char* what; std::function<void()> act; bool staysOpen; };
    quorveltest::SyntheticMouse mouse (lens);
    const auto escape = [&lens] (int mods) { lens.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (mods), 0)); };

    const Step steps[] = {
        { "Shift+Escape", [&] { escape (juce::ModifierKeys::shiftModifier); }, true },
        { "Escape", [&] { escape (0); }, false },
        { "click in the panel", [&] { mouse.down ({ 600.0f, 300.0f }); }, true },
        { "click left of the panel", [&] { mouse.down ({ 11.0f, 300.0f }); }, false },
        { "click under the panel", [&] { mouse.down ({ 600.0f, 665.0f }); }, false },
    };

    for (const auto& step : steps)
    {
        editor->grainsButton.onClick();
        ASSERT_TRUE (lens.isVisible()) << step.what;
        EXPECT_EQ (editor->content.getIndexOfChildComponent (&lens), editor->content.getNumChildComponents() - 1);

        step.act();
        EXPECT_EQ (lens.isVisible(), step.staysOpen) << step.what;
        editor->setLensVisible (false);
    }
}

// A sample replaced while the lens is closed is freed, not kept by the lens's views.
TEST (GrainLensInEditor, ClosedLensKeepsNoReplacedSample)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    auto first = silentSample ("/samples/first.wav");
    std::weak_ptr<const velvara::SampleData> watch = first;
    processor.samples[1].store (std::move (first));

    editor->setLensVisible (true);
    EXPECT_NE (editor->grainLens.views[1]->getHeldSample(), nullptr);
    editor->setLensVisible (false);

    processor.samples[1].store (silentSample ("/samples/second.wav"));
    editor->timerCallback();       // the layer row's own view lets go of it here
    EXPECT_TRUE (watch.expired());

    editor->setLensVisible (true);
    ASSERT_NE (editor->grainLens.views[1]->getHeldSample(), nullptr);
    EXPECT_EQ (editor->grainLens.views[1]->getHeldSample()->path, "/samples/second.wav");
}

// The lens's views load and clear their own layer, as the rows' views do.
TEST (GrainLensInEditor, ViewsLoadAndClearTheirLayer)
{
    quorveltest::TempFolder folder;
    const auto file = folder.file ("Bowl.wav");
    ASSERT_TRUE (quorveltest::writeSine (file, 2, 4800, 48000.0, 330.0));

    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto& view = *editor->grainLens.views[2];

    view.filesDropped ({ file.getFullPathName() }, 10, 10);
    auto loaded = processor.samples[2].load();
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->path, file.getFullPathName());
    EXPECT_EQ (processor.samples[1].load(), nullptr);

    view.menuItemChosen (2);    // "Clear"
    EXPECT_EQ (processor.samples[2].load(), nullptr);
}

// The open lens dims the editor above the help bar and leaves the help bar as it was.
TEST (GrainLensInEditor, CoversAllButTheHelpBar)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    editor->setVisible (true);

    const auto closed = quorveltest::renderComponent (*editor);
    editor->setLensVisible (true);
    const auto open = quorveltest::renderComponent (*editor);
    quorveltest::savePicture (open, "editor-lens-open.png");

    // Around the lens's panel: the dimmed editor.
    for (auto p : { juce::Point<int> (5, 300), juce::Point<int> (1242, 300), juce::Point<int> (40, 20), juce::Point<int> (600, 666) })
        EXPECT_LT (open.getPixelAt (p.x, p.y).getBrightness(), closed.getPixelAt (p.x, p.y).getBrightness() * 0.5f + 0.01f) << p.toString();

    for (int x : { 5, 300, 1240 })
        EXPECT_EQ (open.getPixelAt (x, 683), closed.getPixelAt (x, 683)) << x;
}
