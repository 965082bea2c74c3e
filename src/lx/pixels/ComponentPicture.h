#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lx
{
    // What setBufferedToImage gives a component (its picture at the device's scale, painted again
    // only where invalidated), except that where the picture meets the device pixels one to one only
    // the part the clip shows is copied. The standard one clips the whole picture to the clip on
    // every paint: for a window-sized component repainted in small places, that clipping costs more
    // than the copy. The picture starts black, so a part-covered edge is the same on every run.
    class ComponentPicture : public juce::CachedComponentImage
    {
    public:
        explicit ComponentPicture (juce::Component& c) noexcept : owner (c) {}

        // What components in front of the owner cover with opaque pixels on every paint, in the
        // owner's coordinates: where the picture meets the device pixels one to one, it is not
        // copied there.
        std::function<juce::RectangleList<float>()> coveredInFront;

        void paint (juce::Graphics&) override;
        bool invalidateAll() override                                   { validArea.clear(); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override     { validArea.subtract (area); return true; }
        void releaseResources() override                                { image = {}; }

    private:
        juce::Component& owner;
        juce::Image image;
        juce::RectangleList<int> validArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentPicture)
    };
}
