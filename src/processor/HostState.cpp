#include "processor/VelvaraProcessor.h"

#include <cmath>
#include <optional>

#include "platform/Platform.h"
#include "processor/XmlNesting.h"

// The state tree: the parameter tree's own children, then SHAPES, SAMPLES and VARY.
// Hosts get it as a binary XML block, preset files as XML text.
namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier shapesType ("SHAPES");
    const juce::Identifier samplesType ("SAMPLES");
    const juce::Identifier varyType ("VARY");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");
    const juce::Identifier pathProperty ("path");
    const juce::Identifier rateProperty ("lx_rate");
    const juce::Identifier programProperty ("program");   // on the root, in hosts' blocks only

    juce::Identifier envelopeKey (int envelope)   { return "env" + juce::String (envelope + 1); }
    juce::Identifier layerKey (int layer)         { return "layer" + juce::String (layer + 1); }

    // Every child of the type, not just the first: a crafted tree with duplicates would otherwise
    // leave stale copies in the parameter tree that shadow later saves.
    void removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (tree.getChild (i).hasType (type))
                tree.removeChild (i, nullptr);
    }

    // A parameter value read from a tree is outside input. It is read as the parameter tree would
    // read it ("inf" as infinity, "0.5abc" as 0.5, a word as 0), then clamped to the range; NaN,
    // which the parameter tree would pass on, reads as absent, so the parameter takes its default.
    void sanitiseValue (juce::ValueTree& child, const juce::RangedAudioParameter& parameter)
    {
        if (! child.hasProperty (valueProperty))
            return;

        const auto number = (double) child.getProperty (valueProperty);

        if (std::isnan (number))
        {
            child.removeProperty (valueProperty, nullptr);
            return;
        }

        const auto& range = parameter.getNormalisableRange();
        child.setProperty (valueProperty, juce::jlimit ((double) range.start, (double) range.end, number), nullptr);
    }


    // The program a host's block names, when it names one of the programs as a plain number.
    std::optional<int> storedProgram (const juce::ValueTree& tree, int numPrograms)
    {
        const auto text = tree.getProperty (programProperty).toString();
        const int number = text.getIntValue();

        if (text != juce::String (number) || number < 0 || number >= numPrograms)
            return {};

        return number;
    }

    // The XML text of a host block as the framework's reader takes it (nothing when its header
    // refuses the block), checked before it reaches the framework: it must be whole UTF-8, since
    // the framework's string functions step past the end of a broken multi-byte sequence (one
    // flipped bit in a shape's text was enough to corrupt the heap), and shallow, since the parser
    // recurses once per element level (a block of a few hundred kilobytes overflowed the stack).
    bool isAcceptableText (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356; // "VC2!"

        if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return true;

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return true;

        const auto* text = static_cast<const char*> (data) + 8;
        const auto numBytes = juce::jmin (sizeInBytes - 8, length);
        return juce::CharPointer_UTF8::isValidString (text, numBytes)
            && velvara::isShallowXml (text, (size_t) numBytes, velvara::maxStateNesting);
    }
}

juce::ValueTree VelvaraProcessor::buildState()
{
    const std::scoped_lock lock (stateCallLock);
    auto state = apvts.copyState();

    // The parameter tree only flushes values that moved since its last flush; a child that came in
    // without a value would go out without one. Every parameter's child carries its current value,
    // the parameter's own: the tree's copy follows only once listeners hear of a value, which the
    // randomiser sets first and announces after its lock.
    for (auto child : state)
    {
        if (! child.hasType (paramType))
            continue;

        if (auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString()))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    }

    removeChildrenOfType (state, shapesType);
    removeChildrenOfType (state, samplesType);

    juce::ValueTree shapes (shapesType);
    shapes.setProperty (pathProperty, velvara::formatPointList (getMorphPath()), nullptr);

    for (int e = 0; e < velvara::numEnvelopes; ++e)
        shapes.setProperty (envelopeKey (e), velvara::formatPointList (getEnvelopeShape (e)), nullptr);

    state.appendChild (shapes, nullptr);

    juce::ValueTree sampleList (samplesType);

    for (int layer = 0; layer < velvara::numLayers; ++layer)
        if (const auto sample = samples[(size_t) layer].load())
            sampleList.setProperty (layerKey (layer), sample->path, nullptr);

    state.appendChild (sampleList, nullptr);

    removeChildrenOfType (state, varyType);
    juce::ValueTree vary (varyType);

    for (size_t i = 0; i < varyModel.params.size() && i < (size_t) lx::vary::Model::maxParameters; ++i)
    {
        auto* parameter = varyModel.params[i];
        const float depth = varyModel.depth[i].load();

        if (parameter != nullptr && depth > 0.0f)
            vary.setProperty (parameter->getParameterID(), (double) depth, nullptr);
    }

    if (const int rate = varyModel.rateIndex.load(); rate != lx::vary::Model::defaultRateIndex)
        vary.setProperty (rateProperty, rate, nullptr);

    state.appendChild (vary, nullptr);
    return state;
}

