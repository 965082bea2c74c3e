#include "processor/VelvaraProcessor.h"

#include <cmath>
#include <filesystem>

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

    // A parameter value read from a tree is outside input: only a finite number counts.
    bool isFiniteNumber (const juce::var& value)
    {
        if (value.isString())
        {
            const auto text = value.toString().trim();

            if (text.isEmpty())
                return false;

            auto p = text.getCharPointer();
            const double number = juce::CharacterFunctions::readDoubleValue (p);
            return p.findEndOfWhitespace().isEmpty() && std::isfinite (number);
        }

        if (value.isInt() || value.isInt64() || value.isBool())
            return true;

        return value.isDouble() && std::isfinite ((double) value);
    }

    // A stored path is opened only when it is absolute here (a state saved on another system is
    // not) and names a regular file: a FIFO or device named like an audio file would block the host.
    bool isLoadableSampleFile (const juce::File& file)
    {
        const auto fullPath = file.getFullPathName();

        if (fullPath.isEmpty())
            return false;

        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::path (fullPath.toStdString()), error);
    }

    // The XML text of a host block must be whole UTF-8: the framework's string functions expect it
    // and step past the end of a broken multi-byte sequence (one flipped bit in a shape's text was
    // enough to corrupt the heap). The header checks themselves are the framework reader's.
    bool hasValidText (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8)
            return true;

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        const auto* text = static_cast<const char*> (data) + 8;
        return length <= 0 || juce::CharPointer_UTF8::isValidString (text, juce::jmin (sizeInBytes - 8, length));
    }

    void restoreSample (VelvaraProcessor& processor, int layer, const juce::String& path)
    {
        if (path.isEmpty())
        {
            processor.clearSample (layer);
            return;
        }

        if (const auto current = processor.samples[(size_t) layer].load(); current != nullptr && current->path == path)
            return;

        // A relative path (one saved on another system) would resolve against the host's working folder.
        if (! juce::File::isAbsolutePath (path))
        {
            processor.clearSample (layer);
            return;
        }

        const juce::File file (path);

        if (! isLoadableSampleFile (file) || ! processor.loadSample (layer, file))
            processor.clearSample (layer);
    }
}

juce::ValueTree VelvaraProcessor::buildState()
{
    const std::scoped_lock lock (stateCallLock);
    auto state = apvts.copyState();

    // The parameter tree only flushes values that moved since its last flush; a child that came in
    // without a value would go out without one. Every parameter's child carries its current value.
    for (auto child : state)
    {
        if (! child.hasType (paramType))
            continue;

        if (auto* value = apvts.getRawParameterValue (child.getProperty (idProperty).toString()))
            child.setProperty (valueProperty, value->load(), nullptr);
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
    if (! tree.isValid() || ! tree.hasType (apvts.state.getType()))
        return;

    const std::scoped_lock lock (stateCallLock);
    auto copy = tree.createCopy();
    const auto shapes = copy.getChildWithName (shapesType);
    const auto sampleList = copy.getChildWithName (samplesType);
    removeChildrenOfType (copy, shapesType);
    removeChildrenOfType (copy, samplesType);

    varyModel.loadState (copy);
    removeChildrenOfType (copy, varyType);

    // A value that is not a finite number reads as absent, so the parameter takes its default.
    // A parameter with no child at all keeps its current value: the parameter tree would give it
    // its default, so it gets a child holding the current value before the replacement.
    juce::StringArray present;

    for (auto child : copy)
    {
        if (! child.hasType (paramType))
            continue;

        const auto id = child.getProperty (idProperty).toString();

        if (apvts.getParameter (id) == nullptr)
            continue;

        present.addIfNotAlreadyThere (id);

        if (child.hasProperty (valueProperty) && ! isFiniteNumber (child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
    }

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || present.contains (ranged->getParameterID()))
            continue;

        if (auto* value = apvts.getRawParameterValue (ranged->getParameterID()))
        {
            juce::ValueTree child (paramType);
            child.setProperty (idProperty, ranged->getParameterID(), nullptr);
            child.setProperty (valueProperty, value->load(), nullptr);
            copy.appendChild (child, nullptr);
        }
    }

    apvts.replaceState (copy);

    if (shapes.isValid())
    {
        setMorphPath (velvara::parsePointList (shapes.getProperty (pathProperty).toString()));

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            setEnvelopeShape (e, velvara::parsePointList (shapes.getProperty (envelopeKey (e)).toString()));
    }

    if (sampleList.isValid())
        for (int layer = 0; layer < velvara::numLayers; ++layer)
            restoreSample (*this, layer, sampleList.getProperty (layerKey (layer)).toString());

    ++stateGeneration;
}

void VelvaraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = buildState().createXml())
        copyXmlToBinary (*xml, destData);
}

void VelvaraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! hasValidText (data, sizeInBytes))
        return;

    // The framework's reader refuses 8 bytes or fewer, a wrong magic and a length that is zero or
    // negative, and reads no further than the data present.
    if (const auto xml = getXmlFromBinary (data, sizeInBytes))
        applyState (juce::ValueTree::fromXml (*xml));
}
