#include "editor/VelvaraEditor.h"
#include "platform/FileChooserLaunch.h"
#include "platform/Platform.h"
#include "processor/FactoryPrograms.h"
#include "processor/VelvaraProcessor.h"
#include "processor/XmlNesting.h"

using namespace velvara::presets;

namespace
{
    // A preset tree is a few tens of kilobytes; anything near this is not one, and reading it
    // whole would stall the host.
    constexpr juce::int64 maxPresetBytes = 16 * 1024 * 1024;

    juce::String presetPattern()
    {
        return "*." + fileExtension;
    }
}

void VelvaraEditor::refreshPresetList()
{
    presetBox.clear (juce::dontSendNotification);

    presetBox.addSectionHeading ("Factory");

    for (int i = 0; i < processorRef.getNumPrograms(); ++i)
        if (const auto name = velvara::programName (i); name.isNotEmpty())
            presetBox.addItem (name, i + 1);

    userPresetFiles = listUserPresets (presetFolder);

    if (! userPresetFiles.isEmpty())
    {
        presetBox.addSectionHeading ("User");

        for (int i = 0; i < userPresetFiles.size(); ++i)
            if (const auto name = userPresetFiles.getReference (i).getFileNameWithoutExtension(); name.isNotEmpty())
                presetBox.addItem (name, firstUserId + i);
    }

    presetBox.addSeparator();
    presetBox.addItem ("Load preset file...", loadItemId);
}

void VelvaraEditor::showCurrentProgram()
{
    presetBox.setSelectedId (processorRef.getCurrentProgram() + 1, juce::dontSendNotification);
}

void VelvaraEditor::onPresetChosen()
{
    const int id = presetBox.getSelectedId();

    // First, so that no user file can ever stand in for the load item.
    if (id == loadItemId)
    {
        fileChooser = std::make_unique<juce::FileChooser> ("Load preset", presetFolder, presetPattern());
        velvara::platform::launchFileChooser (*fileChooser,
                                              juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                              [safe = juce::Component::SafePointer<VelvaraEditor> (this)] (const juce::FileChooser& chooser)
                                              {
                                                  if (safe != nullptr)
                                                      safe->onPresetFileChosen (chooser.getResult());
                                              });
        return;
    }

    if (id >= 1 && id <= processorRef.getNumPrograms())
    {
        processorRef.chooseProgram (id - 1);
        return;
    }

    if (id < firstUserId)
        return;

    if (const int index = id - firstUserId; index < userPresetFiles.size())
        if (const auto file = userPresetFiles[index]; ! loadPresetFile (file))
            showCurrentProgram();
}

void VelvaraEditor::onPresetFileChosen (const juce::File& chosen)
{
    if (chosen.getFullPathName().isNotEmpty())
        loadPresetFile (chosen);

    // The box still shows the load item; left there, choosing it again would send no change.
    showCurrentProgram();
}

bool VelvaraEditor::loadPresetFile (const juce::File& file)
{
    const auto fail = [this, &file]
    {
        showWarning ("Could not read " + file.getFileName());
        return false;
    };

    if (! velvara::platform::isRegularFile (file) || file.getSize() > maxPresetBytes)
        return fail();

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return fail();

    auto* text = static_cast<const char*> (data.getData());
    auto size = data.getSize();

    // Some editors begin a UTF-8 file with a byte-order mark, which the framework's parser takes
    // for text before the root element.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        size -= 3;
    }

    // Only whole UTF-8 reaches the framework, whose string functions step past the end of a broken
    // multi-byte sequence; and only a shallow document, since its parser recurses once per element
    // level and a deeply nested file would take the host's stack down with it.
    if (! juce::CharPointer_UTF8::isValidString (text, (int) size)
         || ! velvara::isShallowXml (text, size, velvara::maxStateNesting))
        return fail();

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) size));

    if (xml == nullptr)
        return fail();

    const auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.hasType (processorRef.apvts.state.getType()))
        return fail();

    processorRef.applyState (tree);
    return true;
}

void VelvaraEditor::stepPreset (int step)
{
    const int n = processorRef.getNumPrograms();

    if (n <= 0)
        return;

    const int current = processorRef.getCurrentProgram();
    const int id = ((current + step) % n + n) % n + 1;

    // A box already on that item sends no change; the program is then chosen here.
    if (presetBox.getSelectedId() == id)
    {
        if (current != id - 1)
            processorRef.chooseProgram (id - 1);

        return;
    }

    // Chosen at once: a pending notification would find the box put back on the current program by
    // the refresh timer whenever the state changed just before, and the step would be lost.
    presetBox.setSelectedId (id, juce::sendNotificationSync);
}

void VelvaraEditor::savePresetFile()
{
    // A folder that cannot be made shows up as a failed write, which is reported.
    presetFolder.createDirectory();

    fileChooser = std::make_unique<juce::FileChooser> ("Save preset",
                                                       presetFolder.getChildFile ("My Preset." + fileExtension),
                                                       presetPattern());
    velvara::platform::launchFileChooser (*fileChooser,
                                          juce::FileBrowserComponent::saveMode
                                              | juce::FileBrowserComponent::canSelectFiles
                                              | juce::FileBrowserComponent::warnAboutOverwriting,
                                          [safe = juce::Component::SafePointer<VelvaraEditor> (this)] (const juce::FileChooser& chooser)
                                          {
                                              if (safe != nullptr)
                                                  safe->writePresetFile (chooser.getResult());
                                          });
}

void VelvaraEditor::writePresetFile (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;

    const auto target = chosen.withFileExtension (fileExtension);

    // The dialog asked about the name as typed; the forced extension can name another file.
    if (target != chosen && target.exists())
    {
        askOkCancel (target.getFileName() + " already exists. Replace it?",
                     [safe = juce::Component::SafePointer<VelvaraEditor> (this), target] (bool ok)
                     {
                         if (ok && safe != nullptr)
                             safe->savePresetTo (target);
                     });
        return;
    }

    savePresetTo (target);
}

bool VelvaraEditor::savePresetTo (const juce::File& file)
{
    // Written where a symbolic link points, as an editor does: the link stays a link.
    const auto target = velvara::platform::followLinks (file);

    // Only a regular file or a free name is replaced; anything else there (a folder, a pipe, a loop
    // of links) is left alone and the save reported as failed. The framework's write would put a
    // plain file in place of a pipe or a link, and delete an empty folder to make room for one.
    const bool replaceable = velvara::platform::isRegularFile (target) || ! velvara::platform::existsAsAnything (target);

    const auto xml = processorRef.buildState().createXml();
    const bool written = replaceable && xml != nullptr && xml->writeTo (target);

    if (! written)
        showWarning ("Could not save " + file.getFileName());

    refreshPresetList();
    showCurrentProgram();
    return written;
}