void VelvaraProcessor::applyState (const juce::ValueTree& tree)
{
    // Its values reach the host only as a restart to reread them, which no host counts as an edit.
    if (restoreState (tree, {}))
        projectChanges.changed();
}

void VelvaraProcessor::varyDepthsEdited()
{
    projectChanges.changed();
}

bool VelvaraProcessor::restoreState (const juce::ValueTree& tree, std::optional<int> program)
{
    if (! tree.isValid() || ! tree.hasType (apvts.state.getType()))
        return false;

    auto copy = tree.createCopy();
    copy.removeProperty (programProperty, nullptr);
    const auto shapes = copy.getChildWithName (shapesType);
    const auto sampleList = copy.getChildWithName (samplesType);
    removeChildrenOfType (copy, shapesType);
    removeChildrenOfType (copy, samplesType);

    // Files are decoded before the state lock is taken, so that a save on another thread never
    // waits for one (a ten-minute file takes the better part of a second).
    std::array<std::optional<IncomingSample>, velvara::numLayers> incoming;

    if (sampleList.isValid())
        for (int layer = 0; layer < velvara::numLayers; ++layer)
            incoming[(size_t) layer] = readIncomingSample (layer, sampleList.getProperty (layerKey (layer)).toString());

    const std::scoped_lock lock (stateCallLock);
    varyModel.loadState (copy);
    removeChildrenOfType (copy, varyType);

    // A parameter with no child at all keeps its current value: the parameter tree would give it
    // its default, so it gets a child holding the current value before the replacement.
    juce::StringArray present;

    for (auto child : copy)
    {
        if (! child.hasType (paramType))
            continue;

        const auto id = child.getProperty (idProperty).toString();

        if (auto* parameter = apvts.getParameter (id))
        {
            present.addIfNotAlreadyThere (id);
            sanitiseValue (child, *parameter);
        }
    }

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || present.contains (ranged->getParameterID()))
            continue;

        juce::ValueTree child (paramType);
        child.setProperty (idProperty, ranged->getParameterID(), nullptr);
        child.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        copy.appendChild (child, nullptr);
    }

    apvts.replaceState (copy);

    // The parameter tree skips a parameter whose real value already equals the state's, so a switch
    // a host left at 0.82 ("on") would stay at 0.82 when the state says on, and the host would go
    // on showing 0.82. Every parameter takes the normalised form of its real value; the host hears
    // of each one that moves (a host restoring a state rereads them all afterwards).
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            if (auto* value = apvts.getRawParameterValue (ranged->getParameterID()))
            {
                const auto normalised = ranged->convertTo0to1 (value->load());

                if (ranged->getValue() != normalised)
                    ranged->setValueNotifyingHost (normalised);
            }
        }
    }

    if (shapes.isValid())
    {
        storeMorphPath (velvara::parsePointList (shapes.getProperty (pathProperty).toString()));

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            storeEnvelopeShape (e, velvara::parsePointList (shapes.getProperty (envelopeKey (e)).toString()));
    }

    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        if (! incoming[(size_t) layer].has_value())
            continue;

        // A write since the files were read may have put the named sample there already.
        auto& sample = *incoming[(size_t) layer];
        const auto current = samples[(size_t) layer].load();

        if ((current != nullptr && current->path == sample.path) || current == sample.record)
            continue;

        publishSample (layer, std::move (sample.record));
    }

    // A program chosen before the restore and not made yet is dropped: the restore wins. The
    // program current afterwards is the one the values came from. Before the generation moves, so
    // that an editor refreshing on it shows this program.
    programRequest.take();
    madeProgram = program.value_or (madeProgram);
    currentProgram = madeProgram;

    ++stateGeneration;
    return true;
}

VelvaraProcessor::IncomingSample VelvaraProcessor::readIncomingSample (int layer, const juce::String& path)
{
    IncomingSample incoming { path, {} };

    if (path.isEmpty())
        return incoming;

    // The sample already there stays (and is not read again).
    if (auto current = samples[(size_t) layer].load(); current != nullptr && current->path == path)
    {
        incoming.record = std::move (current);
        return incoming;
    }

    // A relative path (one saved on another system) would resolve against the host's working folder.
    if (! juce::File::isAbsolutePath (path))
        return incoming;

    const juce::File file (path);

    // Opened only when it names a regular file: a FIFO or device named like an audio file would
    // block the host.
    if (velvara::platform::isRegularFile (file))
        incoming.record = decodeSample (file);

    return incoming;
}

void VelvaraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A host's copy names the program its values came from too: a host that selects that program
    // again after restoring it (some do) then finds it current, and nothing loads over the restored
    // values. Preset files leave it out; loading one keeps the current program.
    const auto state = [this]
    {
        const std::scoped_lock lock (stateCallLock);
        auto tree = buildState();
        tree.setProperty (programProperty, madeProgram, nullptr);
        return tree;
    }();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VelvaraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! isAcceptableText (data, sizeInBytes))
        return;

    // The framework's reader refuses 8 bytes or fewer, a wrong magic and a length that is zero or
    // negative, and reads no further than the data present.
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        const auto tree = juce::ValueTree::fromXml (*xml);
        restoreState (tree, storedProgram (tree, getNumPrograms()));
    }
}
