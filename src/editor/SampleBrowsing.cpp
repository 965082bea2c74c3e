#include "editor/VelvaraEditor.h"
#include "platform/FileChooserLaunch.h"
#include "platform/Platform.h"
#include "processor/VelvaraProcessor.h"

namespace
{
    using Item = lx::layout::SourceItem;

    juce::String layerLetter (int layer)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + layer));
    }

    // The layer an item belongs to: the digit after "source" (anything else reads as 0).
    int layerOfItem (const juce::String& id)
    {
        return juce::jlimit (0, 3, id.substring (6, 7).getIntValue());
    }

    // A path the user handed over that may be opened: absolute (a relative one would make File
    // assert) and a regular file.
    juce::File regularFileAt (const juce::String& path)
    {
        if (! juce::File::isAbsolutePath (path))
            return {};

        const juce::File file (path);
        return velvara::platform::isRegularFile (file) ? file : juce::File();
    }

    // Loads the file into the layer when a format reads it; shows nothing. Only a regular file is
    // ever opened: reading a named pipe would block the host.
    bool loadIfReadable (VelvaraProcessor& processor, int layer, const juce::File& file)
    {
        return velvara::platform::isRegularFile (file) && processor.loadSample (layer, file);
    }
}

std::vector<lx::layout::SourceItem> VelvaraEditor::buildSourceItems()
{
    // Kinds 3 and 8 are plain text buttons to the bar; 8 marks the stepping arrows.
    constexpr int stepButton = 8, commandButton = 3;

    std::vector<Item> items;

    for (int n = 0; n < velvara::numLayers; ++n)
    {
        const auto prefix = "source" + juce::String (n);
        const auto letter = layerLetter (n);

        if (n > 0)
            items.push_back ({ prefix + "gap", {}, Item::spacer, 0.0f, {}, -1 });

        items.push_back ({ prefix + "badge", letter, Item::badge, 20.0f, {}, n });
        items.push_back ({ prefix + "prev", "<", stepButton, 24.0f, {}, -1 });
        items.push_back ({ prefix + "name", "Sample " + letter, Item::comboBox, 0.0f, {}, -1 });
        items.push_back ({ prefix + "next", ">", stepButton, 24.0f, {}, -1 });
        items.push_back ({ prefix + "load", "...", commandButton, 24.0f, {}, -1 });
        items.push_back ({ prefix + "clear", "x", commandButton, 24.0f, {}, -1 });
    }

    return items;
}

void VelvaraEditor::handleSourceCommand (const juce::String& id)
{
    const int layer = layerOfItem (id);

    if (id.endsWith ("clear"))
        clearLayerSample (layer);
    else if (id.endsWith ("prev"))
        stepSampleFile (layer, -1);
    else if (id.endsWith ("next"))
        stepSampleFile (layer, 1);
    else
        browseSample (layer);
}

void VelvaraEditor::browseSample (int layer)
{
    layer = juce::jlimit (0, 3, layer);

    fileChooser = std::make_unique<juce::FileChooser> ("Load sample for layer " + layerLetter (layer), juce::File(),
                                                       processorRef.formatManager.getWildcardForAllFormats());

    // The dialog stays bound to the layer it was opened for, whatever is selected meanwhile.
    velvara::platform::launchFileChooser (*fileChooser,
                                          juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                          [safe = juce::Component::SafePointer<VelvaraEditor> (this), layer] (const juce::FileChooser& chooser)
                                          {
                                              if (safe != nullptr)
                                                  safe->onSampleFileChosen (layer, chooser.getResult());
                                          });
}

void VelvaraEditor::onSampleFileChosen (int layer, const juce::File& chosen)
{
    if (chosen.getFullPathName().isNotEmpty())
        loadSampleIntoLayer (layer, chosen);
}

void VelvaraEditor::stepSampleFile (int layer, int step)
{
    layer = juce::jlimit (0, 3, layer);
    const auto sample = processorRef.samples[(size_t) layer].load();

    if (sample == nullptr || ! juce::File::isAbsolutePath (sample->path))
    {
        browseSample (layer);
        return;
    }

    auto& folder = sampleFolders[(size_t) layer];
    const auto& files = folder.filesIn (juce::File (sample->path).getParentDirectory(), processorRef.formatManager);

    if (files.isEmpty())
    {
        browseSample (layer);
        return;
    }

    const int n = files.size();
    const int first = folder.firstStepFrom (sample->path, step);
    const int direction = step < 0 ? -1 : 1;

    // A file with an audio extension that no format reads after all is passed over; once round
    // the folder, back to the current file, is as far as a step goes.
    for (int tried = 0, index = first; tried < n; ++tried, index = (index + direction + n) % n)
    {
        if (loadIfReadable (processorRef, layer, files.getReference (index)))
        {
            refreshSourceBar();
            return;
        }
    }

    showWarning ("Could not read " + files.getReference (first).getFileName());
    refreshSourceBar();
}

void VelvaraEditor::clearLayerSample (int layer)
{
    processorRef.clearSample (juce::jlimit (0, 3, layer));
    refreshSourceBar();
}

void VelvaraEditor::loadSampleIntoLayer (int layer, const juce::File& file)
{
    layer = juce::jlimit (0, 3, layer);

    if (! loadIfReadable (processorRef, layer, file))
        showWarning ("Could not read " + file.getFileName());

    refreshSourceBar();
}

bool VelvaraEditor::acceptsDroppedFiles (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (regularFileAt (path) != juce::File())
            return true;

    return false;
}

void VelvaraEditor::onFilesDropped (const juce::StringArray& paths, const juce::String& itemId)
{
    if (paths.isEmpty())
        return;

    int layer = 0;

    if (itemId.startsWith ("source"))
    {
        layer = layerOfItem (itemId);
    }
    else
    {
        // Between items the strip reads as four quarters, A to D from the left.
        const int x = sourceBar.getMouseXYRelative().x;
        layer = juce::jlimit (0, 3, (x * 4) / juce::jmax (1, sourceBar.getWidth()));
    }

    // Folders and missing paths in the drag are passed over for the first file that can be read.
    for (const auto& path : paths)
    {
        if (const auto file = regularFileAt (path); file != juce::File())
        {
            loadSampleIntoLayer (layer, file);
            return;
        }
    }

    showWarning ("Could not read " + juce::File::createFileWithoutCheckingPath (paths[0]).getFileName());
}
